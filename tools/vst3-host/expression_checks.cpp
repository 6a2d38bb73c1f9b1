/*
 * Renders phrases in the hosted plug-in and compares the MIDI it sends, event by event, with the
 * sequence the exporter builds from the same melody. Both sides are brought to one form, tuples
 * that start with a sample position, with file ticks multiplied by 25. The odd-length check and
 * the controller check also compare against positions worked out here from the step grid, so an
 * error shared by playback and export would still show.
 */
#include "expression_checks.h"

#include "state_checks.h"
#include "support/test_melodies.h"

#include "io/midi_export.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace velto_host
{
namespace
{
// At 120 BPM and 48 kHz a MIDI tick is exactly 25 samples, and a step 6000.
constexpr int samplesPerTick = 25;
constexpr int samplesPerStep = 6000;

using Notes = std::vector<std::tuple<juce::int64, int, int>>; // sample, note, velocity (0: note-off)
} // namespace

namespace
{
// The phrase given to a fresh instance as a host restores a project, played on a rolling host
// for `cycles` cycles, against what its exported MIDI file holds for them. Returns the notes
// played.
Notes playAgainstExport(const juce::File& bundle, const tavr::Melody& melody, int cycles, CheckLog& log)
{
    juce::String error;
    auto plugin = loadBundle(bundle, 48000.0, 512, error);
    if (!log.expect(plugin.instance != nullptr, "the bundle loads " + error))
        return {};
    if (!log.expect(giveMelody(*plugin.instance, melody),
                    "the instance takes the phrase from a project's state"))
        return {};

    // The cast comes first so that the product is formed in 64 bits. Three cycles of 13 steps give
    // 3 * 13 * 6000 = 234000 samples.
    const juce::int64 total = static_cast<juce::int64>(cycles) * melody.length * samplesPerStep;
    // Up to the end of the last cycle: its note-offs there, none of the next cycle's note-ons.
    const auto inCycles = [total](juce::int64 sample, bool on)
    { return on ? sample < total : sample <= total; };
    Notes played;
    // The division rounds down, so the two extra blocks carry the render past the end, where the
    // last note-offs fall. For 234000 samples that is 457 + 2 = 459 blocks, or 235008 samples.
    // What the next cycle starts in that surplus is dropped by inCycles.
    renderBlocks(*plugin.instance, static_cast<int>(total / 512) + 2,
                 [&](juce::int64 sample, const juce::MidiMessage& m)
                 {
                     // Note-offs are stored with velocity 0 whatever release velocity they carry,
                     // so that field also tells on from off.
                     if (m.isNoteOnOrOff() && inCycles(sample, m.isNoteOn()))
                         played.emplace_back(sample, m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0);
                 });
    plugin.instance.reset();

    Notes exported;
    // Time stamps here are in ticks: tick 960, one beat, becomes sample 24000.
    for (const auto* e : tavr::melodySequence(melody, cycles))
        if (e->message.isNoteOnOrOff())
            exported.emplace_back(juce::roundToInt(e->message.getTimeStamp()) * samplesPerTick,
                                  e->message.getNoteNumber(),
                                  e->message.isNoteOn() ? e->message.getVelocity() : 0);

    // Orders by sample, then velocity, then note. Note-offs come before note-ons at the same
    // sample, and the notes of a chord get a fixed order, so the two lists may differ in the order
    // of simultaneous events and still compare equal.
    const auto byTime = [](const auto& a, const auto& b)
    {
        return std::make_tuple(std::get<0>(a), std::get<2>(a), std::get<1>(a)) <
               std::make_tuple(std::get<0>(b), std::get<2>(b), std::get<1>(b));
    };
    std::sort(played.begin(), played.end(), byTime);
    std::sort(exported.begin(), exported.end(), byTime);
    log.expectEqual(static_cast<int>(played.size()), static_cast<int>(exported.size()),
                    "note events of " + juce::String(cycles) + " cycles against the exported file's");
    // Stops at the end of the shorter list. When one list is merely the beginning of the other, no
    // differing pair exists, the text stays empty and the count check above tells the story.
    const auto differ = std::mismatch(played.begin(), played.end(), exported.begin(), exported.end());
    juce::String where;
    if (differ.first != played.end() && differ.second != exported.end())
        where = ": first difference at sample " + juce::String(std::get<0>(*differ.first)) +
                " (played note " + juce::String(std::get<1>(*differ.first)) + " velocity " +
                juce::String(std::get<2>(*differ.first)) + ", file note " +
                juce::String(std::get<1>(*differ.second)) + " velocity " +
                juce::String(std::get<2>(*differ.second)) + " at " +
                juce::String(std::get<0>(*differ.second)) + ")";
    log.expect(played == exported, "the VST3 build plays what the exported file holds" + where);
    return played;
}
} // namespace

void checkExpression(const juce::File& bundle, CheckLog& log)
{
    playAgainstExport(bundle, test_melodies::everyField(), 8, log);
}

void checkOddLength(const juce::File& bundle, CheckLog& log)
{
    tavr::Melody melody = test_melodies::climbingSixteen();
    melody.length = 13;
    melody.swing = 40;            // odd steps 0.1 beat late: 2400 samples, 96 ticks
    melody.steps[12].ratchet = 2; // two hits in the unswung last step, the second 0.125 beat in
    constexpr int cycles = 3;
    const Notes played = playAgainstExport(bundle, melody, cycles, log);

    // One note a step, step 0 of every cycle on the grid at 3.25 beats: 78000 samples.
    std::vector<juce::int64> onsets, grid;
    for (const auto& [sample, note, velocity] : played)
        if (velocity > 0)
            onsets.push_back(sample);
    // A cycle is 13 * 6000 = 78000 samples. Swing goes by the step's number within its cycle, so
    // step 1 of cycle 1 is due at 78000 + 6000 + 2400 = 86400, while the even step 12 and the step
    // 0 after it both stay on the grid.
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        for (int step = 0; step < melody.length; ++step)
            grid.push_back(78000 * cycle + samplesPerStep * step + (step % 2 == 1 ? 2400 : 0));
        // The ratchet's second hit, half a step after the first: 72000 + 3000 = 75000 in cycle 0,
        // before the next cycle starts at 78000.
        grid.push_back(78000 * cycle + samplesPerStep * 12 + 3000);
    }
    std::sort(grid.begin(), grid.end());
    log.expect(onsets == grid,
               "13 steps a cycle, each cycle 3.25 beats after the one before, odd steps swung, "
               "the last step's hits within the step");

    // A step is 240 ticks, so a cycle is 13 * 240 = 3120 and the end-of-track event belongs at
    // 9360, wherever the last note ends.
    const auto file = tavr::melodySequence(melody, cycles);
    const auto* last = file.getEventPointer(file.getNumEvents() - 1);
    log.expect(last->message.isEndOfTrackMetaEvent() &&
                   juce::roundToInt(last->message.getTimeStamp()) == cycles * 3120,
               "the exported file ends after three cycles of 13 steps");
}

