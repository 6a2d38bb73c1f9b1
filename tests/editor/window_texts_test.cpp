// What the window's controls say and how they look: captions, items, tooltips, names, fonts and
// colours.

#include "editor/palette.h"
#include "window_controls.h"

using editor_test::EditorTest;
using window_test::settingIds;

namespace
{
// Collects the item texts in display order and checks the ids on the way. The check is an EXPECT,
// so a wrong id is reported with the box's name and index while the texts are still returned for
// the caller's comparison.
juce::StringArray itemTexts(juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        // Ids must run 1, 2, 3 and so on without gaps, because other tests select by id and take
        // it as index + 1. JUCE also reserves id 0 for "nothing selected".
        EXPECT_EQ(box.getItemId(i), i + 1) << box.getName() << " item " << i;
        texts.add(box.getItemText(i));
    }
    return texts;
}

// Every caption of a setting control, and SEED.
std::vector<juce::Label*> captions(VeltoEditor& e)
{
    // The labels belong to the editor, so these pointers are good only while that window stays
    // open; collect them again after reopening it.
    std::vector<juce::Label*> out;
    for (const char* id : window_test::settingIds)
        out.push_back(&editor_test::control<juce::Label>(e, juce::String(id) + "Caption"));
    // Added by hand because the seed has a caption of its own outside the list of setting ids.
    out.push_back(&editor_test::control<juce::Label>(e, "seedCaption"));
    return out;
}

// A row of expectations for one setting slider. The id finds the slider, and the id with "Caption"
// appended finds its label: "gate" leads to "gateCaption". The caption text is expected twice, on
// the label and as the slider's component name.
struct Slider
{
    const char* id;
    const char* caption;
    const char* tooltip;
    // The slider's limits in the unit it shows, compared exactly with its minimum and maximum.
    double low, high;
};
// Adding a row is enough to have another slider checked, as the loop takes its count from this
// table. The style, the step of 1 and the text box are expected to be the same for all rows and
// stand in the test instead.
const Slider sliderTexts[] = {
    {"density", "NOTE DENSITY", "How many notes the next generation contains.", 10, 100},
    {"accents", "ACCENTS", "Chance of louder notes in the next generation.", 0, 100},
    {"slides", "LEGATO / SLIDES", "Chance of overlapping notes. Your synth must support legato for glide.", 0,
     100},
    {"gate", "NOTE LENGTH", "Duration of existing notes as a percentage of one step.", 10, 95},
    {"swing", "SWING", "Delay alternate steps for a swung groove.", 0, 60},
    {"tempo", "MANUAL TEMPO", "Used when DAW tempo sync is unavailable or switched off.", 40, 240},
};

// A row of expectations for a control of any kind, found by its id.
struct Named
{
    const char* id;
    // Compared with the component name, not with the text shown; an empty string here means the
    // name is not checked.
    const char* name;
    const char* tooltip;
};
const Named namedControls[] = {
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
} // namespace

// Item texts are compared as whole lists, so an added, missing or reordered item fails just as a
// misspelt one does. Order matters because the item's position determines its id, and with it the
// choice that gets selected.
TEST_F(EditorTest, SettingBoxesHaveTheirCaptionsTooltipsAndItems)
{
    // The caption serves for both the label and the box's component name, so the two cannot
    // differ.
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
    // Runs parallel to the boxes above: ids[i] names the control that boxes[i] describes, so "key"
    // goes with ROOT NOTE and "style" with MELODY CONTOUR. The loop counts the boxes, so a new
    // entry must go into both lists at the same position.
    const char* const ids[] = {"key",         "octave", "scale", "harmony",
                               "progression", "length", "style", "range"};
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // Adds the caption to any failure below, which would otherwise not tell which pass of the
        // loop it came from.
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
    // A step of 1 keeps the length a whole number of sixteenth notes.
    EXPECT_EQ(steps.getInterval(), 1.0);

    EXPECT_EQ(itemTexts(control<juce::ComboBox>("startingPoint")),
              juce::StringArray({"Goa spiral", "Psy acid", "Uplifting trance", "Progressive pulse"}));
    EXPECT_EQ(itemTexts(control<juce::ComboBox>("tone")),
              juce::StringArray({"Soft lead", "Bright lead", "Pure sine"}));
    EXPECT_EQ(itemTexts(control<juce::ComboBox>("viewSize")),
              juce::StringArray({"Fit screen", "60%", "75%", "90%", "100%", "125%", "150%"}));
}

