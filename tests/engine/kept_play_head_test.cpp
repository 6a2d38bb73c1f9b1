#include "engine/kept_play_head.h"
#include "support/engine_rig.h"
#include "support/rolling_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using Position = juce::AudioPlayHead::PositionInfo;

namespace
{
// Reports what the test puts in for one block, as the LV2 wrapper does.
struct WrapperPlayHead final : juce::AudioPlayHead
{
    juce::Optional<Position> report;
    juce::Optional<Position> getPosition() const override { return report; }
};

Position hostAt(double ppq, double bpm, bool playing, juce::int64 samples = 0)
{
    Position p;
    p.setPpqPosition(ppq);
    p.setBpm(bpm);
    p.setIsPlaying(playing);
    p.setTimeInSamples(samples);
    p.setTimeInSeconds(static_cast<double>(samples) / 48000.0);
    return p;
}

struct Block
{
    std::optional<Position> report; // a time:Position event in this block
    int samples;
    std::optional<double> ppq; // expected; nullopt: no position at all
    bool playing;
};

void play(const std::vector<Block>& blocks)
{
    velto::KeptPlayHead kept;
    WrapperPlayHead wrapper;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        SCOPED_TRACE("block " + std::to_string(i));
        const Block& b = blocks[i];
        wrapper.report = b.report ? juce::Optional<Position>(*b.report) : juce::nullopt;
        juce::AudioPlayHead* head = kept.forBlock(&wrapper, b.samples, 48000.0);
        ASSERT_EQ(head, &kept);
        const auto pos = head->getPosition();
        ASSERT_EQ(pos.hasValue(), b.ppq.has_value());
        if (!pos)
            continue;
        EXPECT_NEAR(*pos->getPpqPosition(), *b.ppq, 1e-9);
        EXPECT_EQ(pos->getIsPlaying(), b.playing);
    }
}

// At 120 BPM and 48 kHz one beat is 24000 samples.
constexpr double beatsPer480 = 480.0 / 24000.0;
} // namespace

TEST(KeptPlayHead, RollingHostPositionAdvancesByEveryBlockUntilTheNextReport)
{
    play({
        {std::nullopt, 480, std::nullopt, false},           // nothing reported yet: no host
        {hostAt(8.0, 120.0, true), 480, 8.0, true},         // transport starts at beat 8
        {std::nullopt, 480, 8.0 + beatsPer480, true},       // the wrapper says nothing
        {std::nullopt, 240, 8.0 + 2 * beatsPer480, true},   // block sizes may vary
        {std::nullopt, 480, 8.0 + 2.5 * beatsPer480, true}, //
        {hostAt(32.0, 120.0, true), 480, 32.0, true},       // relocation while rolling
        {std::nullopt, 480, 32.0 + beatsPer480, true},      //
        {hostAt(40.0, 120.0, false), 480, 40.0, false},     // stop: the position stays
        {std::nullopt, 480, 40.0, false},                   //
        {std::nullopt, 480, 40.0, false},                   //
        {hostAt(40.0, 150.0, true), 480, 40.0, true},       // restart at another tempo
        {std::nullopt, 480, 40.0 + 480.0 / 19200.0, true},  // 150 BPM: a beat is 19200 samples
    });
}

TEST(KeptPlayHead, PositionOverALongRunDoesNotDriftAndKeepsSampleTime)
{
    velto::KeptPlayHead kept;
    WrapperPlayHead wrapper;
    wrapper.report = hostAt(0.0, 145.0, true, 96000);
    kept.forBlock(&wrapper, 64, 48000.0);
    wrapper.report = juce::nullopt;
    const int blocks = 48000 * 60 * 10 / 64; // ten minutes of 64-sample blocks
    for (int i = 1; i < blocks; ++i)
        kept.forBlock(&wrapper, 64, 48000.0);
    const auto pos = kept.forBlock(&wrapper, 64, 48000.0)->getPosition();
    ASSERT_TRUE(pos.hasValue());
    EXPECT_NEAR(*pos->getPpqPosition(), 145.0 * 10.0, 1e-9); // 145 BPM for ten minutes
    EXPECT_EQ(*pos->getTimeInSamples(), 96000 + 48000LL * 600);
    EXPECT_NEAR(*pos->getTimeInSeconds(), 2.0 + 600.0, 1e-9);
}

TEST(KeptPlayHead, ReportWithoutTempoIsPassedOnUnadvancedAndResetForgetsTheHost)
{
    Position noTempo;
    noTempo.setPpqPosition(4.0);
    noTempo.setIsPlaying(true);
    play({
        {noTempo, 480, 4.0, true}, {std::nullopt, 480, 4.0, true}, // no tempo, no way to move on
    });

    velto::KeptPlayHead kept;
    WrapperPlayHead wrapper;
    wrapper.report = hostAt(8.0, 120.0, true);
    kept.forBlock(&wrapper, 480, 48000.0);
    kept.reset();
    wrapper.report = juce::nullopt;
    EXPECT_FALSE(kept.forBlock(&wrapper, 480, 48000.0)->getPosition().hasValue());
    EXPECT_FALSE(kept.forBlock(nullptr, 480, 48000.0)->getPosition().hasValue());
}

TEST(KeptPlayHead, EngineKeepingTheHostPositionPlaysSparseReportsLikeFullOnes)
{
    // Blocks of 512 over 8.5 s, two phrases of the initial melody, as the LV2 build runs.
    velto_test::EngineRig full;
    const auto reference = velto_test::rollingHost(full, 800, false);
    ASSERT_GT(reference.size(), 80u);

    velto_test::EngineRig kept;
    kept.keepsHostPosition = true;
    EXPECT_EQ(velto_test::rollingHost(kept, 800, true), reference);
    EXPECT_TRUE(kept.engine.status().dawSync());

    // Without it a host that does not report is no host; prepare forgets the kept report.
    velto_test::EngineRig plain;
    EXPECT_NE(velto_test::rollingHost(plain, 800, true), reference);
    EXPECT_FALSE(plain.engine.status().dawSync());
    kept.engine.prepare(48000.0);
    kept.block(512);
    EXPECT_FALSE(kept.engine.status().dawSync());
}
