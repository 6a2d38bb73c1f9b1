#include "editor/palette.h"
#include "editor/scaling.h"
#include "editor_fixture.h"

#include <map>

using editor_test::choose;
using editor_test::EditorTest;

namespace
{
juce::StringArray itemTexts(juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        EXPECT_EQ(box.getItemId(i), i + 1) << box.getName() << " item " << i;
        texts.add(box.getItemText(i));
    }
    return texts;
}
} // namespace

TEST_F(EditorTest, SettingBoxesHaveTheirCaptionsTooltipsAndItems)
{
    struct Box
    {
        const char* caption;
        const char* tooltip;
        juce::StringArray items;
    };
    const std::vector<Box> boxes{
        {"ROOT NOTE",
         "Root note for the entire melody.",
         {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}},
        {"REGISTER",
         "Low, middle or high register. Note labels use C4 = MIDI 60.",
         {"Low / C2", "Mid / C3", "High / C4"}},
        {"SCALE",
         "Pitch collection used by generation and editing.",
         {"Natural minor", "Major / Ionian", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian",
          "Harmonic minor", "Melodic minor", "Phrygian dominant", "Minor pentatonic", "Whole tone"}},
        {"HARMONY",
         "Add scale-based voices to each melody note.",
         {"Mono acid", "Octaves", "Scale thirds", "Scale fifths", "Diatonic triads", "Diatonic sevenths",
          "Sus 2", "Sus 4"}},
        {"CHORD PROGRESSION",
         "Chord movement used when you generate the next phrase.",
         {"Root pedal", "i - VI - III - VII", "i - iv - v - i", "i - VII - VI - VII", "i - II - v - i"}},
        {"PHRASE LENGTH",
         "One, two or four bars in 4/4, with sixteenth-note steps.",
         {"1 bar / 16 steps", "2 bars / 32 steps", "4 bars / 64 steps"}},
        {"MELODY CONTOUR",
         "Pitch movement used by the next generation.",
         {"Arpeggio", "Flow / Goa", "Psy scatter", "Scale spiral"}},
        {"PITCH RANGE", "Number of octaves available to the melody.", {"1 octave", "2 octaves", "3 octaves"}},
    };
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(boxes[i].caption);
        auto& box = editor->settingBoxes[i];
        EXPECT_EQ(editor->settingLabels[i].getText(), boxes[i].caption);
        EXPECT_EQ(box.getName(), boxes[i].caption);
        EXPECT_EQ(box.getTooltip(), boxes[i].tooltip);
        EXPECT_EQ(itemTexts(box), boxes[i].items);
    }

    EXPECT_EQ(itemTexts(editor->startBox),
              juce::StringArray({"Goa spiral", "Psy acid", "Uplifting trance", "Progressive pulse"}));
    EXPECT_EQ(itemTexts(editor->soundBox), juce::StringArray({"Soft lead", "Bright lead", "Pure sine"}));
    EXPECT_EQ(itemTexts(editor->sizeBox),
              juce::StringArray({"Fit screen", "60%", "75%", "90%", "100%", "125%", "150%"}));
}

