/*
 * Supplies the file dialogs' settings and carries out the MIDI save and the drag-out. Both MIDI
 * paths go through melodyForExport, so the file carries the tempo in use instead of the melody's
 * stored one.
 */
#include "io/file_commands.h"

#include "io/export_names.h"
#include "io/midi_export.h"

namespace tavr
{

const char* const fileSucceededNotice = "Saved / loaded successfully";
const char* const fileFailedNotice = "File operation failed; phrase preserved.";
const char* const midiExportFailedNotice = "MIDI export failed";
const char* const dragUnavailableNotice = "Drag unavailable here. Use SAVE MIDI.";

FileDialogSettings fileDialogSettings(FileAction action)
{
    switch (action)
    {
    case FileAction::saveMidi:
        return {"Save MIDI", "*.mid", true};
    case FileAction::savePhrase:
        return {"Save VELTO phrase", "*.velto", true};
    case FileAction::openPhrase:
        // Opening shares the return after the switch, which also gives any value outside the enum
        // a dialog that does not save.
        break;
    }
    return {"Open VELTO phrase", "*.velto", false};
}

bool saveMidiAs(const Melody& working, double beatsPerMinute, const juce::File& chosen, int cycles)
{
    return writeMelodyMidi(melodyForExport(working, beatsPerMinute), chosen.withFileExtension("mid"), cycles);
}

juce::File phraseFileFor(const juce::File& chosen)
{
    return chosen.withFileExtension("velto");
}

juce::String dragOutMidi(const Melody& working, double beatsPerMinute,
                         const std::function<bool(const juce::File&)>& startDrag, int cycles)
{
    const Melody exported = melodyForExport(working, beatsPerMinute);
    // Named from the exported copy, because the title contains the tempo and has to match the one
    // written into the file.
    const juce::File file = newDragOutFile(exported);
    // The file is written before the drag begins, since startDrag receives nothing but its path.
    if (!writeMelodyMidi(exported, file, cycles))
        return midiExportFailedNotice;
    if (!startDrag(file))
        return dragUnavailableNotice;
    return {};
}

} // namespace tavr
