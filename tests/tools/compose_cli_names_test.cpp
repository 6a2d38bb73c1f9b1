// The names the options take, the help and the list of names.

#include "compose_cli_rig.h"

#include "model/compose.h"
#include "model/tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace compose_cli;

TEST_F(ComposeCli, HelpListsEveryOptionWithItsValidValues)
{
    const Outcome run = compose({"--help"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> expected{"--in FILE",
                                            "--start ID",
                                            "--seed N",
                                            "1..4294967295",
                                            "--count N",
                                            "1..1000",
                                            "--key 0..11",
                                            "--octave 0..2",
                                            "--scale 0..11",
                                            "--harmony 0..7",
                                            "--progression 0..4",
                                            "--length 1..64",
                                            "--bars 1, 2 or 4",
                                            "--style 0..3",
                                            "--range 1..3",
                                            "--density 10..100",
                                            "--accents 0..100",
                                            "--slides 0..100",
                                            "--gate 10..95",
                                            "--swing 0..60",
                                            "--tempo 40..240",
                                            "--mid FILE",
                                            "--velto FILE",
                                            "--help",
                                            "--list",
                                            "--variation",
                                            "--transform NAME",
                                            "reverse, rotate, up or down",
                                            "in the order given",
                                            "padded with",
                                            "the start of any word of a name",
                                            "--scale \"phrygian d\" is \"Phrygian dominant\"",
                                            "Exit status"};
    for (const auto& text : expected)
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    for (const auto& scale : tavr::melodyScales)
        EXPECT_NE(run.output.find(scale.name), std::string::npos) << scale.name;
    for (const auto* name : tavr::harmonyNames)
        EXPECT_NE(run.output.find(name), std::string::npos) << name;
    for (const auto* name : tavr::progressionNames)
        EXPECT_NE(run.output.find(name), std::string::npos) << name;
    for (const auto* name : tavr::contourNames)
        EXPECT_NE(run.output.find(name), std::string::npos) << name;
    for (const auto& p : tavr::startingPoints)
        EXPECT_NE(run.output.find(p.name), std::string::npos) << p.name;
    EXPECT_TRUE(listing().isEmpty());
}

TEST_F(ComposeCli, NamesAreMatchedInAnyCaseAndByTheStartOfAnyWord)
{
    struct Case
    {
        const char* option;
        const char* typed;
        int32_t Melody::*field;
        int32_t value;
    };
    const std::vector<Case> cases{
        {"--scale", "phrygian d", &Melody::scale, 9},
        {"--scale", "PHRYGIAN", &Melody::scale, 3}, // a whole name, though "Phrygian dominant" starts so
        {"--scale", "ionian", &Melody::scale, 1},
        {"--scale", "harm", &Melody::scale, 7},
        {"--scale", "Minor P", &Melody::scale, 10},
        {"--key", "db", &Melody::key, 1},
        {"--key", "f#", &Melody::key, 6},
        {"--octave", "c4", &Melody::octave, 2},
        {"--harmony", "sus 4", &Melody::harmony, 7},
        {"--harmony", "sevenths", &Melody::harmony, 5},
        {"--progression", "i - vi -", &Melody::progression, 1},
        {"--style", "goa", &Melody::contour, 1},
        {"--style", "psy", &Melody::contour, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.option) + " " + c.typed);
        const Outcome run = compose({c.option, c.typed, "--velto", path("n")});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readPhrase(dir.getChildFile("n.velto")).*(c.field), c.value);
    }

    // Starting points by the start of a word too.
    const Outcome run = compose({"--start", "uplift", "--seed", "5", "--velto", path("s")});
    ASSERT_EQ(run.status, 0) << run.output;
    Melody preset = openingSettings();
    tavr::applyStartingPointSettings(preset, 3);
    EXPECT_EQ(readPhrase(dir.getChildFile("s.velto")), composed(preset, 5));
}

namespace
{
struct WordCase
{
    std::vector<std::string> args;
    int32_t key, scale, tempo, length; // -1: as the opening phrase has it
};

const std::vector<WordCase> producersWords{
    {{"--scale", "aeolian"}, -1, 0, -1, -1},
    {{"--scale", "AEOL"}, -1, 0, -1, -1},
    {{"--scale", "Ionian"}, -1, 1, -1, -1},
    {{"--key", "Am"}, 9, 0, -1, -1},
    {{"--key", "F# minor"}, 6, 0, -1, -1},
    {{"--key", "bbm"}, 10, 0, -1, -1},
    {{"--key", "Cmaj"}, 0, 1, -1, -1},
    {{"--key", "Am", "--scale", "dorian"}, 9, 2, -1, -1}, // --scale wins, before or after
    {{"--scale", "dorian", "--key", "Am"}, 9, 2, -1, -1},
    {{"--key", "A"}, 9, -1, -1, -1}, // the scale stays
    {{"--bpm", "138"}, -1, -1, 138, -1},
    {{"--bars", "4"}, -1, -1, -1, 64},
    {{"--bars", "1"}, -1, -1, -1, 16},
    {{"--length", "13"}, -1, -1, -1, 13},
    {{"--length", "1"}, -1, -1, -1, 1},
    {{"--length", "48"}, -1, -1, -1, 48},
};

const std::vector<std::pair<std::vector<std::string>, std::string>> refusedWords{
    {{"--bars", "3"}, "--bars: \"3\" is not valid; expected 1, 2 or 4"},
    {{"--bars", "0"}, "--bars: \"0\" is not valid; expected 1, 2 or 4"},
    {{"--bpm", "300"}, "--bpm: \"300\" is not valid; expected 40..240"},
    {{"--key", "Ax"}, "--key: \"Ax\" is not valid"},
    {{"--key", "Hm"}, "--key: \"Hm\" is not valid"},
};
} // namespace

