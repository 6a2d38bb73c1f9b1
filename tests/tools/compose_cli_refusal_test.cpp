// What the composer refuses: bad values, unreadable input, unwritable targets; nothing is written.

#include "compose_cli_rig.h"

#include "io/phrase_file.h"
#include "model/melody_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace compose_cli;

namespace
{
struct BadValue
{
    std::vector<std::string> args;
    std::string mentions; // the option and its valid values
};
const std::vector<BadValue> badValues{
    {{"--scale", "12"}, "--scale: \"12\" is not valid; expected 0..11"},
    {{"--scale", "Blues"}, "--scale"},
    {{"--key", "H"}, "--key: \"H\" is not valid; expected 0..11"},
    {{"--octave", "3"}, "0..2"},
    {{"--harmony", "-1"}, "0..7"},
    {{"--progression", "5"}, "0..4"},
    {{"--length", "65"}, "--length: \"65\" is not valid; expected 1..64"},
    {{"--length", "0"}, "1..64"},
    {{"--style", "4"}, "0..3"},
    {{"--range", "0"}, "1..3"},
    {{"--density", "9"}, "--density: \"9\" is not valid; expected 10..100"},
    {{"--accents", "101"}, "0..100"},
    {{"--slides", "50%"}, "0..100"},
    {{"--gate", "96"}, "10..95"},
    {{"--swing", "61"}, "0..60"},
    {{"--tempo", "39"}, "40..240"},
    {{"--tempo", "145.0"}, "40..240"},
    {{"--tempo", "+145"}, "40..240"},
    {{"--seed", "0"}, "--seed: \"0\" is not valid; expected 1..4294967295"},
    {{"--seed", "4294967296"}, "1..4294967295"},
    {{"--seed", "-1"}, "1..4294967295"},
    {{"--count", "0"}, "--count: \"0\" is not valid; expected 1..1000"},
    {{"--count", "1001"}, "1..1000"},
    {{"--cycles", "0"}, "--cycles: \"0\" is not valid; expected 1..256"},
    {{"--cycles", "257"}, "1..256"},
    {{"--start", "5"}, "--start: \"5\" is not valid; expected 1..4"},
    {{"--start", "Techno"}, "\"Goa spiral\", \"Psy acid\", \"Uplifting trance\" or \"Progressive pulse\""},
    {{"--scale", "Blues"}, "expected 0..11 or a name: \"Natural minor\", \"Major / Ionian\", \"Dorian\""},
    {{"--key", "Cb"}, "\"A#\", \"B\", \"Db\""},
    {{"--transform", "flip"},
     "--transform: \"flip\" is not valid; expected a name: \"reverse\", \"rotate\", \"up\" or \"down\""},
    {{"--transform", "2"}, "--transform: \"2\" is not valid"},
    {{"--transform"}, "--transform needs a value"},
    {{"--variation=yes"}, "--variation takes no value"},
    {{"--list=all"}, "--list takes no value"},
    {{"--seed"}, "--seed needs a value"},
    {{"--colour", "red"}, "unknown option \"--colour\""},
    {{"--mid", "out.txt"}, "--mid: \"out.txt\" is not valid; expected a file name ending in .mid"},
    {{"--velto", "out.mid"}, "--velto"},
};
} // namespace

