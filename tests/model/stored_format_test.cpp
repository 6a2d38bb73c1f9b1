/*
 * Checks how a stored tree is brought to the newest format and what happens when its version is
 * out of range. A small invented history stands in for a real one, and its steps append a letter
 * to "trail", so that string records which steps ran and in what order. The last test takes the
 * refusal of newer formats through readMelody.
 */
#include "model/melody_tree.h"
#include "model/stored_format.h"

#include <gtest/gtest.h>

namespace
{
using tavr::ReadResult;

// A format whose version 2 added "a" and version 3 added "b", each after what came before.
void addA(juce::ValueTree& t)
{
    // A missing "trail" reads as an empty string, so the first step to run starts the record.
    t.setProperty("a", juce::String(t["trail"].toString() + "a"), nullptr);
    t.setProperty("trail", t["a"], nullptr);
}
void addB(juce::ValueTree& t)
{
    t.setProperty("b", juce::String(t["trail"].toString() + "b"), nullptr);
    t.setProperty("trail", t["b"], nullptr);
}
// Entry 0 leads from version 1 to 2 and entry 1 from 2 to 3, so two steps make 3 the newest
// version.
constexpr tavr::UpgradeStep steps[] = {addA, addB};
const tavr::FormatHistory history{steps, 2};
} // namespace

TEST(StoredFormat, EveryOlderVersionRunsTheStepsAfterItInOrder)
{
    const struct
    {
        int version;
        const char* trail;
    } cases[] = {{1, "ab"}, {2, "b"}, {3, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        juce::ValueTree tree("T");
        EXPECT_TRUE(tavr::upgradeToNewest(tree, c.version, history));
        EXPECT_EQ(tree["trail"].toString(), c.trail);
    }
}

TEST(StoredFormat, NewerVersionsAreRefusedNamingBothVersionsAndLeaveTheTreeAlone)
{
    juce::ValueTree tree("T");
    const ReadResult r = tavr::upgradeToNewest(tree, 4, history);
    EXPECT_EQ(r.outcome, ReadResult::Outcome::newer);
    EXPECT_EQ(r.version, 4);
    EXPECT_EQ(r.newest, 3);
    // The tree started empty, so a single upgrade step run by mistake would leave properties
    // behind.
    EXPECT_EQ(tree.getNumProperties(), 0);
    for (const int v : {0, -1})
        EXPECT_EQ(tavr::upgradeToNewest(tree, v, history).outcome, ReadResult::Outcome::damaged) << v;
}

TEST(MelodyTreeFormat, AMelodyOfANewerFormatIsRefusedAsNewerAndTheTargetStays)
{
    juce::ValueTree tree = tavr::melodyTree(tavr::Melody{});
    EXPECT_EQ(tree["version"].toString(), juce::String(tavr::melodyFormat));
    tree.setProperty("version", tavr::melodyFormat + 2, nullptr);
    tree.setProperty("extra", 1, nullptr); // whatever the newer format holds
    tavr::Melody target;
    // A value other than the default, so that a target reset by the refused read would be noticed.
    target.key = 4;
    const ReadResult r = tavr::readMelody(tree, target);
    EXPECT_EQ(r.outcome, ReadResult::Outcome::newer);
    EXPECT_EQ(r.version, tavr::melodyFormat + 2);
    EXPECT_EQ(r.newest, tavr::melodyFormat);
    EXPECT_EQ(target.key, 4);
}
