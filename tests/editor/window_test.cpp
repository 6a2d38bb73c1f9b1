#include "editor/palette.h"
#include "editor/roll_geometry.h"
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

// The fourteen settings' controls, each with its caption "<id>Caption".
const char* const settingIds[] = {"key",   "octave",  "scale",   "harmony", "progression", "length", "style",
                                  "range", "density", "accents", "slides",  "gate",        "swing",  "tempo"};

// Every caption of a setting control, and SEED.
std::vector<juce::Label*> captions(VeltoEditor& e)
{
    std::vector<juce::Label*> out;
    for (const char* id : settingIds)
        out.push_back(&editor_test::control<juce::Label>(e, juce::String(id) + "Caption"));
    out.push_back(&editor_test::control<juce::Label>(e, "seedCaption"));
    return out;
}

// Where a control lies in the design space: its bounds moved by the places of the components
// between it and the window.
juce::Rectangle<int> designBounds(VeltoEditor& e, juce::Component& c)
{
    auto r = c.getBounds();
    for (auto* p = c.getParentComponent(); p != nullptr && p != &e; p = p->getParentComponent())
        r += p->getPosition();
    return r;
}

// The component IDs of everything in the window.
void collectIds(juce::Component& root, juce::StringArray& ids)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID().isNotEmpty())
            ids.add(child->getComponentID());
        collectIds(*child, ids);
    }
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
    const char* const ids[] = {"key",         "octave", "scale", "harmony",
                               "progression", "length", "style", "range"};
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(boxes[i].caption);
        auto& box = control<juce::ComboBox>(ids[i]);
        EXPECT_EQ(control<juce::Label>(juce::String(ids[i]) + "Caption").getText(), boxes[i].caption);
        EXPECT_EQ(box.getName(), boxes[i].caption);
        EXPECT_EQ(box.getTooltip(), boxes[i].tooltip);
        EXPECT_EQ(itemTexts(box), boxes[i].items);
    }

    auto& steps = control<juce::Slider>("lengthSteps");
    EXPECT_EQ(steps.getTooltip(),
              "Any number of sixteenth-note steps from 1 to 64. The phrase loops after its last step.");
    EXPECT_EQ(steps.getInterval(), 1.0);

    EXPECT_EQ(itemTexts(control<juce::ComboBox>("startingPoint")),
              juce::StringArray({"Goa spiral", "Psy acid", "Uplifting trance", "Progressive pulse"}));
    EXPECT_EQ(itemTexts(control<juce::ComboBox>("tone")),
              juce::StringArray({"Soft lead", "Bright lead", "Pure sine"}));
    EXPECT_EQ(itemTexts(control<juce::ComboBox>("viewSize")),
              juce::StringArray({"Fit screen", "60%", "75%", "90%", "100%", "125%", "150%"}));
}