TEST_F(EditorTest, SlidersLabelsAndFieldsHaveTheirTextsRangesAndColours)
{
    struct Slider
    {
        const char* caption;
        const char* tooltip;
        double low, high;
    };
    const Slider sliders[] = {
        {"NOTE DENSITY", "How many notes the next generation contains.", 10, 100},
        {"ACCENTS", "Chance of louder notes in the next generation.", 0, 100},
        {"LEGATO / SLIDES", "Chance of overlapping notes. Your synth must support legato for glide.", 0, 100},
        {"NOTE LENGTH", "Duration of existing notes as a percentage of one step.", 10, 95},
        {"SWING", "Delay alternate steps for a swung groove.", 0, 60},
        {"MANUAL TEMPO", "Used when DAW tempo sync is unavailable or switched off.", 40, 240},
    };
    for (size_t k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(sliders[k].caption);
        auto& s = editor->settingSliders[k];
        EXPECT_EQ(editor->settingLabels[8 + k].getText(), sliders[k].caption);
        EXPECT_EQ(s.getName(), sliders[k].caption);
        EXPECT_EQ(s.getTooltip(), sliders[k].tooltip);
        EXPECT_EQ(s.getMinimum(), sliders[k].low);
        EXPECT_EQ(s.getMaximum(), sliders[k].high);
        EXPECT_EQ(s.getInterval(), 1.0);
        EXPECT_EQ(s.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ(s.getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_EQ(s.getTextBoxWidth(), 48);
        EXPECT_EQ(s.findColour(juce::Slider::thumbColourId), velto::accent);
    }
    EXPECT_EQ(editor->settingLabels[14].getText(), "SEED");
    for (auto& label : editor->settingLabels)
    {
        EXPECT_EQ(label.findColour(juce::Label::textColourId).getARGB(), 0xffaebfceu) << label.getText();
        EXPECT_FLOAT_EQ(label.getFont().getHeight(), 13.0f);
    }

    struct Named
    {
        juce::Component* c;
        const char* name;
        const char* tooltip;
    };
    const Named named[] = {
        {&editor->seedEditor, "Generation seed",
         "Reproducible generation number. Generate and Variation advance it."},
        {&editor->soundBox, "Audition sound",
         "Audition sound only. MIDI export works with any destination synth."},
        {&editor->playButton, "Play or stop melody",
         "Play or stop VELTO. Audition at the DAW tempo even when its transport is stopped. Space also "
         "toggles "
         "playback."},
        {&editor->generateButton, "GENERATE",
         "Create a new melody with the settings below. Locked notes are preserved."},
        {&editor->variationButton, "VARIATION",
         "Change part of this melody while preserving locked notes. Undo is available."},
        {&editor->dragButton, "",
         "Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the fallback."},
        {&editor->followButton, "",
         "Use DAW tempo and follow its playback. Local PLAY/STOP temporarily overrides transport until the "
         "next DAW "
         "start/stop."},
        {&editor->monitorButton, "",
         "Listen through VELTO's internal audition sound. Switching this off keeps MIDI output active."},
        {&editor->volumeSlider, "Audition volume",
         "Internal audition volume only. Does not change MIDI velocities."},
        {&editor->sizeBox, "Display size",
         "Scale the entire interface, including text. Fit Screen adapts it to this display. You can also "
         "drag the "
         "window corner."},
    };
    for (const auto& n : named)
    {
        SCOPED_TRACE(n.name);
        if (juce::String(n.name).isNotEmpty())
        {
            EXPECT_EQ(n.c->getName(), n.name);
        }
        auto* tip = dynamic_cast<juce::SettableTooltipClient*>(n.c);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getTooltip(), n.tooltip);
    }

    EXPECT_EQ(editor->playButton.getComponentID(), "transportPlay");
    EXPECT_EQ(editor->sizeBox.getComponentID(), "viewSize");
    EXPECT_EQ(editor->followButton.getButtonText(), "SYNC TO DAW");
    EXPECT_EQ(editor->monitorButton.getButtonText(), "MONITOR SOUND");
    EXPECT_EQ(editor->dragButton.getButtonText(), "DRAG MIDI");
    EXPECT_EQ(editor->playButton.findColour(juce::TextButton::buttonColourId), velto::accent);
    EXPECT_EQ(editor->playButton.findColour(juce::TextButton::textColourOffId), velto::bg);
    EXPECT_EQ(editor->generateButton.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff62c5ecu);
    EXPECT_EQ(editor->generateButton.findColour(juce::TextButton::textColourOffId), velto::bg);
    EXPECT_EQ(editor->dragButton.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff285c61u);
    EXPECT_EQ(editor->volumeSlider.findColour(juce::Slider::thumbColourId), velto::accent);

    const std::pair<juce::TextButton*, const char*> commands[] = {{&editor->generateButton, "GENERATE"},
                                                                  {&editor->variationButton, "VARIATION"},
                                                                  {&editor->undoButton, "UNDO"},
                                                                  {&editor->redoButton, "REDO"},
                                                                  {&editor->reverseButton, "REVERSE"},
                                                                  {&editor->rotateButton, "ROTATE"},
                                                                  {&editor->degreeUpButton, "+ DEGREE"},
                                                                  {&editor->degreeDownButton, "- DEGREE"},
                                                                  {&editor->saveMidiButton, "SAVE MIDI"},
                                                                  {&editor->savePhraseButton, "SAVE PHRASE"},
                                                                  {&editor->openPhraseButton, "OPEN PHRASE"}};
    for (const auto& [b, text] : commands)
    {
        EXPECT_EQ(b->getButtonText(), text);
        EXPECT_EQ(b->getName(), text);
        b->setEnabled(true); // a disabled component never reports that it wants focus
        EXPECT_TRUE(b->getWantsKeyboardFocus()) << text;
    }
    const char* toggles[] = {"REST", "ACCENT", "SLIDE", "LOCK"};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(editor->stepToggles[k].getButtonText(), toggles[k]);

    EXPECT_EQ(editor->helpLabel.getText(),
              "Draw pitch   Shift: rest   Right-click: accent   Alt: lock   Ctrl: slide   Arrows: edit");
    EXPECT_EQ(editor->statusLabel.findColour(juce::Label::textColourId), velto::ink);
    EXPECT_TRUE(editor->statusLabel.getFont().isBold());
    EXPECT_FLOAT_EQ(editor->statusLabel.getFont().getHeight(), 21.0f);
    EXPECT_EQ(editor->noticeLabel.findColour(juce::Label::textColourId).getARGB(), 0xffb1c7d7u);
    EXPECT_EQ(editor->helpLabel.findColour(juce::Label::textColourId).getARGB(), 0xffb1c7d7u);
    EXPECT_EQ(editor->stepLabel.findColour(juce::Label::textColourId), velto::ink);
}

TEST_F(EditorTest, EveryControlHasItsDesignBoundsAndScalesWithTheWindow)
{
    auto& e = *editor;
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> table{
        {&e.sizeBox, {1004, 34, 172, 30}},          {&e.playButton, {40, 100, 172, 60}},
        {&e.statusLabel, {232, 96, 526, 32}},       {&e.noticeLabel, {232, 134, 526, 26}},
        {&e.followButton, {784, 92, 174, 30}},      {&e.monitorButton, {968, 92, 192, 30}},
        {&e.soundBox, {784, 142, 174, 30}},         {&e.volumeSlider, {968, 142, 192, 30}},
        {&e.startBox, {532, 204, 328, 34}},         {&e.generateButton, {876, 204, 140, 34}},
        {&e.variationButton, {1028, 204, 128, 34}}, {&e.helpLabel, {246, 508, 714, 28}},
        {&e.undoButton, {978, 508, 82, 30}},        {&e.redoButton, {1072, 508, 82, 30}},
        {&e.stepLabel, {40, 810, 606, 28}},         {&e.settingLabels[14], {40, 866, 52, 30}},
        {&e.seedEditor, {96, 866, 108, 30}},        {&e.reverseButton, {232, 866, 118, 30}},
        {&e.rotateButton, {362, 866, 110, 30}},     {&e.degreeUpButton, {484, 866, 132, 30}},
        {&e.degreeDownButton, {628, 866, 132, 30}}, {&e.openPhraseButton, {40, 920, 144, 44}},
        {&e.savePhraseButton, {196, 920, 144, 44}}, {&e.saveMidiButton, {632, 920, 148, 44}},
        {&e.dragButton, {792, 920, 164, 44}},
    };
    for (int i = 0; i < 8; ++i)
    {
        const int x = 40 + 280 * (i % 4);
        table.push_back({&e.settingLabels[static_cast<size_t>(i)], {x, i < 4 ? 242 : 304, 264, 18}});
        table.push_back({&e.settingBoxes[static_cast<size_t>(i)], {x, i < 4 ? 262 : 324, 264, 30}});
    }
    for (int k = 0; k < 6; ++k)
    {
        table.push_back({&e.settingLabels[static_cast<size_t>(8 + k)], {40 + 187 * k, 424, 176, 20}});
        table.push_back({&e.settingSliders[static_cast<size_t>(k)], {40 + 187 * k, 446, 176, 28}});
    }
    for (int k = 0; k < 4; ++k)
        table.push_back({&e.stepToggles[static_cast<size_t>(k)], {704 + 112 * k, 810, 104, 28}});

    ASSERT_EQ(table.size(), e.scaled.size());
    EXPECT_EQ(VeltoEditor::roll(), juce::Rectangle<int>(92, 562, 1060, 230));

    for (const auto& [w, h] : {std::pair{1080, 936}, std::pair{900, 780}, std::pair{1400, 1040}})
    {
        SCOPED_TRACE(w);
        e.setSize(w, h);
        for (const auto& [c, bounds] : table)
        {
            EXPECT_EQ(c->getBounds(), bounds) << c->getName();
            EXPECT_TRUE(c->getTransform() == e.view) << c->getName();
            EXPECT_NE(std::find(e.scaled.begin(), e.scaled.end(), c), e.scaled.end()) << c->getName();
        }
        // Every control appears on screen at the window's scale, none at a fixed pixel size.
        const auto shown = e.getLocalArea(&e.playButton, e.playButton.getLocalBounds().toFloat());
        EXPECT_NEAR(shown.getWidth(), 172 * e.viewScale, 1.0);
        EXPECT_NEAR(shown.getHeight(), 60 * e.viewScale, 1.0);
    }
}

TEST_F(EditorTest, OpensAtTheStoredSizeShrunkOnlyToFitTheDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const float fit = velto::fitScreenScale(display->userArea, 0.9f, true);
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), velto::windowSizeForScale(fit));
    EXPECT_EQ(processor.editorWidth.load(), editor->getWidth());

    // A 1080 by 936 window lays out at nine tenths of the design size.
    editor->setSize(1080, 936);
    EXPECT_FLOAT_EQ(editor->viewScale, 0.9f);
    EXPECT_EQ(editor->sizeBox.getSelectedId(), 4);
    const auto shown = editor->getLocalArea(&editor->sizeBox, editor->sizeBox.getLocalBounds().toFloat());
    EXPECT_NEAR(shown.getX(), 903.6f, 1e-3f);
    EXPECT_NEAR(shown.getY(), 30.6f, 1e-3f);
    EXPECT_NEAR(shown.getWidth(), 154.8f, 1e-3f);
    EXPECT_NEAR(shown.getHeight(), 27.0f, 1e-3f);
}

