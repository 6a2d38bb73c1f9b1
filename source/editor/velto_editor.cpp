#include "editor/velto_editor.h"

#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor/scaling.h"
#include "engine/processor.h"
#include "model/compose.h"
#include "model/tables.h"

using velto::accent;
using velto::bg;
using velto::ink;

namespace
{
const juce::Colour captionColour{0xffaebfce};
const juce::Colour infoColour{0xffb1c7d7};

struct BoxText
{
    const char* caption;
    const char* tooltip;
};

const std::array<BoxText, 8> boxTexts{{
    {"ROOT NOTE", "Root note for the entire melody."},
    {"REGISTER", "Low, middle or high register. Note labels use C4 = MIDI 60."},
    {"SCALE", "Pitch collection used by generation and editing."},
    {"HARMONY", "Add scale-based voices to each melody note."},
    {"CHORD PROGRESSION", "Chord movement used when you generate the next phrase."},
    {"PHRASE LENGTH", "One, two or four bars in 4/4, with sixteenth-note steps."},
    {"MELODY CONTOUR", "Pitch movement used by the next generation."},
    {"PITCH RANGE", "Number of octaves available to the melody."},
}};

struct SliderSetup
{
    const char* caption;
    const char* tooltip;
    int low, high;
};

const std::array<SliderSetup, 6> sliderSetups{{
    {"NOTE DENSITY", "How many notes the next generation contains.", 10, 100},
    {"ACCENTS", "Chance of louder notes in the next generation.", 0, 100},
    {"LEGATO / SLIDES", "Chance of overlapping notes. Your synth must support legato for glide.", 0, 100},
    {"NOTE LENGTH", "Duration of existing notes as a percentage of one step.", 10, 95},
    {"SWING", "Delay alternate steps for a swung groove.", 0, 60},
    {"MANUAL TEMPO", "Used when DAW tempo sync is unavailable or switched off.", 40, 240},
}};

juce::StringArray boxItems(size_t box)
{
    juce::StringArray items;
    switch (box)
    {
    case 0:
        items.addArray({"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"});
        break;
    case 1:
        items.addArray({"Low / C2", "Mid / C3", "High / C4"});
        break;
    case 2:
        for (const auto& s : tavr::melodyScales)
            items.add(s.name);
        break;
    case 3:
        for (const auto* n : tavr::harmonyNames)
            items.add(n);
        break;
    case 4:
        for (const auto* n : tavr::progressionNames)
            items.add(n);
        break;
    case 5:
        items.addArray({"1 bar / 16 steps", "2 bars / 32 steps", "4 bars / 64 steps"});
        break;
    case 6:
        items.addArray({"Arpeggio", "Flow / Goa", "Psy scatter", "Scale spiral"});
        break;
    default:
        items.addArray({"1 octave", "2 octaves", "3 octaves"});
        break;
    }
    return items;
}

juce::String volumeText(double value)
{
    return juce::String(juce::roundToInt(value * 200.0)) + "%";
}

double volumeValue(const juce::String& text)
{
    return text.getDoubleValue() / 200.0;
}
} // namespace