TEST_F(EditorTest, SlidersLabelsAndFieldsHaveTheirTextsRangesAndColours)
{
    struct Slider
    {
        const char* id;
        const char* caption;
        const char* tooltip;
        double low, high;
    };
    const Slider sliders[] = {
        {"density", "NOTE DENSITY", "How many notes the next generation contains.", 10, 100},
        {"accents", "ACCENTS", "Chance of louder notes in the next generation.", 0, 100},
        {"slides", "LEGATO / SLIDES",
         "Chance of overlapping notes. Your synth must support legato for glide.", 0, 100},
        {"gate", "NOTE LENGTH", "Duration of existing notes as a percentage of one step.", 10, 95},
        {"swing", "SWING", "Delay alternate steps for a swung groove.", 0, 60},
        {"tempo", "MANUAL TEMPO", "Used when DAW tempo sync is unavailable or switched off.", 40, 240},
    };
    for (size_t k = 0; k < 6; ++k)
    {
        SCOPED_TRACE(sliders[k].caption);
        auto& s = control<juce::Slider>(sliders[k].id);
        EXPECT_EQ(control<juce::Label>(juce::String(sliders[k].id) + "Caption").getText(),
                  sliders[k].caption);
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
    EXPECT_EQ(control<juce::Label>("seedCaption").getText(), "SEED");
    for (auto* label : captions(*editor))
    {
        EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), 0xffaebfceu) << label->getText();
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), 13.0f);
    }

    struct Named
    {
        const char* id;
        const char* name;
        const char* tooltip;
    };
    const Named named[] = {
        {"seed", "Generation seed",
         "Reproducible generation number. Generate and Variation advance it. The same seed and "
         "settings always give the same melody; a typed seed is where the next Generate "
         "starts, composing from the seed after it."},
        {"tone", "Audition sound", "Audition sound only. MIDI export works with any destination synth."},
        {"transportPlay", "Play or stop melody",
         "Play or stop VELTO. Audition at the DAW tempo even when its transport is stopped. Space also "
         "toggles "
         "playback."},
        {"generate", "GENERATE",
         "Create a new melody with the settings below. Locked notes are preserved. Moves to the "
         "next seed and composes from it."},
        {"variation", "VARIATION",
         "Change part of this melody while preserving locked notes. Undo is available. Moves to "
         "the next seed and recomposes part of the phrase from it with the current settings."},
        {"dragMidi", "",
         "Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the fallback."},
        {"follow", "",
         "Use DAW tempo and follow its playback. Local PLAY/STOP temporarily overrides transport until the "
         "next DAW "
         "start/stop."},
        {"monitor", "",
         "Listen through VELTO's internal audition sound. Switching this off keeps MIDI output active."},
        {"level", "Audition volume", "Internal audition volume only. Does not change MIDI velocities."},
        {"viewSize", "Display size",
         "Scale the entire interface, including text. Fit Screen adapts it to this display. You can also "
         "drag the "
         "window corner."},
    };
    for (const auto& n : named)
    {
        SCOPED_TRACE(n.id);
        auto& c = control<juce::Component>(n.id);
        if (juce::String(n.name).isNotEmpty())
        {
            EXPECT_EQ(c.getName(), n.name);
        }
        auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getTooltip(), n.tooltip);
    }

    auto& play = control<juce::TextButton>("transportPlay");
    auto& generate = control<juce::TextButton>("generate");
    auto& drag = control<juce::TextButton>("dragMidi");
    EXPECT_EQ(control<juce::ToggleButton>("follow").getButtonText(), "SYNC TO DAW");
    EXPECT_EQ(control<juce::ToggleButton>("monitor").getButtonText(), "MONITOR SOUND");
    EXPECT_EQ(drag.getButtonText(), "DRAG MIDI");
    EXPECT_EQ(play.findColour(juce::TextButton::buttonColourId), velto::accent);
    EXPECT_EQ(play.findColour(juce::TextButton::textColourOffId), velto::bg);
    EXPECT_EQ(generate.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff62c5ecu);
    EXPECT_EQ(generate.findColour(juce::TextButton::textColourOffId), velto::bg);
    EXPECT_EQ(drag.findColour(juce::TextButton::buttonColourId).getARGB(), 0xff285c61u);
    EXPECT_EQ(control<juce::Slider>("level").findColour(juce::Slider::thumbColourId), velto::accent);

    const std::pair<const char*, const char*> commands[] = {{"generate", "GENERATE"},
                                                            {"variation", "VARIATION"},
                                                            {"undo", "UNDO"},
                                                            {"redo", "REDO"},
                                                            {"reverse", "REVERSE"},
                                                            {"rotate", "ROTATE"},
                                                            {"degreeUp", "+ DEGREE"},
                                                            {"degreeDown", "- DEGREE"},
                                                            {"saveMidi", "SAVE MIDI"},
                                                            {"savePhrase", "SAVE PHRASE"},
                                                            {"openPhrase", "OPEN PHRASE"}};
    for (const auto& [id, text] : commands)
    {
        auto* b = &control<juce::TextButton>(id);
        EXPECT_EQ(b->getButtonText(), text);
        EXPECT_EQ(b->getName(), text);
        b->setEnabled(true); // a disabled component never reports that it wants focus
        EXPECT_TRUE(b->getWantsKeyboardFocus()) << text;
    }
    const std::pair<const char*, const char*> toggles[] = {
        {"stepRest", "REST"}, {"stepAccent", "ACCENT"}, {"stepSlide", "SLIDE"}, {"stepLock", "LOCK"}};
    for (const auto& [id, text] : toggles)
        EXPECT_EQ(control<juce::ToggleButton>(id).getButtonText(), text);

    auto& help = control<juce::Label>("help");
    auto& status = control<juce::Label>("status");
    EXPECT_EQ(help.getText(),
              "Draw pitch   Shift: rest   Right-click: accent   Alt: lock   Ctrl: slide   Arrows: edit");
    EXPECT_EQ(status.findColour(juce::Label::textColourId), velto::ink);
    EXPECT_TRUE(status.getFont().isBold());
    EXPECT_FLOAT_EQ(status.getFont().getHeight(), 21.0f);
    EXPECT_EQ(control<juce::Label>("notice").findColour(juce::Label::textColourId).getARGB(), 0xffb1c7d7u);
    EXPECT_EQ(help.findColour(juce::Label::textColourId).getARGB(), 0xffb1c7d7u);
    EXPECT_EQ(control<juce::Label>("stepLine").findColour(juce::Label::textColourId), velto::ink);
}