TEST_F(EditorTest, SizeBoxChoicesResizeTheWindowAndCornerDragsShowThePercentage)
{
    const std::tuple<int, int, int> cases[] = {{2, 720, 624},   {3, 900, 780},   {4, 1080, 936},
                                               {5, 1200, 1040}, {6, 1500, 1300}, {7, 1800, 1560}};
    for (const auto& [id, w, h] : cases)
    {
        SCOPED_TRACE(id);
        choose(editor->sizeBox, id);
        EXPECT_EQ(editor->getWidth(), w);
        EXPECT_EQ(editor->getHeight(), h);
        EXPECT_EQ(editor->sizeBox.getSelectedId(), id);
        EXPECT_EQ(processor.editorWidth.load(), w);
        EXPECT_EQ(processor.editorHeight.load(), h);
    }

    editor->setSize(1000, 867);
    EXPECT_NEAR(editor->viewScale, 0.8333f, 1e-4f);
    EXPECT_EQ(editor->sizeBox.getSelectedId(), 0);
    EXPECT_EQ(editor->sizeBox.getText(), "83%");

    // A host that ignores the aspect ratio: the design is centred at 1.0.
    editor->setSize(1400, 1040);
    EXPECT_FLOAT_EQ(editor->viewScale, 1.0f);
    EXPECT_EQ(juce::Point<float>(92.0f, 562.0f).transformedBy(editor->view),
              juce::Point<float>(192.0f, 562.0f));

    // A host that forces a width below the limit: the stored width is still the minimum.
    editor->setSize(700, 624);
    EXPECT_EQ(processor.editorWidth.load(), 720);
    EXPECT_EQ(processor.editorHeight.load(), 624);

    // Fit screen from the box follows the display and may grow the window.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    choose(editor->sizeBox, 1);
    const auto fitted = velto::windowSizeForScale(velto::fitScreenScale(display->userArea, 1.0f, false));
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), fitted);
}

