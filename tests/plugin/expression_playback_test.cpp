// A phrase that uses every step field plays, through the whole processor following a host, exactly
// the notes its exported file holds for the same cycles, and the same take every time.

#include "io/midi_export.h"
#include "support/processor_rig.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <tuple>

namespace
{
// At 120 BPM and 48 kHz one MIDI tick is exactly 25 samples.
constexpr int samplesPerTick = 25;

struct TickEvent
{
    int64_t tick;
    int note;
    int velocity; // 0 for a note-off
    bool operator<(const TickEvent& o) const
    {
        return std::tie(tick, velocity, note) < std::tie(o.tick, o.velocity, o.note);
    }
    bool operator==(const TickEvent& o) const
    {
        return tick == o.tick && note == o.note && velocity == o.velocity;
    }
};

// The processor following a host that plays from beat 0 for `cycles` cycles, then stops, in
// blocks whose sizes come from nextBlock.
std::vector<TickEvent> played(const tavr::Melody& m, int cycles, const std::function<int()>& nextBlock)
{
    velto_test::Rig rig(48000.0, 2, 4096);
    EXPECT_TRUE(rig.processor.session().restore(m));
    rig.head.bpm = 120.0;
    rig.head.isPlaying = true;
    const int64_t total = static_cast<int64_t>(cycles) * m.length * 6000; // 0.25 beat = 6000 samples
    std::vector<TickEvent> out;
    int64_t at = 0;
    while (true)
    {
        const bool playing = at < total;
        rig.head.isPlaying = playing;
        rig.head.ppq = static_cast<double>(at) / 24000.0;
        const int n = playing ? static_cast<int>(std::min<int64_t>(nextBlock(), total - at)) : 512;
        for (const auto& e : rig.block(n))
        {
            const int64_t sample = at + e.sample;
            EXPECT_EQ(sample % samplesPerTick, 0) << "an event between ticks, sample " << sample;
            out.push_back({sample / samplesPerTick, e.note, e.velocity});
        }
        if (!playing)
            break;
        at += n;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<TickEvent> exported(const tavr::Melody& m, int cycles)
{
    std::vector<TickEvent> out;
    for (const auto* e : tavr::melodySequence(m, cycles))
    {
        const auto& msg = e->message;
        if (msg.isNoteOnOrOff())
            out.push_back({static_cast<int64_t>(std::llround(msg.getTimeStamp())), msg.getNoteNumber(),
                           msg.isNoteOn() ? msg.getVelocity() : 0});
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(ExpressionPlayback, TwoRendersOf256CyclesAreTheSameTakeAndEqualTheExport)
{
    const tavr::Melody m = test_melodies::everyField();
    ASSERT_TRUE(tavr::isValid(m));
    constexpr int cycles = 256;
    const auto first = played(m, cycles, [] { return 512; });
    std::mt19937 rng(17);
    const auto second =
        played(m, cycles, [&rng] { return std::uniform_int_distribution<int>(1, 4096)(rng); });
    EXPECT_TRUE(first == second) << "a render in other block sizes plays another take";
    const auto file = exported(m, cycles);
    ASSERT_EQ(first.size(), file.size());
    EXPECT_TRUE(first == file) << "playback and export differ";

    // Each step's first hit lies on its own onset tick: count the cycles in which it sounds.
    double worst = 0.0;
    for (int i = 0; i < m.length; ++i)
    {
        const auto& s = m.steps[static_cast<size_t>(i)];
        if (s.rest)
            continue;
        int heard = 0;
        for (int k = 0; k < cycles; ++k)
        {
            const int64_t onset = (static_cast<int64_t>(k) * m.length + i) * 240;
            heard += std::any_of(first.begin(), first.end(),
                                 [onset](const TickEvent& e) { return e.tick == onset && e.velocity > 0; })
                         ? 1
                         : 0;
        }
        const double percent = 100.0 * heard / cycles;
        EXPECT_NEAR(percent, s.chance, 12.0) << "step " << i;
        worst = std::max(worst, std::abs(percent - s.chance));
    }
    std::cout << "largest distance of a step's share of cycles from its chance: " << worst << " points\n";
}

TEST(ExpressionPlayback, EveryExportedCycleCountEqualsThePlaybackOfThoseCycles)
{
    const tavr::Melody m = test_melodies::everyField();
    for (const int cycles : {1, 2, 4, 8})
        EXPECT_TRUE(played(m, cycles, [] { return 700; }) == exported(m, cycles)) << cycles << " cycles";
}

namespace
{
struct Controller
{
    int64_t tick;
    int number, value;
    bool operator==(const Controller& o) const
    {
        return tick == o.tick && number == o.number && value == o.value;
    }
};

// A controller as itself, a note-on as number -1 with its pitch; nothing else is kept.
void keep(const juce::MidiMessage& msg, int64_t tick, std::vector<Controller>& out)
{
    if (msg.isController())
    {
        EXPECT_EQ(msg.getChannel(), 1);
        out.push_back({tick, msg.getControllerNumber(), msg.getControllerValue()});
    }
    else if (msg.isNoteOn())
        out.push_back({tick, -1, msg.getNoteNumber()});
}

// Every controller and note-on of the processor's output in order while it plays `cycles`
// cycles from beat 0.
std::vector<Controller> playedMessages(const tavr::Melody& m, int cycles, int blockSize)
{
    velto_test::Rig rig(48000.0, 2, 4096);
    EXPECT_TRUE(rig.processor.session().restore(m));
    rig.head.bpm = 120.0;
    rig.head.isPlaying = true;
    const int64_t total = static_cast<int64_t>(cycles) * m.length * 6000;
    std::vector<Controller> out;
    for (int64_t at = 0; at < total; at += blockSize)
    {
        rig.head.ppq = static_cast<double>(at) / 24000.0;
        rig.block(static_cast<int>(std::min<int64_t>(blockSize, total - at)));
        for (const auto meta : rig.midi)
            keep(meta.getMessage(), (at + meta.samplePosition) / samplesPerTick, out);
    }
    return out;
}

std::vector<Controller> exportedMessages(const tavr::Melody& m, int cycles)
{
    std::vector<Controller> out;
    for (const auto* e : tavr::melodySequence(m, cycles))
        keep(e->message, static_cast<int64_t>(std::llround(e->message.getTimeStamp())), out);
    return out;
}
} // namespace

TEST(ExpressionPlayback, ControllerValuesArePlayedAndExportedAtTheSameStepsBeforeTheirNotes)
{
    tavr::Melody m = test_melodies::everyField();
    m.ccNumber = 11;
    for (int i = 0; i < m.length; i += 2)
        m.steps[static_cast<size_t>(i)].cc = 8 * i;
    ASSERT_TRUE(tavr::isValid(m));
    for (const int cycles : {1, 8})
    {
        const auto played = playedMessages(m, cycles, 700);
        const auto file = exportedMessages(m, cycles);
        EXPECT_TRUE(played == file) << cycles << " cycles: playback and export differ";
        // Exactly the steps with a value that play in a cycle send it, once, at their onset tick.
        std::vector<Controller> expected;
        for (int k = 0; k < cycles; ++k)
            for (int i = 0; i < m.length; ++i)
                if (const int value = tavr::cycleStepController(m, k, i); value >= 0)
                    expected.push_back({(static_cast<int64_t>(k) * m.length + i) * 240, 11, value});
        std::vector<Controller> sent;
        std::copy_if(played.begin(), played.end(), std::back_inserter(sent),
                     [](const Controller& c) { return c.number >= 0; });
        EXPECT_TRUE(sent == expected)
            << cycles << " cycles: " << sent.size() << " sent, " << expected.size() << " expected";
    }
}