TEST_F(EditorTest, EveryControlHasItsDesignBoundsAndScalesWithTheWindow)
{
    auto& e = *editor;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> table{
        {"viewSize", {1004, 34, 172, 30}},      {"transportPlay", {40, 100, 172, 60}},
        {"status", {232, 96, 526, 32}},         {"notice", {232, 134, 526, 26}},
        {"follow", {784, 92, 174, 30}},         {"monitor", {968, 92, 192, 30}},
        {"tone", {784, 142, 174, 30}},          {"level", {968, 142, 192, 30}},
        {"startingPoint", {532, 204, 328, 34}}, {"generate", {876, 204, 140, 34}},
        {"variation", {1028, 204, 128, 34}},    {"help", {246, 508, 714, 28}},
        {"undo", {978, 508, 82, 30}},           {"redo", {1072, 508, 82, 30}},
        {"stepLine", {40, 852, 310, 28}},       {"phraseFile", {250, 912, 370, 24}},
        {"seedCaption", {40, 940, 52, 28}},     {"seed", {96, 940, 108, 28}},
        {"reverse", {232, 940, 118, 28}},       {"rotate", {362, 940, 110, 28}},
        {"degreeUp", {484, 940, 132, 28}},      {"degreeDown", {628, 940, 132, 28}},
        {"openPhrase", {40, 972, 144, 32}},     {"savePhrase", {196, 972, 144, 32}},
        {"saveMidi", {632, 972, 148, 32}},      {"dragMidi", {792, 972, 164, 32}},
        {"exportCycles", {968, 972, 188, 32}},  {"stepLane", {24, 798, 1128, 44}},
        {"laneCaption", {360, 852, 50, 28}},    {"lane", {414, 852, 200, 28}},
        {"ccNumber", {514, 852, 182, 28}}, // shown with the CC lane, which narrows the lane chooser
    };
    for (int i = 0; i < 8; ++i)
    {
        const int x = 40 + 280 * (i % 4);
        const juce::String id = settingIds[i];
        table.push_back({id + "Caption", {x, i < 4 ? 242 : 304, 264, 18}});
        // The phrase length's box shares its place with the step count.
        table.push_back({id, {x, i < 4 ? 262 : 324, id == "length" ? 184 : 264, 30}});
    }
    table.push_back({"lengthSteps", {512, 324, 72, 30}});
    for (int k = 0; k < 6; ++k)
    {
        const juce::String id = settingIds[8 + k];
        table.push_back({id + "Caption", {40 + 187 * k, 424, 176, 20}});
        table.push_back({id, {40 + 187 * k, 446, 176, 28}});
    }
    const char* const toggles[] = {"stepRest", "stepAccent", "stepSlide", "stepLock"};
    for (int k = 0; k < 4; ++k)
        table.push_back({toggles[k], {704 + 112 * k, 852, 104, 28}});

    // The table holds every control of the window, each once.
    juce::StringArray ids;
    collectIds(e, ids);
    juce::StringArray listed;
    for (const auto& [id, bounds] : table)
        listed.add(id);
    ids.sort(false);
    listed.sort(false);
    EXPECT_EQ(ids, listed);
    EXPECT_EQ(velto::rollRectangle(), juce::Rectangle<int>(92, 562, 1060, 230));

    for (const auto& [w, h] : {std::pair{1080, 936}, std::pair{900, 780}, std::pair{1400, 1040}})
    {
        SCOPED_TRACE(w);
        e.setSize(w, h);
        for (const auto& [id, bounds] : table)
        {
            auto& c = control<juce::Component>(id);
            EXPECT_EQ(designBounds(e, c), bounds) << id;
            // The part that holds it, just below the window, scales with the window's view;
            // nothing in between has a transform of its own.
            for (juce::Component* p = &c; p != &e; p = p->getParentComponent())
            {
                if (p->getParentComponent() == &e)
                {
                    EXPECT_TRUE(p->getTransform() == e.view()) << id;
                }
                else
                {
                    EXPECT_FALSE(p->isTransformed()) << id;
                }
            }
        }
        // Every control appears on screen at the window's scale, none at a fixed pixel size.
        auto& play = control<juce::Component>("transportPlay");
        const auto shown = e.getLocalArea(&play, play.getLocalBounds().toFloat());
        EXPECT_NEAR(shown.getWidth(), 172 * e.viewScale(), 1.0);
        EXPECT_NEAR(shown.getHeight(), 60 * e.viewScale(), 1.0);
    }
}

