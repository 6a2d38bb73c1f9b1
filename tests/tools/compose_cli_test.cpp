#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "model/commands.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "model/melody_tree.h"
#include "model/tables.h"
#include "model/transforms.h"
#include "support/temp_folder.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using tavr::Melody;

namespace
{
struct Outcome
{
    int status = -1;
    std::string output; // stdout and stderr together
};

Outcome runProgram(const juce::StringArray& command)
{
    juce::ChildProcess process;
    Outcome run;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput().toStdString();
    if (process.waitForProcessToFinish(20000))
        run.status = static_cast<int>(process.getExitCode());
    return run;
}

Outcome compose(const std::vector<std::string>& args)
{
    juce::StringArray command{VELTO_COMPOSE_PATH};
    for (const auto& a : args)
        command.add(a);
    return runProgram(command);
}

struct Note
{
    int tick, pitch, velocity;
    bool operator<(const Note& o) const
    {
        return std::tie(tick, pitch, velocity) < std::tie(o.tick, o.pitch, o.velocity);
    }
    bool operator==(const Note& o) const
    {
        return tick == o.tick && pitch == o.pitch && velocity == o.velocity;
    }
};

// What mido sees in a MIDI file.
struct MidoView
{
    int type = -1, tracks = -1, ticksPerBeat = -1, tempo = -1, end = -1;
    std::vector<Note> notes;       // velocity 0 for a note-off
    std::vector<Note> controllers; // as a note: tick, controller number, value
    bool allOnChannelOne = true;
};

MidoView readWithMido(const juce::File& file)
{
    const juce::String script = juce::String(std::getenv("VELTO_SOURCE_DIR")) + "/tests/tools/midi_notes.py";
    const Outcome run = runProgram({"/usr/bin/python3", script, file.getFullPathName()});
    MidoView view;
    EXPECT_EQ(run.status, 0) << run.output;
    const juce::var json = juce::JSON::parse(juce::String(run.output));
    view.type = json["type"];
    view.tracks = json["tracks"];
    view.ticksPerBeat = json["ticksPerBeat"];
    view.tempo = json["tempo"];
    view.end = json["end"];
    if (const auto* notes = json["notes"].getArray())
        for (const auto& n : *notes)
        {
            view.notes.push_back({n[0], n[1], n[2]});
            view.allOnChannelOne = view.allOnChannelOne && static_cast<int>(n[3]) == 0;
        }
    if (const auto* controllers = json["controllers"].getArray())
        for (const auto& c : *controllers)
        {
            view.controllers.push_back({c[0], c[1], c[2]});
            view.allOnChannelOne = view.allOnChannelOne && static_cast<int>(c[3]) == 0;
        }
    std::sort(view.notes.begin(), view.notes.end());
    return view;
}

// The notes the phrase must sound in its first cycles, from the shared step layout.
std::vector<Note> expectedNotes(const Melody& m, int cycles = 1)
{
    std::vector<Note> out;
    for (int k = 0; k < cycles; ++k)
        for (int n = 0; n < m.length; ++n)
            for (const auto& note : tavr::cycleStepNotes(m, k, n))
            {
                const double at = k * m.length * 0.25;
                out.push_back(
                    {static_cast<int>(std::lround((at + note.start) * 960)), note.pitch, note.velocity});
                out.push_back({static_cast<int>(std::lround((at + note.end) * 960)), note.pitch, 0});
            }
    std::sort(out.begin(), out.end());
    return out;
}

void expectMidiOf(const juce::File& file, const Melody& m)
{
    const MidoView view = readWithMido(file);
    EXPECT_EQ(view.type, 0);
    EXPECT_EQ(view.tracks, 1);
    EXPECT_EQ(view.ticksPerBeat, 960);
    EXPECT_EQ(view.tempo, 60000000 / m.tempo);
    EXPECT_EQ(view.end, 240 * m.length);
    EXPECT_TRUE(view.allOnChannelOne);
    EXPECT_FALSE(view.notes.empty());
    EXPECT_EQ(view.notes, expectedNotes(m));
}

Melody readPhrase(const juce::File& file)
{
    Melody m;
    m.seed = 0; // never valid: stays so if the reader refuses the file
    EXPECT_TRUE(tavr::loadPhraseFile(file, m)) << file.getFullPathName();
    return m;
}

Melody composed(Melody settings, uint32_t seed)
{
    settings.seed = seed;
    tavr::composeSteps(settings, seed, false);
    return settings;
}

Melody openingSettings()
{
    return tavr::initialMelody();
}

// A phrase as a user leaves it: chords, a locked note, a locked rest, a note at the top of the
// range and a dormant step.
Melody editedPhrase()
{
    Melody m = composed(openingSettings(), 97);
    m.harmony = 2;
    m.steps[3] = {12, false, true, true, true};
    m.steps[10] = {4, true, false, false, true};
    m.steps[20] = {13, false, false, false, false};
    m.steps[45].degree = 9;
    return m;
}

// What the window's session does with a command: the change, then the steps above the range
// lowered.
template <typename Change> Melody afterCommand(Melody m, Change change)
{
    change(m);
    EXPECT_TRUE(tavr::lowerToRange(m));
    return m;
}

Melody varied(const Melody& m)
{
    return afterCommand(m, [](Melody& x) { tavr::vary(x); });
}

Melody transformed(const Melody& m, tavr::Transform t)
{
    return afterCommand(m, [t](Melody& x) { tavr::transformSteps(x, t); });
}

class ComposeCli : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = velto_test::uniqueTempFolder("velto-compose-test");
        ASSERT_TRUE(dir.isDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    std::string path(const char* name) const
    {
        return dir.getChildFile(name).getFullPathName().toStdString();
    }

    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& f : dir.findChildFiles(juce::File::findFilesAndDirectories, true))
            names.add(f.getRelativePathFrom(dir));
        names.sort(false);
        return names;
    }

    juce::File dir;
};
} // namespace

