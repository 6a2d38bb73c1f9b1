#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using velto_test::MidiNote;
using velto_test::Rig;

namespace
{
// Builds the processor as the given wrapper would (its wrapperType is fixed at construction).
std::unique_ptr<Rig> rigAs(juce::AudioProcessor::WrapperType type)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(type);
    auto rig = std::make_unique<Rig>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(rig->processor.wrapperType, type);
    return rig;
}

// Plays `blocks` blocks of 512 samples at 120 BPM with the host rolling from beat 3. With
// sparseReports the host reports its position in the first block only, as LV2 hosts do while
// the transport runs on unchanged.
std::vector<MidiNote> rollingHost(Rig& rig, int blocks, bool sparseReports)
{
    constexpr int blockSize = 512;
    std::vector<MidiNote> all;
    rig.head.isPlaying = true;
    rig.head.bpm = 120.0;
    for (int b = 0; b < blocks; ++b)
    {
        rig.head.reportsPosition = b == 0 || !sparseReports;
        rig.head.ppq = 3.0 + b * blockSize * 120.0 / (60.0 * 48000.0);
        const auto notes = rig.block(blockSize, b * blockSize);
        all.insert(all.end(), notes.begin(), notes.end());
    }
    return all;
}
} // namespace

TEST(Lv2Transport, Lv2BuildFollowsARollingHostBetweenItsPositionReports)
{
    constexpr int blocks = 800; // 8.5 s, over two phrases of the initial melody
    const auto reference = rollingHost(*rigAs(juce::AudioProcessor::wrapperType_VST3), blocks, false);
    ASSERT_GT(reference.size(), 80u);

    auto lv2 = rigAs(juce::AudioProcessor::wrapperType_LV2);
    EXPECT_EQ(rollingHost(*lv2, blocks, true), reference);
    EXPECT_TRUE(lv2->processor.dawSync.load());
    EXPECT_TRUE(lv2->processor.playing.load());
}

TEST(Lv2Transport, OtherBuildsDoNotInventAPositionTheHostDidNotReport)
{
    constexpr int blocks = 800;
    for (const auto type :
         {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone})
    {
        SCOPED_TRACE(static_cast<int>(type));
        const auto reference = rollingHost(*rigAs(type), blocks, false);
        auto rig = rigAs(type);
        const auto sparse = rollingHost(*rig, blocks, true);
        EXPECT_NE(sparse, reference);
        EXPECT_FALSE(rig->processor.dawSync.load()); // no position: no host to follow
    }
}

TEST(Lv2Transport, Lv2BuildStopsWithTheHostAndForgetsItOnPrepare)
{
    auto rig = rigAs(juce::AudioProcessor::wrapperType_LV2);
    rollingHost(*rig, 20, true);
    ASSERT_TRUE(rig->processor.playing.load());

    // The host stops: one report, then silence; the kept position does not roll on.
    rig->head.isPlaying = false;
    rig->head.reportsPosition = true;
    rig->block(512);
    rig->head.reportsPosition = false;
    for (int b = 0; b < 20; ++b)
    {
        for (const auto& n : rig->block(512))
            EXPECT_EQ(n.velocity, 0) << n; // nothing but releases
        EXPECT_FALSE(rig->processor.playing.load());
    }

    rig->processor.prepareToPlay(48000.0, 2048);
    rig->block(512);
    EXPECT_FALSE(rig->processor.dawSync.load());
}