TEST_F(EditorTest, OpensAtTheStoredSizeShrunkOnlyToFitTheDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const float fit = velto::fitScreenScale(display->userArea, 0.9f, true);
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), velto::windowSizeForScale(fit));
    EXPECT_EQ(processor.windowSize().width(), editor->getWidth());

    // A 1080 by 936 window lays out at nine tenths of the design size.
    editor->setSize(1080, 936);
    EXPECT_FLOAT_EQ(editor->viewScale(), 0.9f);
    auto& sizeBox = control<juce::ComboBox>("viewSize");
    EXPECT_EQ(sizeBox.getSelectedId(), 4);
    const auto shown = editor->getLocalArea(&sizeBox, sizeBox.getLocalBounds().toFloat());
    EXPECT_NEAR(shown.getX(), 903.6f, 1e-3f);
    EXPECT_NEAR(shown.getY(), 30.6f, 1e-3f);
    EXPECT_NEAR(shown.getWidth(), 154.8f, 1e-3f);
    EXPECT_NEAR(shown.getHeight(), 27.0f, 1e-3f);
}

TEST_F(EditorTest, SizeBoxChoicesResizeTheWindowAndCornerDragsShowThePercentage)
{
    auto& sizeBox = control<juce::ComboBox>("viewSize");
    const auto& stored = processor.windowSize();
    const std::tuple<int, int, int> cases[] = {{2, 720, 624},   {3, 900, 780},   {4, 1080, 936},
                                               {5, 1200, 1040}, {6, 1500, 1300}, {7, 1800, 1560}};
    for (const auto& [id, w, h] : cases)
    {
        SCOPED_TRACE(id);
        choose(sizeBox, id);
        EXPECT_EQ(editor->getWidth(), w);
        EXPECT_EQ(editor->getHeight(), h);
        EXPECT_EQ(sizeBox.getSelectedId(), id);
        EXPECT_EQ(stored.width(), w);
        EXPECT_EQ(stored.height(), h);
    }

    editor->setSize(1000, 867);
    EXPECT_NEAR(editor->viewScale(), 0.8333f, 1e-4f);
    EXPECT_EQ(sizeBox.getSelectedId(), 0);
    EXPECT_EQ(sizeBox.getText(), "83%");

    // A host that ignores the aspect ratio: the design is centred at 1.0.
    editor->setSize(1400, 1040);
    EXPECT_FLOAT_EQ(editor->viewScale(), 1.0f);
    EXPECT_EQ(juce::Point<float>(92.0f, 562.0f).transformedBy(editor->view()),
              juce::Point<float>(192.0f, 562.0f));

    // A host that forces a width below the limit: the stored width is still the minimum.
    editor->setSize(700, 624);
    EXPECT_EQ(stored.width(), 720);
    EXPECT_EQ(stored.height(), 624);

    // Fit screen from the box follows the display and may grow the window.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    choose(sizeBox, 1);
    const auto fitted = velto::windowSizeForScale(velto::fitScreenScale(display->userArea, 1.0f, false));
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), fitted);
}

