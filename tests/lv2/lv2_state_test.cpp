/*
 * Runs the plug-in in the command-line rig and checks that its saved state survives a round trip
 * through files. One test saves the initial phrase, swaps in an edited one, restores it in a new
 * rig process and compares both the MIDI played and the state saved again. The other replays
 * stored states and compares the rig's printed lines with the expected output kept beside each of
 * them.
 */
#include "lv2_support.h"

#include <gtest/gtest.h>

using namespace velto_lv2_test;
using tavr::Melody;

TEST_F(Lv2Host, StateSavedByTheHostIsRestoredInAFreshInstance)
{
    const juce::File first = dir.getChildFile("first.state");
    RigRun run = runRig({"--blocks", "4", "--save", first.getFullPathName()});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output;
    Melody saved;
    ASSERT_TRUE(melodyInState(first.loadFileAsString(), saved)) << first.loadFileAsString();
    EXPECT_EQ(saved, tavr::initialMelody());

    // Another phrase, as if edited and saved with the project.
    Melody edited = saved;
    tavr::applyStartingPointSettings(edited, 3);
    edited.harmony = 1;
    edited.seed = 4242;
    tavr::composeSteps(edited, edited.seed, false);
    ASSERT_NE(edited, saved);
    const juce::File project = dir.getChildFile("project.state");
    // The first save serves as the envelope: only its MELODY child is replaced, so the rest of the
    // blob is what the plug-in wrote itself.
    ASSERT_TRUE(project.replaceWithText(stateWithMelody(first.loadFileAsString(), edited)));

    // A fresh instance restores it, plays it and saves it again unchanged.
    const juce::File again = dir.getChildFile("again.state");
    run = runRig({"--restore", project.getFullPathName(), "--bpm", "140", "--blocks", "1400", "--save",
                  again.getFullPathName()});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output.substr(0, 2000);
    // 1400 blocks of the rig's default 256 frames are 358400 frames, about 7.47 seconds or 17.4
    // beats at 140 BPM. That outlasts even a 64-step phrase of 16 beats, so the loop point is
    // played too.
    const long long frames = 1400LL * 256;
    expectSameEvents(run.events, expectedEvents(edited, 140.0, 0.0, frames / sampleRate * 140.0 / 60.0),
                     frames - 2);
    Melody resaved;
    ASSERT_TRUE(melodyInState(again.loadFileAsString(), resaved));
    EXPECT_EQ(resaved, edited);

    // A damaged state is refused whole: the fresh instance keeps its own phrase.
    const juce::File damaged = dir.getChildFile("damaged.state");
    Melody broken = edited;
    // A single degree is out of range; the rest is the phrase that was just restored successfully.
    broken.steps[50].degree = 99;
    ASSERT_TRUE(damaged.replaceWithText(stateWithMelody(first.loadFileAsString(), broken)));
    run =
        runRig({"--restore", damaged.getFullPathName(), "--blocks", "4", "--save", again.getFullPathName()});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output;
    ASSERT_TRUE(melodyInState(again.loadFileAsString(), resaved));
    // The file held the edited phrase from the run before, so a rig that saved nothing would fail
    // here as well.
    EXPECT_EQ(resaved, tavr::initialMelody());
}

// Project states that a released LV2 build saved: the bundle restores each one and plays, in the
// rig at 120 BPM, exactly the MIDI that build played, with the same parameter values.
TEST_F(Lv2Host, StatesSavedByAReleasedBuildPlayTheSame)
{
    const juce::File fixtures = juce::File(juce::SystemStats::getEnvironmentVariable("VELTO_SOURCE_DIR", {}))
                                    .getChildFile("tests/fixtures");
    const auto states = fixtures.findChildFiles(juce::File::findFiles, true, "*.lv2state");
    // Without this check an empty folder would let the loop pass having tested nothing.
    ASSERT_FALSE(states.isEmpty()) << fixtures.getFullPathName();
    for (const auto& state : states)
    {
        SCOPED_TRACE(state.getFullPathName());
        const RigRun run = runRig(
            {"--bpm", "120", "--blocks", "1125", "--ask-values", "1", "--restore", state.getFullPathName()});
        ASSERT_EQ(run.outcome.status, 0) << run.outcome.output;
        juce::StringArray midi, values;
        // Lines that are not MIDI all land in values, which is harmless because that list is only
        // searched for expected lines, while the MIDI must match in content and order.
        for (const auto& line : juce::StringArray::fromLines(juce::String(run.outcome.output)))
            (line.startsWith("midi ") ? midi : values).add(line);
        juce::StringArray expectedMidi;
        for (const auto& line : juce::StringArray::fromLines(
                 state.getSiblingFile(state.getFileName() + ".expected").loadFileAsString()))
        {
            if (line.startsWith("midi "))
                expectedMidi.add(line);
            else if (line.startsWith("value "))
                EXPECT_TRUE(values.contains(line)) << line;
        }
        // A missing .expected file reads as empty text, which would otherwise match a run that
        // played nothing.
        EXPECT_FALSE(expectedMidi.isEmpty());
        EXPECT_EQ(midi, expectedMidi);
    }
}
