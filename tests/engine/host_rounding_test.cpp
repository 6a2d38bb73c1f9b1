// Playing along with hosts that round the position they report, as Ardour does: the phrase
// plays exactly its notes, on the grid, with no note ended and started again at a block start.

#include "model/initial_melody.h"
#include "support/engine_rig.h"
#include "support/host_timeline.h"

#include <gtest/gtest.h>

using velto_test::HostNote;
using velto_test::HostTimeline;

namespace
{
// Reports what the timeline says for the block about to run: the rounded beat position, the
// exact sample position and the tempo at the block's start.
class TimelinePlayHead : public juce::AudioPlayHead
{
  public:
    explicit TimelinePlayHead(const HostTimeline& t) : timeline(t) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(timeline.reportedBeat(blockStart));
        info.setBpm(timeline.tempoAt(blockStart));
        info.setTimeInSamples(blockStart);
        info.setIsPlaying(playing);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }

    const HostTimeline& timeline;
    int64_t blockStart = 0;
    bool playing = true;
};

// Rolls the timeline in blocks of `blockSize` until `total` samples have played, then stops
// for one block. Returns where the stop came.
int64_t roll(const HostTimeline& timeline, int64_t total, int blockSize, std::vector<HostNote>& played)
{
    velto_test::EngineRig rig(48000.0, 2, blockSize);
    TimelinePlayHead head(timeline);
    rig.playHead = &head;
    for (int64_t at = 0;; at += blockSize)
    {
        head.blockStart = at;
        head.playing = at < total;
        for (const auto& n : rig.block(blockSize))
            played.push_back({at + n.sample, n.note, n.velocity});
        if (!head.playing)
            return at;
    }
}

void expectThePhrase(const HostTimeline& timeline, int64_t total, int blockSize)
{
    std::vector<HostNote> played;
    const int64_t stop = roll(timeline, total, blockSize, played);
    const auto expected = timeline.expectedNoteOns(tavr::initialMelody(), stop);
    ASSERT_GT(expected.size(), 40u);
    for (const auto& problem : velto_test::comparePlayed(played, expected, timeline.resolutionSamples()))
        ADD_FAILURE() << problem;
}

constexpr double ardourTicks = 1920.0;
constexpr int64_t eightSeconds = 8 * 48000;
} // namespace

TEST(HostRounding, PositionsRoundedToTheHostsClockPlayEachNoteOnce)
{
    for (const double bpm : {120.0, 140.0})
        for (const int blockSize : {1024, 256, 997})
        {
            SCOPED_TRACE(testing::Message() << bpm << " BPM, blocks of " << blockSize);
            expectThePhrase(HostTimeline(48000.0, bpm, 0.0, ardourTicks), eightSeconds, blockSize);
        }
}

TEST(HostRounding, TempoChangeInsideABlockAndARelocationWhileRolling)
{
    for (const int blockSize : {1024, 512})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << blockSize);
        HostTimeline timeline(48000.0, 120.0, 0.0, ardourTicks);
        timeline.changeTempo(2 * 48000 + 300, 140.0);              // inside a block
        timeline.relocate(5 * 48000 / blockSize * blockSize, 2.0); // back to bar 1, beat 3
        expectThePhrase(timeline, eightSeconds, blockSize);
    }
}

TEST(HostRounding, ExactHostsStillPlayTheGrid)
{
    expectThePhrase(HostTimeline(48000.0, 145.0, 3.3), eightSeconds, 480);
}
