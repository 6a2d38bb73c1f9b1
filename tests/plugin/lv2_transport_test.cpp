#include "support/processor_rig.h"
#include "support/rolling_host.h"

#include <gtest/gtest.h>

#include <memory>

using velto_test::Rig;
using velto_test::rollingHost;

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
} // namespace

TEST(Lv2Transport, Lv2BuildFollowsARollingHostBetweenItsPositionReports)
{
    constexpr int blocks = 800; // 8.5 s, over two phrases of the initial melody
    const auto reference = rollingHost(*rigAs(juce::AudioProcessor::wrapperType_VST3), blocks, false);
    ASSERT_GT(reference.size(), 80u);

    auto lv2 = rigAs(juce::AudioProcessor::wrapperType_LV2);
    EXPECT_EQ(rollingHost(*lv2, blocks, true), reference);
    EXPECT_TRUE(lv2->status().dawSync());
    EXPECT_TRUE(lv2->status().playing());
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
        EXPECT_FALSE(rig->status().dawSync()); // no position: no host to follow
    }
}

TEST(Lv2Transport, Lv2BuildStopsWithTheHostAndForgetsItOnPrepare)
{
    auto rig = rigAs(juce::AudioProcessor::wrapperType_LV2);
    rollingHost(*rig, 20, true);
    ASSERT_TRUE(rig->status().playing());

    // The host stops: one report, then silence; the kept position does not roll on.
    rig->head.isPlaying = false;
    rig->head.reportsPosition = true;
    rig->block(512);
    rig->head.reportsPosition = false;
    for (int b = 0; b < 20; ++b)
    {
        for (const auto& n : rig->block(512))
            EXPECT_EQ(n.velocity, 0) << n; // nothing but releases
        EXPECT_FALSE(rig->status().playing());
    }

    rig->processor.prepareToPlay(48000.0, 2048);
    rig->block(512);
    EXPECT_FALSE(rig->status().dawSync());
}
