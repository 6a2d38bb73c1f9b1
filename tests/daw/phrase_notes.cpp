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
//                                 them: {"beats": N cycles, "cycles": N, "steps": [...], "notes": [...],
//                                 "controllers": [[beat, channel, number, value]]}
//   velto-phrase-notes live N [BEAT SEMITONES]...
//                                 the same of a 13-step phrase in C with a controller value on most
//                                 steps, each note that starts at or after a BEAT moved by its
//                                 SEMITONES (the latest such BEAT counts). Fails when the file does
//                                 not repeat its first cycle every 13 sixteenths.
//   velto-phrase-notes give-expressive|give-live FILE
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
#include <utility>
#include <vector>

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

// 13 steps in C, so that a key played against it transposes by its distance from C: a controller
// value on most steps, a rest that holds one (it sends nothing), a ratchet that holds one (sent
// once for its three hits). Every chance is 100, so every cycle plays the same.
tavr::Melody livePhrase()
{
    tavr::Melody m;
    m.length = 13;
    m.key = 0;
    m.gate = 65;
    m.seed = 1313;
    for (int i = 0; i < m.length; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = (i * 5) % 11;
        s.accent = i % 4 == 1;
        s.slide = i == 6;
        s.cc = i % 3 == 2 ? -1 : 8 * i + 5;
    }
    m.steps[4].rest = true;
    m.steps[9].ratchet = 3;
    return m;
}

// The phrase's exported file (the bytes SAVE MIDI and the composer write) read back, its notes
// paired; empty when it cannot be written or read.
juce::MidiMessageSequence exportedFile(const tavr::Melody& melody, int cycles)
{
    juce::MemoryBlock bytes;
    juce::MidiFile file;
    juce::MidiMessageSequence track;
    if (!tavr::melodyMidiBytes(melody, cycles, bytes))
        return track;
    juce::MemoryInputStream in(bytes, false);
    if (!file.readFrom(in) || file.getNumTracks() != 1)
        return track;
    track = *file.getTrack(0);
    track.updateMatchedPairs();
    return track;
}

// Whether cycle k of `file` is the first cycle alone (`one`) moved by k x 13 sixteenths, event
// for event; tempo, signature and title are left out.
bool repeatsEvery13Sixteenths(const juce::MidiMessageSequence& file, const juce::MidiMessageSequence& one,
                              int cycles)
{
    const auto events = [](const juce::MidiMessageSequence& seq)
    {
        std::vector<const juce::MidiMessage*> found;
        for (const auto* e : seq)
            if (!e->message.isMetaEvent())
                found.push_back(&e->message);
        return found;
    };
    const auto all = events(file);
    const auto first = events(one);
    if (first.empty() || all.size() != first.size() * static_cast<size_t>(cycles))
        return false;
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& m = *first[i % first.size()];
        const double at =
            m.getTimeStamp() + static_cast<double>(i / first.size()) * 13 * 0.25 * tavr::midiTicksPerBeat;
        if (all[i]->getTimeStamp() != at || all[i]->getDescription() != m.getDescription())
            return false;
    }
    return true;
}

// N cycles of `melody` as its exported file holds them, back from MIDI ticks to beats, each note
// moved by the latest key (beat, semitones) at or before its start.
int printExported(const tavr::Melody& melody, int cycles, const std::vector<std::pair<double, int>>& keys)
{
    const auto file = exportedFile(melody, cycles);
    const auto transposition = [&](double beat)
    {
        int t = 0;
        for (const auto& [from, semitones] : keys)
            if (beat >= from)
                t = semitones;
        return t;
    };
    std::printf("{\"beats\": %.17g, \"cycles\": %d, \"steps\": [", cycles * melody.length * 0.25, cycles);
    for (int cycle = 0; cycle < cycles; ++cycle)
        for (int step = 0; step < melody.length; ++step)
            std::printf("%s%.17g", cycle + step == 0 ? "" : ", ",
                        cycle * melody.length * 0.25 + tavr::stepOnset(melody, step));
    const char* separator = "";
    std::printf("], \"notes\": [");
    for (const auto* on : file)
        if (on->message.isNoteOn() && on->noteOffObject != nullptr)
        {
            const double start = on->message.getTimeStamp() / tavr::midiTicksPerBeat;
            std::printf("%s[%d, %d, %.17g, %.17g]", separator,
                        on->message.getNoteNumber() + transposition(start), on->message.getVelocity(), start,
                        on->noteOffObject->message.getTimeStamp() / tavr::midiTicksPerBeat);
            separator = ", ";
        }
    separator = "";
    std::printf("], \"controllers\": [");
    for (const auto* e : file)
        if (e->message.isController())
        {
            std::printf("%s[%.17g, %d, %d, %d]", separator,
                        e->message.getTimeStamp() / tavr::midiTicksPerBeat, e->message.getChannel(),
                        e->message.getControllerNumber(), e->message.getControllerValue());
            separator = ", ";
        }
    std::printf("]}\n");
    return file.getNumEvents() > 0 ? 0 : 1;
}

int printLive(int cycles, const std::vector<std::pair<double, int>>& keys)
{
    const tavr::Melody melody = livePhrase();
    if (!repeatsEvery13Sixteenths(exportedFile(melody, cycles), exportedFile(melody, 1), cycles))
    {
        std::fprintf(stderr, "velto-phrase-notes: the exported file does not repeat its first cycle every "
                             "13 sixteenths\n");
        return 1;
    }
    return printExported(melody, cycles, keys);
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

int givePhrase(const char* path, const tavr::Melody& melody)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VeltoProcessor processor;
    bool wasText = false;
    if (!restore(path, processor, wasText) || !processor.session().restore(melody))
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
        return printExported(test_melodies::everyField(), std::atoi(argv[2]), {});
    if (argc > 2 && std::strcmp(argv[1], "live") == 0)
    {
        std::vector<std::pair<double, int>> keys;
        for (int i = 3; i + 1 < argc; i += 2)
            keys.emplace_back(std::atof(argv[i]), std::atoi(argv[i + 1]));
        return printLive(std::atoi(argv[2]), keys);
    }
    if (argc > 2 && std::strcmp(argv[1], "give-expressive") == 0)
        return givePhrase(argv[2], test_melodies::everyField());
    if (argc > 2 && std::strcmp(argv[1], "give-live") == 0)
        return givePhrase(argv[2], livePhrase());
    return argc > 1 ? printParameters(argv[1]) : printPhrase();
}
