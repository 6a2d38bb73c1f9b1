#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tavr
{

// The window's file commands.
enum class FileAction
{
    saveMidi,
    savePhrase,
    openPhrase,
};

struct FileDialogSettings
{
    const char* title;
    const char* pattern;
    bool saves; // a save dialog, else an open dialog
};

// Title, pattern and mode of the dialog of a command.
FileDialogSettings fileDialogSettings(FileAction action);

extern const char* const fileSucceededNotice; // "Saved / loaded successfully"
extern const char* const fileFailedNotice;    // "File operation failed; phrase preserved."
extern const char* const midiExportFailedNotice;
extern const char* const dragUnavailableNotice;

// SAVE MIDI of the chosen file: the working melody's first cycles at the tempo in use, as a .mid file.
bool saveMidiAs(const Melody& working, double beatsPerMinute, const juce::File& chosen, int cycles = 1);

// The file SAVE PHRASE writes for the chosen one: always with the extension .velto.
juce::File phraseFileFor(const juce::File& chosen);

// The drag-out: writes the working melody's first cycles at the tempo in use into a new file in
// the system temporary folder, then hands its path to startDrag. Returns the notice to show,
// empty when the drag started.
juce::String dragOutMidi(const Melody& working, double beatsPerMinute,
                         const std::function<bool(const juce::File&)>& startDrag, int cycles = 1);

} // namespace tavr