TEST_F(ComposeCli, BadValuesExitWithStatusTwoNameTheOptionAndWriteNothing)
{
    // A good value before and after the bad one: nothing at all may be written.
    for (const auto& c : badValues)
    {
        std::vector<std::string> args{"--mid", path("a.mid"), "--seed", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--velto", path("a.velto")});
        const Outcome run = compose(args);
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
        EXPECT_TRUE(listing().isEmpty()) << listing().joinIntoString(", ");
    }

    const Outcome none = compose({"--seed", "3"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.output.find("--mid FILE and/or --velto FILE"), std::string::npos) << none.output;
}

namespace
{
// Phrase files the composer cannot take: one whose steps do not fit a narrower range, one a byte
// over the size limit, a broken one and one of a newer format. Returns the unpadded text of the
// big one and the newer format's number.
std::pair<juce::String, std::string> writeUnfitInputs(const juce::File& dir)
{
    Melody wide = composed(openingSettings(), 4);
    wide.range = 3;
    wide.steps[5].degree = 20;
    EXPECT_TRUE(tavr::savePhraseFile(wide, dir.getChildFile("wide.velto")));

    const juce::File big = dir.getChildFile("big.velto");
    juce::String plain;
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(tavr::writePhrase(composed(openingSettings(), 4), out));
        plain = out.toString();
        const juce::String text = plain.replace(
            "<MELODY",
            juce::String::repeatedString(" ", 65537 - static_cast<int>(plain.length())) + "<MELODY");
        EXPECT_TRUE(big.replaceWithText(text, false, false, nullptr));
        EXPECT_EQ(big.getSize(), 65537);
    }
    EXPECT_TRUE(dir.getChildFile("broken.velto").replaceWithText("<MELODY version=\"1\""));
    // Saved by a later VELTO, in a format after this build's.
    const juce::String current = "version=\"" + juce::String(tavr::melodyFormat) + "\"";
    const std::string later = std::to_string(tavr::melodyFormat + 1);
    EXPECT_TRUE(dir.getChildFile("newer.velto")
                    .replaceWithText(plain.replace(current, juce::String("version=\"") + later + "\"")));

    return {plain, later};
}
} // namespace

TEST_F(ComposeCli, UnreadableOrUnfittingPhraseInputWritesNothingAndKeepsExistingFiles)
{
    const juce::File existing = dir.getChildFile("out.mid");
    ASSERT_TRUE(existing.replaceWithText("keep me"));

    const auto [plain, later] = writeUnfitInputs(dir);
    ASSERT_FALSE(HasFailure()) << "the inputs were not written";
    const juce::File big = dir.getChildFile("big.velto");

    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string mentions;
    };
    const std::vector<Case> cases{
        {{"--in", path("missing.velto")}, 1, "--in: cannot read"},
        {{"--in", path("broken.velto")}, 1, "--in: cannot read"},
        {{"--in", path("big.velto")}, 1, "larger than 65536 bytes"},
        {{"--in", path("newer.velto")},
         2,
         "This phrase was saved by a newer VELTO (format " + later + "); this version reads up to format " +
             std::to_string(tavr::melodyFormat) + "."},
        {{"--in", path("wide.velto"), "--range", "2"},
         2,
         "do not fit the --scale or --range given; add --seed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--mid", path("out.mid"), "--velto", path("out.velto")});
        const Outcome run = compose(args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
        EXPECT_EQ(existing.loadFileAsString(), "keep me");
        EXPECT_FALSE(dir.getChildFile("out.velto").exists());
    }

    // The same phrase without the padding is read: the limit is by size alone.
    ASSERT_TRUE(big.replaceWithText(plain, false, false, nullptr));
    EXPECT_EQ(compose({"--in", path("big.velto"), "--velto", path("out.velto")}).status, 0);
}

TEST_F(ComposeCli, AFailingBatchWritesNoFileAndAFolderIsNeverReplaced)
{
    // A full folder where the second of three files would go: none of the three is written.
    const juce::File inTheWay = dir.getChildFile("x-6.mid");
    ASSERT_TRUE(inTheWay.createDirectory());
    ASSERT_TRUE(inTheWay.getChildFile("inside.txt").replaceWithText("keep"));
    ASSERT_TRUE(dir.getChildFile("x-5.mid").replaceWithText("old"));
    Outcome run = compose({"--count", "3", "--seed", "5", "--mid", path("x")});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("x-6.mid\" is a folder; nothing written"), std::string::npos) << run.output;
    EXPECT_EQ(dir.getChildFile("x-5.mid").loadFileAsString(), "old");
    EXPECT_EQ(listing().joinIntoString(" "), "x-5.mid x-6.mid x-6.mid/inside.txt");

    // An empty folder is refused all the same and stays.
    const juce::File empty = dir.getChildFile("d.mid");
    ASSERT_TRUE(empty.createDirectory());
    run = compose({"--mid", path("d.mid"), "--velto", path("d.velto")});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("d.mid\" is a folder"), std::string::npos) << run.output;
    EXPECT_TRUE(empty.isDirectory());
    EXPECT_FALSE(dir.getChildFile("d.velto").exists());
}

// Regression: a missing folder said only "cannot write ...; nothing written", and a folder given
// as --mid silently became a file beside it.
TEST_F(ComposeCli, AMissingFolderOrAFolderAsTheFileIsNamedAsTheCause)
{
    ASSERT_TRUE(dir.getChildFile("pack").createDirectory());
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--mid", path("none/amin")},
         "--mid: the folder \"" + path("none") + "\" does not exist; create it first"},
        {{"--count", "4", "--velto", path("none/amin")},
         "--velto: the folder \"" + path("none") + "\" does not exist"},
        {{"--mid", path("pack")},
         "--mid: \"" + path("pack") + "\" is a folder; name a file in it, such as \"" + path("pack") +
             "/phrase.mid\""},
        {{"--velto", path("pack"), "--mid", path("pack/ok")},
         "--velto: \"" + path("pack") + "\" is a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[1]);
        const Outcome run = compose(c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("nothing written"), std::string::npos) << run.output;
        EXPECT_EQ(listing().joinIntoString(" "), "pack");
    }
}

TEST_F(ComposeCli, AnUnknownOptionGetsTheOneItMostLikelyMeant)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--sed", "; did you mean --seed?"},
        {"--temp", "; did you mean --tempo?"},
        {"--bmp", "; did you mean --bpm?"},
        {"--sclae", "; did you mean --scale?"},
        {"--varation", "; did you mean --variation?"},
        {"--colour", " (see --help)"}, // nothing near enough
    };
    for (const auto& [typed, answer] : cases)
    {
        SCOPED_TRACE(typed);
        const Outcome run = compose({typed, "1", "--velto", path("u")});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("unknown option \"" + typed + "\"" + answer), std::string::npos)
            << run.output;
        EXPECT_TRUE(listing().isEmpty()) << listing().joinIntoString(", ");
    }
}
