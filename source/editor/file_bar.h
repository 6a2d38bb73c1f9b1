#pragma once

#include "editor/drag_button.h"
#include "editor/file_dialogs.h"
#include "editor/section_panel.h"
#include "model/transforms.h"
#include "session/editing_session.h"

namespace velto
{

// Below the roll, in the panel "04  Save & export": the name of the phrase file open (marked
// when the phrase changed since), the seed and the four transforms, then the file commands,
// DRAG MIDI and how many cycles the MIDI exports hold.
class FileBar : public SectionPanel
{
  public:
    FileBar(EditingSession& session, const PlaybackStatus& status, FileMemory& memory, ExportCycles& cycles,
            std::function<void(const juce::String&)> showNotice);

    void paint(juce::Graphics& g) override;
    void show(const tavr::Melody& m);
    // The cycle choice as the processor holds it: a restored host project may have changed it.
    void showCycles();

    void transform(tavr::Transform t);
    FileDialogs& files() { return dialogs; }

  private:
    void seedEntered();

    EditingSession& session;
    juce::Label phraseFileLabel;
    juce::Label seedCaption;
    juce::TextEditor seedEditor;
    juce::TextButton reverseButton{"REVERSE"};
    juce::TextButton rotateButton{"ROTATE"};
    juce::TextButton degreeUpButton{"+ DEGREE"};
    juce::TextButton degreeDownButton{"- DEGREE"};
    juce::TextButton openPhraseButton{"OPEN PHRASE"};
    juce::TextButton savePhraseButton{"SAVE PHRASE"};
    juce::TextButton saveMidiButton{"SAVE MIDI"};
    VeltoDragButton dragButton{"DRAG MIDI"};
    ExportCycles& cycles;
    juce::ComboBox cyclesBox;
    FileDialogs dialogs; // after the buttons: a dialog still open goes first
};

} // namespace velto