TEST_F(EditorTest, ResizedBeforeConstructionEndsLaysOutNothing)
{
    const float before = editor->viewScale;
    const int storedWidth = processor.editorWidth.load();
    editor->ready = false;
    editor->setSize(900, 780);
    EXPECT_FLOAT_EQ(editor->viewScale, before);
    EXPECT_EQ(processor.editorWidth.load(), storedWidth);
    EXPECT_NE(storedWidth, 900);
    editor->ready = true;
    editor->resized();
    EXPECT_FLOAT_EQ(editor->viewScale, 0.75f);
    EXPECT_EQ(processor.editorWidth.load(), 900);
}

TEST_F(EditorTest, SeedFieldTakesOnlyUpToTenDigits)
{
    auto& seed = editor->seedEditor;
    seed.setText("", false);
    seed.insertTextAtCaret("12ab3");
    EXPECT_EQ(seed.getText(), "123");
    seed.setText("", false);
    seed.insertTextAtCaret("12345678901");
    EXPECT_EQ(seed.getText(), "1234567890");
}

TEST_F(EditorTest, VolumeShowsPercentOfTheRangeAndReadsTypedPercentages)
{
    auto& v = editor->volumeSlider;
    EXPECT_EQ(v.getMinimum(), 0.0);
    EXPECT_EQ(v.getMaximum(), 0.5);
    EXPECT_EQ(v.getTextFromValue(0.5), "100%");
    EXPECT_EQ(v.getTextFromValue(0.0), "0%");
    EXPECT_NEAR(v.getValueFromText("37"), 0.185, 1e-9);
    EXPECT_NEAR(v.getValueFromText("50%"), 0.25, 1e-9);
    EXPECT_EQ(v.getTextFromValue(v.getValue()), "36%"); // the default level 0.18

    // Attached to "level": moving the slider moves the parameter.
    v.setValue(0.25, juce::sendNotificationSync);
    EXPECT_NEAR(processor.valueTreeState.getRawParameterValue("level")->load(), 0.25f, 1e-6f);
}

