// What the composer writes: the phrase of the model for its settings and seed, in MIDI and phrase files.

#include "compose_cli_rig.h"

#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace compose_cli;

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
