// The window's commands on the command line: variation, transforms, and the range they keep.

#include "compose_cli_rig.h"

#include "io/phrase_file.h"
#include "model/initial_melody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace compose_cli;

TEST_F(ComposeCli, ComposingLowersUnlockedStepsAboveTheRangeDormantOnesIncluded)
{
    Melody wide = composed(openingSettings(), 4);
    wide.scale = 0;
    wide.range = 3;
    wide.length = 16;
    for (auto& step : wide.steps)
        step.degree = 20;
    ASSERT_TRUE(tavr::savePhraseFile(wide, dir.getChildFile("wide.velto")));

    const Outcome run = compose({"--in", path("wide.velto"), "--start", "3", "--velto", path("out.velto")});
    ASSERT_EQ(run.status, 0) << run.output;
    const Melody out = readPhrase(dir.getChildFile("out.velto"));
    EXPECT_EQ(out.range, 2);
    EXPECT_EQ(out.steps[40].degree, 13);
    EXPECT_TRUE(tavr::isValid(out));
}

TEST_F(ComposeCli, VariationAndTransformsGiveWhatTheWindowsCommandsGive)
{
    const Melody mine = editedPhrase();
    ASSERT_TRUE(tavr::savePhraseFile(mine, dir.getChildFile("p.velto")));
    using T = tavr::Transform;
    struct Case
    {
        std::vector<std::string> args;
        Melody expected;
    };
    const std::vector<Case> cases{
        {{"--variation"}, varied(mine)},
        {{"--transform", "reverse"}, transformed(mine, T::reverse)},
        {{"--transform", "rotate"}, transformed(mine, T::rotate)},
        {{"--transform", "up"}, transformed(mine, T::degreeUp)},
        {{"--transform", "down"}, transformed(mine, T::degreeDown)},
        // In the order given, as the buttons would be pressed one after the other.
        {{"--transform", "rotate", "--variation"}, varied(transformed(mine, T::rotate))},
        {{"--variation", "--transform", "rotate"}, transformed(varied(mine), T::rotate)},
        {{"--transform", "rotate", "--variation", "--transform=Down", "--variation"},
         varied(transformed(varied(transformed(mine, T::rotate)), T::degreeDown))},
    };
    for (const auto& c : cases)
    {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args{"--in", path("p.velto")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--velto", path("out.velto"), "--mid", path("out.mid")});
        const Outcome run = compose(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const Melody out = readPhrase(dir.getChildFile("out.velto"));
        EXPECT_EQ(out, c.expected);
        expectMidiOf(dir.getChildFile("out.mid"), c.expected);
        EXPECT_NE(out.steps, mine.steps);
        EXPECT_EQ(out.steps[3], mine.steps[3]);
        EXPECT_EQ(out.steps[10], mine.steps[10]);
    }
    // The order tells: the same two commands the other way round give another phrase.
    EXPECT_NE(cases[5].expected, cases[6].expected);
}

TEST_F(ComposeCli, VariationOfAPhraseFileFollowsTheSeedGivenAndCountVariesTheSamePhrase)
{
    Melody mine = editedPhrase();
    mine.seed = 98;
    ASSERT_TRUE(tavr::savePhraseFile(mine, dir.getChildFile("p.velto")));

    // A seed typed into SEED, then VARIATION: the file's steps varied from the seed after it.
    Outcome run = compose({"--in", path("p.velto"), "--seed", "41", "--variation", "--velto", path("v")});
    ASSERT_EQ(run.status, 0) << run.output;
    Melody typed = mine;
    typed.seed = 41;
    const Melody fromTyped = readPhrase(dir.getChildFile("v.velto"));
    EXPECT_EQ(fromTyped.seed, 42u);
    EXPECT_EQ(fromTyped, varied(typed));

    // Three takes on the same phrase, from the seeds after 98, 99 and 100, numbered as takes:
    // named by seed, they read as "takes 99 to 101".
    dir.getChildFile("v.velto").deleteFile();
    run = compose({"--in", path("p.velto"), "--variation", "--count", "3", "--velto", path("take")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(listing().joinIntoString(" "), "p.velto take-01.velto take-02.velto take-03.velto");
    for (const uint32_t take : {1u, 2u, 3u})
    {
        Melody from = mine;
        from.seed = 97 + take;
        const juce::String name = "take-0" + juce::String(take) + ".velto";
        EXPECT_EQ(readPhrase(dir.getChildFile(name)), varied(from)) << name;
    }
    run = compose({"--in", path("p.velto"), "--variation", "--count", "100", "--velto", path("many")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(dir.getChildFile("many-001.velto").existsAsFile());
    EXPECT_TRUE(dir.getChildFile("many-100.velto").existsAsFile());

    // Without a phrase file the phrase a fresh window opens with is varied, as its first
    // VARIATION does.
    run = compose({"--variation", "--velto", path("fresh")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readPhrase(dir.getChildFile("fresh.velto")), varied(tavr::initialMelody()));
}

TEST_F(ComposeCli, CommandsAfterANarrowerRangeLowerUnlockedStepsAndStopAtLockedOnes)
{
    // As in the window: the narrower range lowers the unlocked steps, then VARIATION runs.
    Melody open = editedPhrase();
    open.steps[3].locked = false;
    ASSERT_TRUE(tavr::savePhraseFile(open, dir.getChildFile("open.velto")));
    Outcome run =
        compose({"--in", path("open.velto"), "--range", "1", "--variation", "--velto", path("out")});
    ASSERT_EQ(run.status, 0) << run.output;
    Melody narrowed = open;
    narrowed.range = 1;
    ASSERT_TRUE(tavr::lowerToRange(narrowed));
    EXPECT_EQ(readPhrase(dir.getChildFile("out.velto")), varied(narrowed));

    // A locked note above the new top: the window refuses the range, here nothing is written.
    ASSERT_TRUE(tavr::savePhraseFile(editedPhrase(), dir.getChildFile("locked.velto")));
    for (const char* command : {"--variation", "--transform=reverse"})
    {
        SCOPED_TRACE(command);
        run = compose({"--in", path("locked.velto"), "--range", "1", command, "--velto", path("no")});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("the locked steps of"), std::string::npos) << run.output;
        EXPECT_FALSE(dir.getChildFile("no.velto").exists());
    }
}