// The framework lays the window out once while the constructor sets the size limits, before
// the stored size has been read: that layout must neither store the minimum size over the
// stored one nor scale anything.
TEST_F(EditorTest, ResizedBeforeConstructionEndsLaysOutNothing)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    // 75 %, unless the display is too small even for that.
    const auto expected = velto::windowSizeForScale(velto::fitScreenScale(display->userArea, 0.75f, true));

    editor.reset();
    processor.windowSize().store(900, 780);
    open();
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), expected);
    EXPECT_FLOAT_EQ(editor->viewScale(), velto::viewScaleFor(expected.x, expected.y));
    EXPECT_EQ(processor.windowSize().width(), expected.x);
    EXPECT_EQ(processor.windowSize().height(), expected.y);
}

TEST_F(EditorTest, SeedFieldTakesOnlyUpToTenDigits)
{
    auto& seed = control<juce::TextEditor>("seed");
    seed.setText("", false);
    seed.insertTextAtCaret("12ab3");
    EXPECT_EQ(seed.getText(), "123");
    seed.setText("", false);
    seed.insertTextAtCaret("12345678901");
    EXPECT_EQ(seed.getText(), "1234567890");
}

TEST_F(EditorTest, VolumeShowsPercentOfTheRangeAndReadsTypedPercentages)
{
    auto& v = control<juce::Slider>("level");
    EXPECT_EQ(v.getMinimum(), 0.0);
    EXPECT_EQ(v.getMaximum(), 0.5);
    EXPECT_EQ(v.getTextFromValue(0.5), "100%");
    EXPECT_EQ(v.getTextFromValue(0.0), "0%");
    EXPECT_NEAR(v.getValueFromText("37"), 0.185, 1e-9);
    EXPECT_NEAR(v.getValueFromText("50%"), 0.25, 1e-9);
    EXPECT_EQ(v.getTextFromValue(v.getValue()), "36%"); // the default level 0.18

    // Attached to "level": moving the slider moves the parameter.
    v.setValue(0.25, juce::sendNotificationSync);
    EXPECT_NEAR(processor.parameterState().getRawParameterValue("level")->load(), 0.25f, 1e-6f);
}