TEST_F(ComposeCli, StartingPointSettingsAndSeedGiveThePhraseOfTheModel)
{
    const Outcome run = compose({"--start", "Uplifting trance", "--key", "F#", "--octave=2", "--length", "64",
                                 "--harmony", "Diatonic triads", "--swing", "20", "--tempo", "138", "--seed",
                                 "77", "--mid", path("lead"), "--velto", path("lead.velto")});
    ASSERT_EQ(run.status, 0) << run.output;

    Melody settings = openingSettings();
    tavr::applyStartingPointSettings(settings, 3);
    settings.key = 6;
    settings.octave = 2;
    settings.length = 64;
    settings.harmony = 4;
    settings.swing = 20;
    settings.tempo = 138;
    const Melody expected = composed(settings, 77);

    EXPECT_EQ(readPhrase(dir.getChildFile("lead.velto")), expected);
    expectMidiOf(dir.getChildFile("lead.mid"), expected);

    // The phrase file is an XML document declaring UTF-8, with the melody element as its root.
    const juce::String text = dir.getChildFile("lead.velto").loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring(0, 60);
    EXPECT_EQ(juce::XmlDocument::parse(text)->getTagName(), "MELODY");

    // Both written paths are reported.
    EXPECT_NE(run.output.find(path("lead.mid")), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(path("lead.velto")), std::string::npos) << run.output;
}

TEST_F(ComposeCli, WithoutOptionsItComposesTheInstrumentsOpeningPhrase)
{
    const Outcome run = compose({"--velto", path("first")});
    ASSERT_EQ(run.status, 0) << run.output;
    const Melody phrase = readPhrase(dir.getChildFile("first.velto"));
    EXPECT_EQ(phrase, tavr::initialMelody());
    EXPECT_EQ(phrase, composed(openingSettings(), 1));
}

