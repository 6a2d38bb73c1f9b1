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
//   velto-phrase-notes live N [BEAT SEMITONES]...
//                                 N cycles of a 13-step phrase in C with a controller value on
//                                 most steps, as its exported MIDI file holds them, each note that
//                                 starts at or after a BEAT moved by its SEMITONES (the latest such
//                                 BEAT counts): {"beats", "cycles", "steps", "notes", "controllers":
//                                 [[beat, channel, number, value]]}. Fails when the file does not
//                                 repeat one cycle every 13 sixteenths.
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

// The events of the phrase's exported file (the bytes SAVE MIDI and the composer write), tempo,
// signature and title left out, in file order, times in ticks.
std::vector<std::pair<double, juce::MidiMessage>> exportedEvents(const tavr::Melody& melody, int cycles)
{
    juce::MemoryBlock bytes;
    juce::MidiFile file;
    std::vector<std::pair<double, juce::MidiMessage>> events;
    if (!tavr::melodyMidiBytes(melody, cycles, bytes))
        return events;
    juce::MemoryInputStream in(bytes, false);
    if (!file.readFrom(in) || file.getNumTracks() != 1)
        return events;
    const auto* track = file.getTrack(0);
    for (const auto* e : *track)
        if (!e->message.isMetaEvent())
            events.emplace_back(e->message.getTimeStamp(), e->message);
    return events;
}

int printLive(int cycles, const std::vector<std::pair<double, int>>& keys)
{
    const tavr::Melody melody = livePhrase();
    const auto events = exportedEvents(melody, cycles);
    // Cycle k of the file must be its first cycle moved by k x 13 sixteenths, event for event.
    const auto one = exportedEvents(melody, 1);
    const double period = 13 * 0.25 * tavr::midiTicksPerBeat;
    bool loops = !one.empty() && events.size() == one.size() * static_cast<size_t>(cycles);
    for (size_t i = 0; loops && i < events.size(); ++i)
    {
        const auto& [at, message] = one[i % one.size()];
        loops = events[i].first == at + static_cast<double>(i / one.size()) * period &&
                events[i].second.getDescription() == message.getDescription();
    }
    if (!loops)
    {
        std::fprintf(stderr, "velto-phrase-notes: the exported file does not repeat its first cycle every "
                             "13 sixteenths\n");
        return 1;
    }
    const auto transposition = [&](double beat)
    {
        int t = 0;
        for (const auto& [from, semitones] : keys)
            if (beat >= from)
                t = semitones;
        return t;
    };
    std::printf("{\"beats\": %.17g, \"cycles\": %d, \"steps\": [", cycles * melody.length * 0.25, cycles);
    for (int step = 0; step < cycles * melody.length; ++step)
        std::printf("%s%.17g", step == 0 ? "" : ", ", step * 0.25);
    std::printf("], \"notes\": [");
    const char* separator = "";
    std::vector<bool> done(events.size(), false);
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& on = events[i].second;
        if (!on.isNoteOn())
            continue;
        // Its note-off: the next one of its pitch.
        size_t off = i + 1;
        while (off < events.size() && (done[off] || !events[off].second.isNoteOff() ||
                                       events[off].second.getNoteNumber() != on.getNoteNumber()))
            ++off;
        if (off == events.size())
            return 1;
        done[off] = true;
        const double start = events[i].first / tavr::midiTicksPerBeat;
        std::printf("%s[%d, %d, %.17g, %.17g]", separator, on.getNoteNumber() + transposition(start),
                    on.getVelocity(), start, events[off].first / tavr::midiTicksPerBeat);
        separator = ", ";
    }
    std::printf("], \"controllers\": [");
    separator = "";
    for (const auto& [at, message] : events)
        if (message.isController())
        {
            std::printf("%s[%.17g, %d, %d, %d]", separator, at / tavr::midiTicksPerBeat, message.getChannel(),
                        message.getControllerNumber(), message.getControllerValue());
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

int givePhrase(const char* path, const tavr::Melody& melody)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VeltoProcessor processor;
    bool wasText = false;
    if (!restore(path, processor, wasText) || !processor.setMelody(melody))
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
