#pragma once

#include "editor/drag_button.h"
#include "editor/file_dialogs.h"
#include "editor/section_panel.h"
#include "editor/seed_and_transforms.h"

namespace velto
{

// Below the roll, the panel "04  Save & export": the name of the phrase file open (marked when
// the phrase changed since), the row of the seed and the transforms, then the file commands,
// DRAG MIDI and how many cycles the MIDI exports hold.
class FileBar : public SectionPanel
{
  public:
    FileBar(EditingSession& session, const PlaybackStatus& status, FileMemory& memory, ExportCycles& cycles,
            std::function<void(const juce::String&)> showNotice);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void show(const tavr::Melody& m);
    // The cycle choice as the processor holds it: a restored host project may have changed it.
    void showCycles();

    FileDialogs& files() { return dialogs; }

  private:
    void setUpFileCommands();
    void setUpMidiExport();

    EditingSession& session;
    juce::Label phraseFileLabel;
    SeedAndTransforms seedAndTransforms;
    juce::TextButton openPhraseButton{"OPEN PHRASE"};
    juce::TextButton savePhraseButton{"SAVE PHRASE"};
    juce::TextButton saveMidiButton{"SAVE MIDI"};
    VeltoDragButton dragButton{"DRAG MIDI", [this] { dialogs.dragOut(dragButton); }};
    ExportCycles& cycles;
    juce::ComboBox cyclesBox;
    FileDialogs dialogs; // after the buttons: a dialog still open goes first
};

} // namespace velto