TEST_F(ComposeCli, CountWritesPhrasesFromConsecutiveSeedsAcrossTheWrapNamedToSortBySeed)
{
    const Outcome run = compose({"--style", "Psy scatter", "--seed", "4294967294", "--count", "3", "--mid",
                                 path("idea.mid"), "--velto", path("idea")});
    ASSERT_EQ(run.status, 0) << run.output;

    Melody settings = openingSettings();
    settings.contour = 2;
    const std::array<uint32_t, 3> seeds{4294967294u, 4294967295u, 1u};
    std::vector<Melody> phrases;
    for (const uint32_t seed : seeds)
    {
        // Padded to the ten digits of the largest seed written.
        const juce::String name = "idea-" + juce::String(seed).paddedLeft('0', 10);
        SCOPED_TRACE(name);
        const Melody expected = composed(settings, seed);
        const Melody phrase = readPhrase(dir.getChildFile(name + ".velto"));
        EXPECT_EQ(phrase, expected);
        expectMidiOf(dir.getChildFile(name + ".mid"), expected);
        phrases.push_back(phrase);
    }
    EXPECT_NE(phrases[0].steps, phrases[1].steps);
    EXPECT_NE(phrases[1].steps, phrases[2].steps);
    EXPECT_EQ(listing().size(), 6);
}

TEST_F(ComposeCli, PhraseFileInputIsConvertedOrRecomposedAroundItsLockedSteps)
{
    Melody mine = composed(openingSettings(), 9);
    mine.harmony = 1;
    mine.steps[3] = {12, false, true, true, true}; // locked, slides
    mine.steps[4] = {2, false, false, false, true};
    mine.steps[40].degree = 13; // dormant steps travel along
    ASSERT_TRUE(tavr::savePhraseFile(mine, dir.getChildFile("mine.velto")));

    // Converted: steps and seed kept, the tempo given written into both files.
    Outcome run = compose({"--in", path("mine.velto"), "--tempo", "172", "--mid", path("mine.mid"), "--velto",
                           path("copy.velto")});
    ASSERT_EQ(run.status, 0) << run.output;
    Melody converted = mine;
    converted.tempo = 172;
    EXPECT_EQ(readPhrase(dir.getChildFile("copy.velto")), converted);
    expectMidiOf(dir.getChildFile("mine.mid"), converted);

    // Recomposed from a new seed: the locked steps and the dormant ones stay.
    run = compose({"--in", path("mine.velto"), "--seed", "500", "--velto", path("new.velto")});
    ASSERT_EQ(run.status, 0) << run.output;
    const Melody recomposed = readPhrase(dir.getChildFile("new.velto"));
    EXPECT_EQ(recomposed, composed(mine, 500));
    EXPECT_EQ(recomposed.steps[3], mine.steps[3]);
    EXPECT_EQ(recomposed.steps[4], mine.steps[4]);
    EXPECT_EQ(recomposed.steps[40], mine.steps[40]);
    EXPECT_NE(recomposed.steps, mine.steps);
}

TEST_F(ComposeCli, CyclesWriteThatManyCyclesOfTheLoopingPhrase)
{
    for (const int cycles : {1, 3, 256})
    {
        const Outcome run = compose({"--seed", "12", "--length", "16", "--cycles", std::to_string(cycles),
                                     "--mid", path("loop.mid"), "--velto", path("loop.velto")});
        ASSERT_EQ(run.status, 0) << run.output;
        const Melody m = readPhrase(dir.getChildFile("loop.velto"));
        const MidoView view = readWithMido(dir.getChildFile("loop.mid"));
        EXPECT_EQ(view.end, cycles * 240 * 16) << cycles;
        EXPECT_EQ(view.notes, expectedNotes(m, cycles)) << cycles;
    }
}

// A 13-step phrase loops every 3.25 beats: each cycle holds its 13 steps, odd steps swung, and
// the next cycle starts unswung right after the last step.
TEST_F(ComposeCli, AnOddLengthExportsItsStepsAndLoopsAtItsOwnEnd)
{
    const Outcome run =
        compose({"--seed", "5", "--length", "13", "--harmony", "0", "--density", "100", "--swing", "40",
                 "--cycles", "2", "--mid", path("odd.mid"), "--velto", path("odd.velto")});
    ASSERT_EQ(run.status, 0) << run.output;
    const Melody m = readPhrase(dir.getChildFile("odd.velto"));
    ASSERT_EQ(m.length, 13);
    const MidoView view = readWithMido(dir.getChildFile("odd.mid"));
    EXPECT_EQ(view.end, 2 * 3120);
    EXPECT_EQ(view.notes, expectedNotes(m, 2));
    std::vector<int> onsets;
    for (const Note& n : view.notes)
        if (n.velocity > 0)
            onsets.push_back(n.tick);
    std::vector<int> expected;
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i = 0; i < 13; ++i)
            expected.push_back(3120 * cycle + 240 * i + (i % 2 == 1 ? 96 : 0));
    EXPECT_EQ(onsets, expected); // mono, every step sounding: one note a step
}