// Takes the texts and limits from sliderTexts and holds all of these sliders to one layout:
// horizontal, whole-number steps and a 48 pixel text box on the right.
TEST_F(EditorTest, SlidersHaveTheirCaptionsTooltipsRangesAndColours)
{
    for (size_t k = 0; k < std::size(sliderTexts); ++k)
    {
        SCOPED_TRACE(sliderTexts[k].caption);
        auto& s = control<juce::Slider>(sliderTexts[k].id);
        EXPECT_EQ(control<juce::Label>(juce::String(sliderTexts[k].id) + "Caption").getText(),
                  sliderTexts[k].caption);
        EXPECT_EQ(s.getName(), sliderTexts[k].caption);
        EXPECT_EQ(s.getTooltip(), sliderTexts[k].tooltip);
        EXPECT_EQ(s.getMinimum(), sliderTexts[k].low);
        EXPECT_EQ(s.getMaximum(), sliderTexts[k].high);
        EXPECT_EQ(s.getInterval(), 1.0);
        EXPECT_EQ(s.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ(s.getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_EQ(s.getTextBoxWidth(), 48);
        EXPECT_EQ(s.findColour(juce::Slider::thumbColourId), velto::accent);
    }
    EXPECT_EQ(control<juce::Label>("seedCaption").getText(), "SEED");
    // Covers the captions of the boxes as well as those of the sliders, so a caption that departs
    // from the common colour or size is reported by its text.
    for (auto* label : captions(*editor))
    {
        // Compared as a number in alpha, red, green, blue order; the leading ff means fully
        // opaque.
        EXPECT_EQ(label->findColour(juce::Label::textColourId).getARGB(), 0xffaebfceu) << label->getText();
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), 13.0f);
    }
}

TEST_F(EditorTest, ControlsHaveTheirNamesAndTooltips)
{
    for (const auto& n : namedControls)
    {
        SCOPED_TRACE(n.id);
        // Asked for as a plain Component because the table mixes labels, combo boxes, buttons and
        // sliders, and the name is available on all of them.
        auto& c = control<juce::Component>(n.id);
        if (juce::String(n.name).isNotEmpty())
        {
            EXPECT_EQ(c.getName(), n.name);
        }
        // Tooltips are not part of Component but come from a second base class that the control's
        // own type adds, hence the cast across. It yields null for a control that cannot carry a
        // tooltip.
        auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c);
        // An ASSERT, since the next line uses the pointer; a failure ends the whole test and
        // leaves the remaining rows unchecked.
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getTooltip(), n.tooltip);
    }
}

TEST_F(EditorTest, ButtonsAndLabelsHaveTheirTextsAndColours)
{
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

    // Pairs of control id and expected text. The text must also be the component's name, and each
    // of these buttons must accept the keyboard focus.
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
        // A plain pointer, fetched once for the text, name and focus checks of this pass.
        auto* b = &control<juce::TextButton>(id);
        EXPECT_EQ(b->getButtonText(), text);
        EXPECT_EQ(b->getName(), text);
        b->setEnabled(true); // a disabled component never reports that it wants focus
        EXPECT_TRUE(b->getWantsKeyboardFocus()) << text;
    }
    // For these switches just the text is compared, not the component name or the focus.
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

// Gathers labels of different sizes into one list of expected heights and weights, then looks at
// the seed field and the sliders' text boxes, which need other ways of access.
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
    // The captions share one size, so they are appended in a loop rather than listed one by one.
    for (auto* caption : captions(*editor))
        texts.push_back({caption, 13.0f, false});
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.label->getText());
        EXPECT_FLOAT_EQ(t.label->getFont().getHeight(), t.height);
        EXPECT_EQ(t.label->getFont().isBold(), t.bold);
    }
    auto& seed = control<juce::Label>("seed");
    // The text editor exists only while the field is being edited, so it has to be opened before
    // its font can be read.
    seed.showEditor();
    ASSERT_NE(seed.getCurrentTextEditor(), nullptr);
    // Checks the field at rest and while editing, so that the digits do not change size or weight
    // when the user clicks into it.
    for (const auto& font : {seed.getFont(), seed.getCurrentTextEditor()->getFont()})
    {
        EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
        EXPECT_FALSE(font.isBold());
    }

    // The volume slider's text box is 50 pixels wide, against 48 for the setting sliders added
    // below.
    std::vector<std::pair<juce::Slider*, int>> boxes{{&control<juce::Slider>("level"), 50}};
    // Positions 8 to 13 of settingIds must be the six sliders, since control is asked for a
    // juce::Slider at each. Inserting a setting before them shifts these bounds, here and in the
    // colour test below.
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
        // A slider has no accessor for its text box, but the box is a Label among the slider's
        // children, so the cast picks it out. If there were several labels, the last one would be
        // taken.
        for (auto* child : control<juce::Slider>(id).getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                box = label;
        // Guards the colour checks below, which use the pointer: without a label among the
        // children it would still be null.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findColour(juce::Label::backgroundColourId).getARGB(), 0xff101c2au);
        EXPECT_EQ(box->findColour(juce::Label::outlineColourId).getARGB(), 0xff466076u);
        EXPECT_EQ(box->findColour(juce::Label::textColourId), velto::ink);
    }
}