VeltoEditor::VeltoEditor(VeltoProcessor& p) : juce::AudioProcessorEditor(p), processor(p), working(p.melody())
{
    setOpaque(true);
    setWantsKeyboardFocus(true);
    setLookAndFeel(&look);
    setResizable(true, true);
    setResizeLimits(velto::minWindowWidth, velto::minWindowHeight, velto::maxWindowWidth,
                    velto::maxWindowHeight);
    if (auto* aspect = getConstrainer())
        aspect->setFixedAspectRatio(static_cast<double>(velto::designWidth) / velto::designHeight);

    for (size_t i = 0; i < settingLabels.size(); ++i)
    {
        auto& label = settingLabels[i];
        addScaled(label);
        label.setText(i < 8    ? boxTexts[i].caption
                      : i < 14 ? sliderSetups[i - 8].caption
                               : "SEED",
                      juce::dontSendNotification);
        label.setColour(juce::Label::textColourId, captionColour);
        label.setFont(juce::Font(13.0f, juce::Font::plain));
    }

    for (size_t i = 0; i < settingBoxes.size(); ++i)
    {
        auto& box = settingBoxes[i];
        addScaled(box);
        box.setName(boxTexts[i].caption);
        box.setTooltip(boxTexts[i].tooltip);
        box.onChange = [this] { settingsChanged(); };
        box.addItemList(boxItems(i), 1);
    }

    for (size_t k = 0; k < settingSliders.size(); ++k)
    {
        auto& slider = settingSliders[k];
        addScaled(slider);
        slider.setName(sliderSetups[k].caption);
        slider.setTooltip(sliderSetups[k].tooltip);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 48, 26);
        slider.setRange(sliderSetups[k].low, sliderSetups[k].high, 1.0);
        slider.setColour(juce::Slider::thumbColourId, accent);
        // One drag is one undo step: the checkpoint is taken when it starts.
        slider.onDragStart = [this]
        {
            checkpoint();
            dragging = true;
        };
        slider.onDragEnd = [this] { dragging = false; };
        slider.onValueChange = [this] { settingsChanged(); };
    }

    addScaled(seedEditor);
    seedEditor.setName("Generation seed");
    seedEditor.setTooltip("Reproducible generation number. Generate and Variation advance it.");
    seedEditor.setFont(juce::Font(14.0f, juce::Font::plain));
    seedEditor.setInputRestrictions(10, "0123456789");
    seedEditor.onReturnKey = [this] { settingsChanged(); };
    seedEditor.onFocusLost = [this] { settingsChanged(); };

    addScaled(startBox);
    for (const auto& point : tavr::startingPoints)
        startBox.addItem(point.name, point.id);
    startBox.setSelectedId(1, juce::dontSendNotification);
    startBox.onChange = [this] { applyStartingPoint(); };

    for (auto* b : {&playButton, &generateButton, &variationButton, &undoButton, &redoButton, &reverseButton,
                    &rotateButton, &degreeUpButton, &degreeDownButton, &saveMidiButton, &savePhraseButton,
                    &openPhraseButton})
    {
        addScaled(*b);
        b->setName(b->getButtonText());
        b->setWantsKeyboardFocus(true);
    }

    for (auto* c : std::initializer_list<juce::Component*>{&dragButton, &followButton, &monitorButton,
                                                           &soundBox, &sizeBox, &volumeSlider})
        addScaled(*c);

    soundBox.addItemList({"Soft lead", "Bright lead", "Pure sine"}, 1);
    soundBox.setName("Audition sound");
    soundBox.setTooltip("Audition sound only. MIDI export works with any destination synth.");

    playButton.setComponentID("transportPlay");
    playButton.setName("Play or stop melody");
    playButton.setTooltip("Play or stop VELTO. Audition at the DAW tempo even when its transport is stopped. "
                          "Space also toggles playback.");
    playButton.setColour(juce::TextButton::buttonColourId, accent);
    playButton.setColour(juce::TextButton::textColourOffId, bg);

    generateButton.setColour(juce::TextButton::buttonColourId, juce::Colour{0xff62c5ec});
    generateButton.setColour(juce::TextButton::textColourOffId, bg);
    generateButton.setTooltip("Create a new melody with the settings below. Locked notes are preserved.");
    variationButton.setTooltip(
        "Change part of this melody while preserving locked notes. Undo is available.");
    dragButton.setTooltip("Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the "
                          "fallback.");
    dragButton.setColour(juce::TextButton::buttonColourId, juce::Colour{0xff285c61});

    followButton.setTooltip("Use DAW tempo and follow its playback. Local PLAY/STOP temporarily overrides "
                            "transport until the next DAW start/stop.");
    monitorButton.setTooltip("Listen through VELTO's internal audition sound. Switching this off keeps MIDI "
                             "output active.");

    volumeSlider.setName("Audition volume");
    volumeSlider.setTooltip("Internal audition volume only. Does not change MIDI velocities.");
    volumeSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 50, 26);
    volumeSlider.setRange(0.0, 0.5);
    volumeSlider.setColour(juce::Slider::thumbColourId, accent);
    volumeSlider.textFromValueFunction = volumeText;
    volumeSlider.valueFromTextFunction = volumeValue;

    sizeBox.setName("Display size");
    sizeBox.setComponentID("viewSize");
    sizeBox.setTooltip(
        "Scale the entire interface, including text. Fit Screen adapts it to this display. You "
        "can also drag the window corner.");
    sizeBox.addItem("Fit screen", 1);
    for (const int percent : velto::sizePercents)
        sizeBox.addItem(juce::String(percent) + "%", sizeBox.getNumItems() + 1);
    sizeBox.onChange = [this]
    {
        const int id = sizeBox.getSelectedId();
        if (id == 1)
            fitScreen(false);
        else if (id >= 2 && id <= 7)
            setViewScale(static_cast<float>(velto::sizePercents[static_cast<size_t>(id - 2)]) / 100.0f);
    };

    auto& state = processor.valueTreeState;
    followAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(state, "follow", followButton);
    monitorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        state, "monitor", monitorButton);
    toneAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(state, "tone", soundBox);
    levelAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, "level", volumeSlider);
    // The attachment installs the parameter's own texts; the user sees percentages of the range.
    volumeSlider.textFromValueFunction = volumeText;
    volumeSlider.valueFromTextFunction = volumeValue;
    volumeSlider.updateText();

    generateButton.onClick = [this] { generate(); };
    variationButton.onClick = [this] { vary(); };
    playButton.onClick = [this] { play(); };
    undoButton.onClick = [this] { history(false); };
    redoButton.onClick = [this] { history(true); };
    reverseButton.onClick = [this] { transform(0); };
    rotateButton.onClick = [this] { transform(1); };
    degreeUpButton.onClick = [this] { transform(2); };
    degreeDownButton.onClick = [this] { transform(3); };
    saveMidiButton.onClick = [this] { fileAction(0); };
    savePhraseButton.onClick = [this] { fileAction(1); };
    openPhraseButton.onClick = [this] { fileAction(2); };
    dragButton.onDragOut = [this] { dragOut(); };

    const std::array<const char*, 4> toggleTexts{"REST", "ACCENT", "SLIDE", "LOCK"};
    for (size_t k = 0; k < stepToggles.size(); ++k)
    {
        addScaled(stepToggles[k]);
        stepToggles[k].setButtonText(toggleTexts[k]);
        stepToggles[k].onClick = [this, k] { toggleStepFlag(static_cast<int>(k)); };
    }

    for (auto* label : {&noticeLabel, &stepLabel, &helpLabel, &statusLabel})
        addScaled(*label);
    noticeLabel.setColour(juce::Label::textColourId, infoColour);
    noticeLabel.setFont(juce::Font(14.0f, juce::Font::plain));
    statusLabel.setColour(juce::Label::textColourId, ink);
    statusLabel.setFont(juce::Font(21.0f, juce::Font::bold));
    stepLabel.setColour(juce::Label::textColourId, ink);
    stepLabel.setFont(juce::Font(14.0f, juce::Font::plain));
    helpLabel.setColour(juce::Label::textColourId, infoColour);
    helpLabel.setFont(juce::Font(13.0f, juce::Font::plain));
    helpLabel.setText(
        "Draw pitch   Shift: rest   Right-click: accent   Alt: lock   Ctrl: slide   Arrows: edit",
        juce::dontSendNotification);

    ready = true;
    setSize(processor.editorWidth.load(), processor.editorHeight.load());
    resized();
    fitScreen(true);
    sync();
    timerCallback();
    startTimerHz(20);
}