TEST_F(ComposeCli, TakesTheWordsProducersUseForScalesKeysTempoAndLength)
{
    const Melody opening = openingSettings();
    for (const auto& c : producersWords)
    {
        std::string trace;
        for (const auto& a : c.args)
            trace += a + " ";
        SCOPED_TRACE(trace);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--velto", path("w")});
        const Outcome run = compose(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const Melody m = readPhrase(dir.getChildFile("w.velto"));
        EXPECT_EQ(m.key, c.key < 0 ? opening.key : c.key);
        EXPECT_EQ(m.scale, c.scale < 0 ? opening.scale : c.scale);
        EXPECT_EQ(m.tempo, c.tempo < 0 ? opening.tempo : c.tempo);
        EXPECT_EQ(m.length, c.length < 0 ? opening.length : c.length);
    }

    // "minor" alone is Natural minor, and the run says which others it fits.
    const Outcome minor = compose({"--scale", "minor", "--velto", path("w")});
    ASSERT_EQ(minor.status, 0) << minor.output;
    EXPECT_EQ(readPhrase(dir.getChildFile("w.velto")).scale, 0);
    EXPECT_NE(
        minor.output.find("note: --scale \"minor\" is taken as \"Natural minor\"; it also fits \"Harmonic "
                          "minor\", \"Melodic minor\" or \"Minor pentatonic\""),
        std::string::npos)
        << minor.output;

    for (const auto& [args, message] : refusedWords)
    {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--velto", path("r")});
        const Outcome run = compose(all);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        EXPECT_FALSE(dir.getChildFile("r.velto").exists());
    }
}

TEST_F(ComposeCli, AnAmbiguousNameIsRefusedWithTheNamesItFits)
{
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> candidates;
        std::string notListed;
    };
    const std::vector<Case> cases{
        {{"--scale", "min"},
         {"\"Natural minor\"", "\"Harmonic minor\"", "\"Melodic minor\"", "\"Minor pentatonic\""},
         "Phrygian"},
        {{"--scale", "PHRYG"}, {"\"Phrygian\" or \"Phrygian dominant\""}, "minor"},
        {{"--octave", "c"}, {"\"Low / C2\", \"Mid / C3\" or \"High / C4\""}, "minor"},
        {{"--harmony", "sus"}, {"\"Sus 2\" or \"Sus 4\""}, "Octaves"},
        {{"--start", "p"}, {"\"Psy acid\" or \"Progressive pulse\""}, "Goa"},
        {{"--transform", "r"}, {"\"reverse\" or \"rotate\""}, "down"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--mid", path("a.mid"), "--velto", path("a.velto")});
        const Outcome run = compose(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.args[0] + ": \"" + c.args[1] + "\" fits more than one name"),
                  std::string::npos)
            << run.output;
        for (const auto& name : c.candidates)
            EXPECT_NE(run.output.find(name), std::string::npos) << name << "\n" << run.output;
        EXPECT_EQ(run.output.find(c.notListed), std::string::npos) << run.output;
        EXPECT_TRUE(listing().isEmpty()) << listing().joinIntoString(", ");
    }
}

TEST_F(ComposeCli, ListShowsEveryNamedValueWithItsNamesAndWritesNothing)
{
    const Outcome run = compose({"--list"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto has = [&run](const std::string& line)
    { EXPECT_NE(run.output.find("\n" + line + "\n"), std::string::npos) << line; };
    using tavr::Setting;
    for (const Setting s : {Setting::key, Setting::octave, Setting::scale, Setting::harmony,
                            Setting::progression, Setting::contour})
    {
        const auto names = tavr::labels(s);
        ASSERT_GT(names.count, 0);
        const std::string option = std::string("--") + tavr::info(s).name + ":";
        EXPECT_NE(run.output.find("\n" + option), std::string::npos) << option;
        for (int k = 0; k < names.count; ++k)
        {
            std::string value = std::to_string(tavr::valueAt(s, k));
            value.insert(0, 4 - value.size(), ' ');
            const std::string line = value + "  " + names.names[k];
            // Flat spellings follow their key, other names their scale.
            has(s == Setting::key && std::string(names.names[k]).size() == 2
                    ? line + ", " + std::string(1, names.names[(k + 1) % 12][0]) + "b"
                : s == Setting::scale && k == 0 ? line + ", Aeolian"
                                                : line);
        }
    }
    for (const auto& p : tavr::startingPoints)
        has("   " + std::to_string(p.id) + "  " + p.name);
    for (const char* t : {"reverse", "rotate", "up", "down"})
        EXPECT_NE(run.output.find("\n   " + std::string(t) + " "), std::string::npos) << t;
    EXPECT_TRUE(listing().isEmpty());
}