void checkControllers(const juce::File& bundle, CheckLog& log)
{
    juce::String error;
    auto plugin = loadBundle(bundle, 48000.0, 512, error);
    if (!log.expect(plugin.instance != nullptr, "the bundle loads " + error))
        return;
    tavr::Melody melody = test_melodies::everyField();
    melody.ccNumber = 74;
    // Gives every third step its own value, 127, 103, 79 and so on down to 7 at step 15, so a
    // value sent at the wrong step cannot pass for the right one.
    for (int i = 0; i < melody.length; i += 3)
        melody.steps[static_cast<size_t>(i)].cc = 127 - 8 * i;
    if (!log.expect(giveMelody(*plugin.instance, melody),
                    "the instance takes the phrase from a project's state"))
        return;

    using Sent = std::vector<std::tuple<juce::int64, int, int>>; // sample, controller, value
    constexpr int cycles = 4;
    const juce::int64 total = static_cast<juce::int64>(cycles) * melody.length * samplesPerStep;
    Sent played;
    renderBlocks(*plugin.instance, static_cast<int>(total / 512) + 2,
                 [&](juce::int64 sample, const juce::MidiMessage& m)
                 {
                     // The bound is strict because a value at sample `total` already belongs to
                     // step 0 of the next cycle.
                     if (m.isController() && sample < total)
                     {
                         log.expectEqual(m.getChannel(), 1, "the channel of a controller value");
                         played.emplace_back(sample, m.getControllerNumber(), m.getControllerValue());
                     }
                 });
    Sent expected;
    // A negative result means the step sends nothing in that cycle. Onsets are taken on the plain
    // grid without swing: with 16 steps, step 3 of cycle 1 is due at (16 + 3) * 6000 = 114000.
    for (int k = 0; k < cycles; ++k)
        for (int i = 0; i < melody.length; ++i)
            if (const int value = tavr::cycleStepController(melody, k, i); value >= 0)
                expected.emplace_back((static_cast<juce::int64>(k) * melody.length + i) * samplesPerStep, 74,
                                      value);
    // Unlike the notes, these lists are not sorted before they are compared, so the order of the
    // values counts too.
    Sent exported;
    for (const auto* e : tavr::melodySequence(melody, cycles))
        if (e->message.isController())
            exported.emplace_back(juce::roundToInt(e->message.getTimeStamp()) * samplesPerTick,
                                  e->message.getControllerNumber(), e->message.getControllerValue());

    // Steps 0, 3, 6, 12 and 15 hold values (9 is a rest), each with a chance below 100.
    log.expect(!expected.empty() && expected.size() < static_cast<size_t>(cycles * 5),
               "some steps with values are left out of a cycle by their chance");
    log.expectEqual(static_cast<int>(played.size()), static_cast<int>(expected.size()),
                    "controller values sent in four cycles");
    log.expect(played == expected, "the VST3 build sends exactly the steps' values at their onsets");
    log.expect(exported == expected, "the exported file holds the same controller values");
    plugin.instance.reset();
}

} // namespace velto_host