TEST_F(EditorTest, ParameterControlsFollowTheirParameters)
{
    auto& state = processor.parameterState();
    auto* follow = state.getParameter("follow");
    auto* monitor = state.getParameter("monitor");
    auto* tone = state.getParameter("tone");
    EXPECT_TRUE(control<juce::ToggleButton>("follow").getToggleState());
    EXPECT_TRUE(control<juce::ToggleButton>("monitor").getToggleState());
    EXPECT_EQ(control<juce::ComboBox>("tone").getSelectedId(), 1);

    follow->setValueNotifyingHost(0.0f);
    monitor->setValueNotifyingHost(0.0f);
    tone->setValueNotifyingHost(1.0f);
    // Parameter changes reach the controls asynchronously on the message thread; reopen to read them.
    editor.reset();
    open();
    EXPECT_FALSE(control<juce::ToggleButton>("follow").getToggleState());
    EXPECT_FALSE(control<juce::ToggleButton>("monitor").getToggleState());
    EXPECT_EQ(control<juce::ComboBox>("tone").getSelectedId(), 3);

    editor_test::click(control<juce::ToggleButton>("follow"));
    EXPECT_GT(state.getRawParameterValue("follow")->load(), 0.5f);
    choose(control<juce::ComboBox>("tone"), 2);
    EXPECT_EQ(static_cast<int>(state.getRawParameterValue("tone")->load()), 1);
}

TEST_F(EditorTest, OpeningAndClosingLeavesTheProcessorMelodyAlone)
{
    const auto before = processor.melody();
    const int version = processor.engine().melodies().version();
    for (int i = 0; i < 100; ++i)
    {
        editor.reset();
        open();
        auto& startingPoint = control<juce::ComboBox>("startingPoint");
        EXPECT_EQ(startingPoint.getSelectedId(), 1);
        EXPECT_EQ(startingPoint.getText(), "Goa spiral");
    }
    EXPECT_EQ(processor.melody(), before);
    EXPECT_EQ(processor.engine().melodies().version(), version);
    EXPECT_EQ(working(), before);
    EXPECT_EQ(history().undoCount(), 0u);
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
    std::vector<Text> texts{{&control<juce::Label>("notice"), 14.0f, false},
                            {&control<juce::Label>("stepLine"), 14.0f, false},
                            {&control<juce::Label>("help"), 13.0f, false},
                            {&control<juce::Label>("status"), 21.0f, true}};
    for (auto* caption : captions(*editor))
        texts.push_back({caption, 13.0f, false});
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.label->getText());
        EXPECT_FLOAT_EQ(t.label->getFont().getHeight(), t.height);
        EXPECT_EQ(t.label->getFont().isBold(), t.bold);
    }
    auto& seed = control<juce::TextEditor>("seed");
    EXPECT_FLOAT_EQ(seed.getFont().getHeight(), 14.0f);
    EXPECT_FALSE(seed.getFont().isBold());

    std::vector<std::pair<juce::Slider*, int>> boxes{{&control<juce::Slider>("level"), 50}};
    for (size_t k = 8; k < 14; ++k)
        boxes.push_back({&control<juce::Slider>(settingIds[k]), 48});
    for (const auto& [slider, width] : boxes)
    {
        SCOPED_TRACE(slider->getName());
        EXPECT_EQ(slider->getTextBoxWidth(), width);
        EXPECT_EQ(slider->getTextBoxHeight(), 26);
        EXPECT_TRUE(slider->isTextBoxEditable());
        EXPECT_EQ(slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
    }
}

// Regression: the sliders' text boxes copy the look's colours when they are made; made inside
// their panel before the window had its look, they kept the framework's default colours.
TEST_F(EditorTest, SliderTextBoxesShowTheWindowsFieldColours)
{
    std::vector<const char*> sliders{"level"};
    for (size_t k = 8; k < 14; ++k)
        sliders.push_back(settingIds[k]);
    for (const char* id : sliders)
    {
        SCOPED_TRACE(id);
        juce::Label* box = nullptr;
        for (auto* child : control<juce::Slider>(id).getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findColour(juce::Label::backgroundColourId).getARGB(), 0xff101c2au);
        EXPECT_EQ(box->findColour(juce::Label::outlineColourId).getARGB(), 0xff466076u);
        EXPECT_EQ(box->findColour(juce::Label::textColourId), velto::ink);
    }
}