TEST_F(ComposeCli, APhraseWithEveryStepFieldIsWrittenAsTheLayoutGivesForEveryCycle)
{
    const Melody m = test_melodies::withExpression(editedPhrase());
    ASSERT_TRUE(tavr::savePhraseFile(m, dir.getChildFile("in.velto")));
    const Outcome run = compose(
        {"--in", path("in.velto"), "--cycles", "8", "--mid", path("out.mid"), "--velto", path("out.velto")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readPhrase(dir.getChildFile("out.velto")), m); // the fields go through unchanged
    const MidoView view = readWithMido(dir.getChildFile("out.mid"));
    EXPECT_EQ(view.end, 8 * 240 * m.length);
    EXPECT_EQ(view.notes, expectedNotes(m, 8));
    // Chances leave steps out of some cycles: the cycles differ.
    EXPECT_NE(expectedNotes(m, 1).size() * 8, view.notes.size());
}

TEST_F(ComposeCli, ControllerValuesOfAPhraseFileAreWrittenAtTheirStepsToTheControllerGiven)
{
    Melody m = test_melodies::withExpression(editedPhrase());
    for (int i = 0; i < m.length; i += 2)
        m.steps[static_cast<size_t>(i)].cc = (i * 7) % 128;
    ASSERT_TRUE(tavr::savePhraseFile(m, dir.getChildFile("in.velto")));
    for (const int number : {74, 1})
    {
        std::vector<std::string> command{"--in",  path("in.velto"), "--cycles", "4",
                                         "--mid", path("out.mid"),  "--velto",  path("out.velto")};
        if (number != 74)
            command.insert(command.end(), {"--ccNumber", std::to_string(number)});
        const Outcome run = compose(command);
        ASSERT_EQ(run.status, 0) << run.output;
        Melody expected = m;
        expected.ccNumber = number;
        EXPECT_EQ(readPhrase(dir.getChildFile("out.velto")), expected); // the values go through unchanged
        std::vector<Note> sent;
        for (int k = 0; k < 4; ++k)
            for (int n = 0; n < m.length; ++n)
                if (const int value = tavr::cycleStepController(m, k, n); value >= 0)
                    sent.push_back(
                        {static_cast<int>(std::lround((k * m.length * 0.25 + tavr::stepOnset(m, n)) *
                                                      tavr::midiTicksPerBeat)),
                         number, value});
        std::sort(sent.begin(), sent.end());
        const MidoView view = readWithMido(dir.getChildFile("out.mid"));
        EXPECT_FALSE(sent.empty());
        EXPECT_EQ(view.controllers, sent) << "controller " << number;
        EXPECT_TRUE(view.allOnChannelOne);
    }
    const Outcome bad = compose({"--ccNumber", "120", "--velto", path("bad.velto")});
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("--ccNumber"), std::string::npos) << bad.output;
    EXPECT_FALSE(dir.getChildFile("bad.velto").exists());
}

