#pragma once

#include "editor/drag_button.h"
#include "editor/velto_look.h"
#include "model/melody.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VeltoProcessor;

// The plug-in window. It edits its own working copy of the melody and hands every change to the
// processor; playback state reaches it only by polling. All geometry is in design units and one
// transform (view) maps it onto the window.
class VeltoEditor : public juce::AudioProcessorEditor, public juce::Timer
{
  public:
    using DragButton = VeltoDragButton;

    explicit VeltoEditor(VeltoProcessor&);
    ~VeltoEditor() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    // Composing and reshaping.
    void generate();
    void applyStartingPoint();
    void vary();
    void transform(int mode);

    // Edit history and the hand-over to the processor.
    void checkpoint();
    void commit();
    void sync();
    void history(bool redo);
    void settingsChanged();

    // Note editing.
    void edit(const juce::MouseEvent&, bool press);
    void toggleStepFlag(int k);

    // Files: the dialog of SAVE MIDI (0), SAVE PHRASE (1) or OPEN PHRASE (2), what its chosen
    // file does (the empty file is a cancel), and the MIDI drag-out.
    void fileAction(int action);
    void fileChosen(int action, const juce::File& result);
    void dragOut();
    bool startExternalDrag(const juce::File& file);

    // Transport and messages.
    void play();
    void showNotice(const juce::String& text);

    // Display size.
    static juce::Rectangle<int> roll();
    void setViewScale(float scale);
    void fitScreen(bool onlyShrink);

    // The members are open: the commands of every subsystem and the tests drive the controls and
    // read the working melody and its history directly.
    VeltoProcessor& processor;
    VeltoLook look;
    juce::TooltipWindow tooltips{this, 650};
    std::vector<juce::Component*> scaled;
    float viewScale = 1.0f;
    juce::AffineTransform view;
    tavr::Melody working;
    std::vector<tavr::Melody> undo, redo;

    std::array<juce::ComboBox, 8> settingBoxes;
    std::array<juce::Label, 15> settingLabels;
    std::array<juce::Slider, 6> settingSliders;
    juce::ComboBox startBox;
    int shownStartingPoint = 1; // the preset last applied; the box returns to it on a refusal
    juce::ComboBox soundBox;
    juce::ComboBox sizeBox;
    juce::ToggleButton followButton{"SYNC TO DAW"};
    juce::ToggleButton monitorButton{"MONITOR SOUND"};
    juce::TextButton playButton{"PLAY"};
    juce::TextButton generateButton{"GENERATE"};
    juce::TextButton variationButton{"VARIATION"};
    juce::TextButton undoButton{"UNDO"};
    juce::TextButton redoButton{"REDO"};
    juce::TextButton reverseButton{"REVERSE"};
    juce::TextButton rotateButton{"ROTATE"};
    juce::TextButton degreeUpButton{"+ DEGREE"};
    juce::TextButton degreeDownButton{"- DEGREE"};
    juce::TextButton saveMidiButton{"SAVE MIDI"};
    juce::TextButton savePhraseButton{"SAVE PHRASE"};
    juce::TextButton openPhraseButton{"OPEN PHRASE"};
    DragButton dragButton{"DRAG MIDI"};
    juce::TextEditor seedEditor;
    juce::Label noticeLabel;
    juce::Label stepLabel;
    juce::Label helpLabel;
    juce::Label statusLabel;
    juce::Slider volumeSlider;
    std::array<juce::ToggleButton, 4> stepToggles;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> followAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monitorAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> toneAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> levelAttachment;
    std::unique_ptr<juce::FileChooser> chooser;

    bool updating = false;
    bool dragging = false;
    bool ready = false;
    double noticeUntil = 0.0;
    int32_t selectedStep = 0;

    // Milliseconds for the notice hold; the framework's high-resolution counter unless replaced.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // Painting keeps what changes only with the window size or the row and column layout in an
    // image; off, every paint draws everything.
    bool cacheStill = true;

  private:
    void addScaled(juce::Component& c);

    juce::Image stillImage;
    std::array<int, 7> stillKey{};
    void layoutControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeltoEditor)
};