TEST_F(EditorTest, ParameterControlsFollowTheirParameters)
{
    auto* follow = processor.valueTreeState.getParameter("follow");
    auto* monitor = processor.valueTreeState.getParameter("monitor");
    auto* tone = processor.valueTreeState.getParameter("tone");
    EXPECT_TRUE(editor->followButton.getToggleState());
    EXPECT_TRUE(editor->monitorButton.getToggleState());
    EXPECT_EQ(editor->soundBox.getSelectedId(), 1);

    follow->setValueNotifyingHost(0.0f);
    monitor->setValueNotifyingHost(0.0f);
    tone->setValueNotifyingHost(1.0f);
    // Parameter changes reach the controls asynchronously on the message thread; reopen to read them.
    editor.reset();
    open();
    EXPECT_FALSE(editor->followButton.getToggleState());
    EXPECT_FALSE(editor->monitorButton.getToggleState());
    EXPECT_EQ(editor->soundBox.getSelectedId(), 3);

    editor_test::click(editor->followButton);
    EXPECT_GT(processor.valueTreeState.getRawParameterValue("follow")->load(), 0.5f);
    choose(editor->soundBox, 2);
    EXPECT_EQ(static_cast<int>(processor.valueTreeState.getRawParameterValue("tone")->load()), 1);
}

TEST_F(EditorTest, OpeningAndClosingLeavesTheProcessorMelodyAlone)
{
    const auto before = processor.melody();
    const int version = processor.melodyVersion;
    for (int i = 0; i < 100; ++i)
    {
        editor.reset();
        open();
        EXPECT_EQ(editor->startBox.getSelectedId(), 1);
        EXPECT_EQ(editor->startBox.getText(), "Goa spiral");
    }
    EXPECT_EQ(processor.melody(), before);
    EXPECT_EQ(processor.melodyVersion, version);
    EXPECT_EQ(editor->working, before);
    EXPECT_TRUE(editor->undo.empty());
}

TEST_F(EditorTest, CornerDragsKeepTheAspectRatioWithinTheSizeLimits)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1200.0 / 1040.0);
    EXPECT_EQ(constrainer->getMinimumWidth(), 720);
    EXPECT_EQ(constrainer->getMinimumHeight(), 624);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1560);
    EXPECT_TRUE(editor->isResizable());
}

TEST_F(EditorTest, LabelsFieldsAndTextBoxesUseTheirFonts)
{
    struct Text
    {
        juce::Label* label;
        float height;
        bool bold;
    };
    std::vector<Text> texts{{&editor->noticeLabel, 14.0f, false},
                            {&editor->stepLabel, 14.0f, false},
                            {&editor->helpLabel, 13.0f, false},
                            {&editor->statusLabel, 21.0f, true}};
    for (auto& caption : editor->settingLabels)
        texts.push_back({&caption, 13.0f, false});
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.label->getText());
        EXPECT_FLOAT_EQ(t.label->getFont().getHeight(), t.height);
        EXPECT_EQ(t.label->getFont().isBold(), t.bold);
    }
    EXPECT_FLOAT_EQ(editor->seedEditor.getFont().getHeight(), 14.0f);
    EXPECT_FALSE(editor->seedEditor.getFont().isBold());

    std::vector<std::pair<juce::Slider*, int>> boxes{{&editor->volumeSlider, 50}};
    for (auto& s : editor->settingSliders)
        boxes.push_back({&s, 48});
    for (const auto& [slider, width] : boxes)
    {
        SCOPED_TRACE(slider->getName());
        EXPECT_EQ(slider->getTextBoxWidth(), width);
        EXPECT_EQ(slider->getTextBoxHeight(), 26);
        EXPECT_TRUE(slider->isTextBoxEditable());
        EXPECT_EQ(slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
    }
}