TEST_F(ComposeCli, BadValuesExitWithStatusTwoNameTheOptionAndWriteNothing)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string mentions; // the option and its valid values
    };
    const std::vector<Case> cases{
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
        {{"--start", "Techno"},
         "\"Goa spiral\", \"Psy acid\", \"Uplifting trance\" or \"Progressive pulse\""},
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
    // A good value before and after the bad one: nothing at all may be written.
    for (const auto& c : cases)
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

TEST_F(ComposeCli, UnreadableOrUnfittingPhraseInputWritesNothingAndKeepsExistingFiles)
{
    const juce::File existing = dir.getChildFile("out.mid");
    ASSERT_TRUE(existing.replaceWithText("keep me"));

    Melody wide = composed(openingSettings(), 4);
    wide.range = 3;
    wide.steps[5].degree = 20;
    ASSERT_TRUE(tavr::savePhraseFile(wide, dir.getChildFile("wide.velto")));

    const juce::File big = dir.getChildFile("big.velto");
    juce::String plain;
    {
        juce::MemoryOutputStream out;
        ASSERT_TRUE(tavr::writePhrase(composed(openingSettings(), 4), out));
        plain = out.toString();
        const juce::String text = plain.replace(
            "<MELODY",
            juce::String::repeatedString(" ", 65537 - static_cast<int>(plain.length())) + "<MELODY");
        ASSERT_TRUE(big.replaceWithText(text, false, false, nullptr));
        ASSERT_EQ(big.getSize(), 65537);
    }
    ASSERT_TRUE(dir.getChildFile("broken.velto").replaceWithText("<MELODY version=\"1\""));
    // Saved by a later VELTO, in a format after this build's.
    const juce::String current = "version=\"" + juce::String(tavr::melodyFormat) + "\"";
    const std::string later = std::to_string(tavr::melodyFormat + 1);
    ASSERT_TRUE(dir.getChildFile("newer.velto")
                    .replaceWithText(plain.replace(current, juce::String("version=\"") + later + "\"")));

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

TEST_F(ComposeCli, CountPadsEverySeedToTheWidthOfTheLargestWritten)
{
    struct Case
    {
        const char* seed;
        const char* count;
        std::vector<const char*> names;
    };
    const std::vector<Case> cases{
        {"8", "3", {"psy-08.mid", "psy-09.mid", "psy-10.mid"}},
        {"98", "3", {"psy-098.mid", "psy-099.mid", "psy-100.mid"}},
        {"3", "2", {"psy-3.mid", "psy-4.mid"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seed);
        const Outcome run = compose({"--seed", c.seed, "--count", c.count, "--mid", path("psy")});
        ASSERT_EQ(run.status, 0) << run.output;
        juce::StringArray expected;
        for (const char* name : c.names)
            expected.add(name);
        EXPECT_EQ(listing(), expected);
        dir.deleteRecursively();
        ASSERT_TRUE(dir.createDirectory());
    }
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

TEST_F(ComposeCli, TakesTheWordsProducersUseForScalesKeysTempoAndLength)
{
    struct Case
    {
        std::vector<std::string> args;
        int32_t key, scale, tempo, length; // -1: as the opening phrase has it
    };
    const Melody opening = openingSettings();
    const std::vector<Case> cases{
        {{"--scale", "aeolian"}, -1, 0, -1, -1},
        {{"--scale", "AEOL"}, -1, 0, -1, -1},
        {{"--scale", "Ionian"}, -1, 1, -1, -1},
        {{"--key", "Am"}, 9, 0, -1, -1},
        {{"--key", "F# minor"}, 6, 0, -1, -1},
        {{"--key", "bbm"}, 10, 0, -1, -1},
        {{"--key", "Cmaj"}, 0, 1, -1, -1},
        {{"--key", "Am", "--scale", "dorian"}, 9, 2, -1, -1}, // --scale wins, before or after
        {{"--scale", "dorian", "--key", "Am"}, 9, 2, -1, -1},
        {{"--key", "A"}, 9, opening.scale, -1, -1},
        {{"--bpm", "138"}, -1, -1, 138, -1},
        {{"--bars", "4"}, -1, -1, -1, 64},
        {{"--bars", "1"}, -1, -1, -1, 16},
        {{"--length", "13"}, -1, -1, -1, 13},
        {{"--length", "1"}, -1, -1, -1, 1},
        {{"--length", "48"}, -1, -1, -1, 48},
    };
    for (const auto& c : cases)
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

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--bars", "3"}, "--bars: \"3\" is not valid; expected 1, 2 or 4"},
        {{"--bars", "0"}, "--bars: \"0\" is not valid; expected 1, 2 or 4"},
        {{"--bpm", "300"}, "--bpm: \"300\" is not valid; expected 40..240"},
        {{"--key", "Ax"}, "--key: \"Ax\" is not valid"},
        {{"--key", "Hm"}, "--key: \"Hm\" is not valid"},
    };
    for (const auto& [args, message] : refused)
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
