/*
 * Plays random phrases through the sequencer in spans of 512 samples, of random sizes and of 37,
 * and requires the same events at the same absolute samples each time. playTimeline makes the
 * span-relative events of successive calls absolute, checking their range and order on the way.
 * The 512 run is then checked for pairing in delivery order, and sorted copies of the runs are
 * compared.
 */
#include "sequencer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace sequencer_rig;

namespace
{
struct Absolute
{
    int64_t sample;
    int note;
    int velocity;
    // Velocity ranks before note, so at one sample the note-offs, of velocity 0, come first:
    // {6000, 48, 0} sorts before {6000, 36, 88}.
    bool operator<(const Absolute& o) const
    {
        return std::tie(sample, velocity, note) < std::tie(o.sample, o.velocity, o.note);
    }
    bool operator==(const Absolute& o) const
    {
        return sample == o.sample && note == o.note && velocity == o.velocity;
    }
};

// Plays `total` samples from `startBeat` in spans whose sizes come from `nextSize`, then stops.
template <typename NextSize>
std::vector<Absolute> playTimeline(const tavr::Melody& m, double startBeat, double b, int64_t total,
                                   NextSize nextSize)
{
    Sequencer s;
    std::vector<Absolute> out;
    int64_t at = 0;
    // Sizes are cut to what remains, so `at` lands exactly on `total`, and the equality admits one
    // last call with playing false, which releases what still sounds. nextSize must return at
    // least 1, or the loop would not advance.
    while (at <= total)
    {
        const bool playing = at < total;
        const int n = playing ? static_cast<int>(std::min<int64_t>(nextSize(), total - at)) : 512;
        // The start is computed from the sample count, not summed span by span, so rounding does
        // not build up and each span continues the one before.
        s.process(m, startBeat + b * static_cast<double>(at), b, n, playing);
        for (int i = 0; i < s.eventCount(); ++i)
        {
            const Event& e = s.event(i);
            EXPECT_TRUE(e.sample >= 0 && e.sample < n);
            if (i > 0)
            {
                const Event& prev = s.event(i - 1);
                EXPECT_TRUE(prev.sample < e.sample ||
                            (prev.sample == e.sample && prev.velocity <= e.velocity));
            }
            out.push_back({at + e.sample, e.note, e.velocity});
        }
        if (!playing)
            break;
        at += n;
    }
    return out;
}

// Every note-on has exactly one note-off after it, and the final stop closes all; returns the
// number of note-ons.
int expectEveryNotePaired(const std::vector<Absolute>& timeline)
{
    std::map<int, bool> open;
    int noteOns = 0;
    for (const auto& e : timeline)
    {
        if (e.velocity > 0)
        {
            // A note not met before reads as closed, so a timeline that begins with a note-off
            // fails below.
            EXPECT_FALSE(open[e.note]) << "second note-on of " << e.note << " at " << e.sample;
            open[e.note] = true;
            ++noteOns;
        }
        else
        {
            EXPECT_TRUE(open[e.note]) << "unmatched note-off of " << e.note << " at " << e.sample;
            open[e.note] = false;
        }
    }
    for (const auto& [note, isOpen] : open)
        EXPECT_FALSE(isOpen) << "note " << note << " left hanging";
    return noteOns;
}

// The events before `total` in a canonical order: the final stop comes at different samples.
std::vector<Absolute> sortedBefore(std::vector<Absolute> v, int64_t total)
{
    // Also removes the releases of the stopping call, which begins at `total`.
    v.erase(std::remove_if(v.begin(), v.end(), [total](const Absolute& e) { return e.sample >= total; }),
            v.end());
    std::stable_sort(v.begin(), v.end());
    return v;
}
} // namespace

TEST(Sequencer, RandomTimelinesPairEveryNoteAndDoNotDependOnSpanSizes)
{
    std::mt19937 rng(20261220);
    int totalNoteOns = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        auto m = randomMelody(rng);
        // Ratchets make the most events; chances leave steps out of some cycles.
        if (trial % 2 == 1)
            addExpression(m, static_cast<unsigned>(trial));
        const double sampleRate =
            std::array<double, 3>{44100.0, 48000.0, 96000.0}[static_cast<size_t>(trial % 3)];
        const double bpm = std::uniform_real_distribution<double>(20.0, 400.0)(rng);
        // Beats per sample: 120 BPM at 48 kHz gives 1/24000, so two cycles of 16 steps, 8 beats,
        // take 192000 samples.
        const double b = bpm / (60.0 * sampleRate);
        const double startBeat = std::uniform_real_distribution<double>(-8.0, 64.0)(rng);
        // About two phrase cycles, at most 400000 samples.
        const auto total = static_cast<int64_t>(std::min(400000.0, 2.0 * m.length * 0.25 / b));
        SCOPED_TRACE(testing::Message() << "trial " << trial << " bpm " << bpm << " start " << startBeat);

        // A separate generator, so that drawing span sizes does not alter the phrases of later
        // trials.
        std::mt19937 sizes(static_cast<unsigned>(trial));
        const auto reference = playTimeline(m, startBeat, b, total, [] { return 512; });
        const auto random = playTimeline(
            m, startBeat, b, total, [&sizes] { return std::uniform_int_distribution<int>(1, 700)(sizes); });
        const auto small = playTimeline(m, startBeat, b, total, [] { return 37; });

        totalNoteOns += expectEveryNotePaired(reference);
        EXPECT_TRUE(sortedBefore(reference, total) == sortedBefore(random, total));
        EXPECT_TRUE(sortedBefore(reference, total) == sortedBefore(small, total));
    }
    // Without notes the comparisons above would pass on empty timelines.
    EXPECT_GT(totalNoteOns, 1000);
}
