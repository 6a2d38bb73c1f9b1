// For the DAW checks, as JSON on standard output.
//
//   velto-phrase-notes            one cycle of the phrase a fresh instrument plays, laid out by the
//                                 playback code itself: {"beats": phrase length, "steps": [onset of
//                                 every step], "notes": [[pitch, velocity, start, end]]}, in beats
//   velto-phrase-notes FILE       the four parameters of the plug-in state saved in FILE (the
//                                 host's text form of the state), as an instance restored from it
//                                 holds them: {"follow": 0..1, ...}, each as a fraction of its range
//   velto-phrase-notes expressive N
//                                 N cycles of a phrase using every step field (chances, ratchets,
//                                 octaves, velocities, lengths) as its exported MIDI file holds
//                                 them: {"beats": N cycles, "cycles": N, "steps": [...], "notes": [...]}
//   velto-phrase-notes give-expressive FILE
//                                 the plug-in state in FILE (the host's text form, or its raw
//                                 bytes) with that phrase in place of its own, on standard output
//                                 in the same form; the parameters stay as saved

#include "io/midi_export.h"
#include "model/host_parameters.h"
#include "model/initial_melody.h"
#include "model/melody.h"
#include "plugin/velto_processor.h"
#include "support/test_melodies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
int printPhrase()
{
    const tavr::Melody melody = tavr::initialMelody();
    std::printf("{\"beats\": %.17g, \"steps\": [", melody.length * 0.25);
    for (int step = 0; step < melody.length; ++step)
        std::printf("%s%.17g", step == 0 ? "" : ", ", tavr::stepOnset(melody, step));
    std::printf("], \"notes\": [");
    const char* separator = "";
    for (int step = 0; step < melody.length; ++step)
        for (const tavr::NoteSpan& note : tavr::stepNotes(melody, step))
        {
            std::printf("%s[%d, %d, %.17g, %.17g]", separator, note.pitch, note.velocity, note.start,
                        note.end);
            separator = ", ";
        }
    std::printf("]}\n");
    return 0;
}

// The reference is the exported file itself: its note events, back from MIDI ticks to beats.
int printExpressive(int cycles)
{
    const tavr::Melody melody = test_melodies::everyField();
    std::printf("{\"beats\": %.17g, \"cycles\": %d, \"steps\": [", cycles * melody.length * 0.25, cycles);
    for (int cycle = 0; cycle < cycles; ++cycle)
        for (int step = 0; step < melody.length; ++step)
            std::printf("%s%.17g", cycle + step == 0 ? "" : ", ",
                        cycle * melody.length * 0.25 + tavr::stepOnset(melody, step));
    std::printf("], \"notes\": [");
    const char* separator = "";
    const auto sequence = tavr::melodySequence(melody, cycles);
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* on = sequence.getEventPointer(i);
        if (!on->message.isNoteOn() || on->noteOffObject == nullptr)
            continue;
        std::printf("%s[%d, %d, %.17g, %.17g]", separator, on->message.getNoteNumber(),
                    on->message.getVelocity(), on->message.getTimeStamp() / tavr::midiTicksPerBeat,
                    on->noteOffObject->message.getTimeStamp() / tavr::midiTicksPerBeat);
        separator = ", ";
    }
    std::printf("]}\n");
    return 0;
}

// Restores `processor` from the state saved in `path`, the host's text form or raw bytes;
// `wasText` says which. A refused state leaves the defaults, which the checks tell from the
// values they set.
bool restore(const char* path, VeltoProcessor& processor, bool& wasText)
{
    const juce::File file(path);
    juce::MemoryBlock blob;
    wasText = blob.fromBase64Encoding(file.loadFileAsString().trim()) && blob.getSize() > 0;
    if (!wasText)
        file.loadFileAsData(blob);
    if (blob.getSize() == 0)
    {
        std::fprintf(stderr, "velto-phrase-notes: %s holds no state\n", path);
        return false;
    }
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    return true;
}

int giveExpressive(const char* path)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VeltoProcessor processor;
    bool wasText = false;
    if (!restore(path, processor, wasText) || !processor.session().restore(test_melodies::everyField()))
        return 1;
    juce::MemoryBlock next;
    processor.getStateInformation(next);
    if (wasText)
        std::cout << next.toBase64Encoding();
    else
        std::cout.write(static_cast<const char*>(next.getData()),
                        static_cast<std::streamsize>(next.getSize()));
    return std::cout.good() ? 0 : 1;
}

int printParameters(const char* path)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VeltoProcessor processor;
    bool wasText = false;
    if (!restore(path, processor, wasText))
        return 1;
    const char* separator = "{";
    for (const auto& p : tavr::hostParameterTable)
    {
        std::printf("%s\"%s\": %.6f", separator, p.id,
                    processor.parameterState().getParameter(p.id)->getValue());
        separator = ", ";
    }
    std::printf("}\n");
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "expressive") == 0)
        return printExpressive(std::atoi(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], "give-expressive") == 0)
        return giveExpressive(argv[2]);
    return argc > 1 ? printParameters(argv[1]) : printPhrase();
}