VeltoEditor::~VeltoEditor()
{
    stopTimer();
    setLookAndFeel(nullptr);
}

void VeltoEditor::addScaled(juce::Component& c)
{
    addAndMakeVisible(c);
    scaled.push_back(&c);
}

void VeltoEditor::showNotice(const juce::String& text)
{
    noticeLabel.setText(text, juce::dontSendNotification);
    noticeUntil = clock() + 5000.0;
}

juce::Rectangle<int> VeltoEditor::roll()
{
    return velto::rollRectangle();
}

void VeltoEditor::resized()
{
    if (!ready)
        return;

    viewScale = velto::viewScaleFor(getWidth(), getHeight());
    view = velto::viewFor(getWidth(), getHeight());

    layoutControls();
    for (auto* c : scaled)
        c->setTransform(view);

    const auto stored = velto::storedWindowSize(getWidth(), getHeight());
    processor.editorWidth.store(stored.x);
    processor.editorHeight.store(stored.y);

    const auto choice = velto::sizeChoiceFor(viewScale);
    if (choice.itemId != 0)
    {
        sizeBox.setSelectedId(choice.itemId, juce::dontSendNotification);
    }
    else
    {
        sizeBox.setSelectedId(0, juce::dontSendNotification);
        sizeBox.setText(choice.text, juce::dontSendNotification);
    }
}

void VeltoEditor::layoutControls()
{
    sizeBox.setBounds(1004, 34, 172, 30);
    playButton.setBounds(40, 100, 172, 60);
    statusLabel.setBounds(232, 96, 526, 32);
    noticeLabel.setBounds(232, 134, 526, 26);
    followButton.setBounds(784, 92, 174, 30);
    monitorButton.setBounds(968, 92, 192, 30);
    soundBox.setBounds(784, 142, 174, 30);
    volumeSlider.setBounds(968, 142, 192, 30);
    startBox.setBounds(532, 204, 328, 34);
    generateButton.setBounds(876, 204, 140, 34);
    variationButton.setBounds(1028, 204, 128, 34);

    for (int i = 0; i < 8; ++i)
    {
        const int column = i % 4;
        const int row = i / 4;
        settingLabels[static_cast<size_t>(i)].setBounds(40 + 280 * column, 242 + 62 * row, 264, 18);
        settingBoxes[static_cast<size_t>(i)].setBounds(40 + 280 * column, 262 + 62 * row, 264, 30);
    }
    for (int k = 0; k < 6; ++k)
    {
        settingLabels[static_cast<size_t>(8 + k)].setBounds(40 + 187 * k, 424, 176, 20);
        settingSliders[static_cast<size_t>(k)].setBounds(40 + 187 * k, 446, 176, 28);
    }

    helpLabel.setBounds(246, 508, 714, 28);
    undoButton.setBounds(978, 508, 82, 30);
    redoButton.setBounds(1072, 508, 82, 30);
    stepLabel.setBounds(40, 810, 606, 28);
    for (int k = 0; k < 4; ++k)
        stepToggles[static_cast<size_t>(k)].setBounds(704 + 112 * k, 810, 104, 28);
    settingLabels[14].setBounds(40, 866, 52, 30);
    seedEditor.setBounds(96, 866, 108, 30);
    reverseButton.setBounds(232, 866, 118, 30);
    rotateButton.setBounds(362, 866, 110, 30);
    degreeUpButton.setBounds(484, 866, 132, 30);
    degreeDownButton.setBounds(628, 866, 132, 30);
    openPhraseButton.setBounds(40, 920, 144, 44);
    savePhraseButton.setBounds(196, 920, 144, 44);
    saveMidiButton.setBounds(632, 920, 148, 44);
    dragButton.setBounds(792, 920, 164, 44);
}

void VeltoEditor::setViewScale(float scale)
{
    const auto size = velto::windowSizeForScale(scale);
    setSize(size.x, size.y);
}

void VeltoEditor::fitScreen(bool onlyShrink)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    setViewScale(velto::fitScreenScale(display->userArea, viewScale, onlyShrink));
}
