#include "lv2_support.h"

#include <gtest/gtest.h>

using namespace velto_lv2_test;
using tavr::Melody;

TEST_F(Lv2Host, LilvUtilsFindTheBundleWithItsNameAndPorts)
{
    if (!haveProgram("lv2ls") || !haveProgram("lv2info"))
        GTEST_SKIP() << "lv2ls/lv2info not installed (Debian package lilv-utils; scripts/install-deps.sh)";
    const juce::String path = "LV2_PATH=" + bundle.getParentDirectory().getFullPathName();

    const Outcome list = runProgram({"/usr/bin/env", path, "lv2ls"});
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_EQ(juce::String(list.output).trim(), uri);

    const Outcome info = runProgram({"/usr/bin/env", path, "lv2info", uri});
    ASSERT_EQ(info.status, 0) << info.output;
    const juce::String text(info.output);
    EXPECT_TRUE(text.contains("Name:              Tavrin VELTO")) << text;
    EXPECT_TRUE(text.contains("Author:            Tavrin"));

    // Ports, as lv2info lists them: two audio outputs, an atom output and no audio input.
    int audioOut = 0, atomOut = 0, audioIn = 0;
    juce::StringArray blocks;
    blocks.addTokens(text.fromFirstOccurrenceOf("Port 0:", true, false), "\n", "");
    juce::String current;
    const auto judge = [&]
    {
        const bool output = current.contains("lv2core#OutputPort");
        if (current.contains("lv2core#AudioPort"))
            (output ? audioOut : audioIn)++;
        if (current.contains("atom#AtomPort") && output)
            atomOut++;
    };
    for (const auto& line : blocks)
    {
        if (line.trim().startsWith("Port ") && current.isNotEmpty())
        {
            judge();
            current.clear();
        }
        current << line << "\n";
    }
    judge();
    EXPECT_EQ(audioOut, 2);
    EXPECT_EQ(audioIn, 0);
    EXPECT_EQ(atomOut, 1);

    // The atom output carries MIDI events (lv2info does not show what an atom port supports).
    const juce::String dsp = bundle.getChildFile("dsp.ttl").loadFileAsString();
    const juce::String outPort =
        dsp.upToFirstOccurrenceOf("lv2:symbol \"out\"", false, false).fromLastOccurrenceOf("[", false, false);
    EXPECT_TRUE(outPort.contains("lv2:OutputPort , atom:AtomPort")) << outPort;
    EXPECT_TRUE(outPort.contains("midi:MidiEvent")) << outPort;
    EXPECT_TRUE(dsp.contains("a lv2:InstrumentPlugin")) << "hosts list it among the instruments";
}

TEST_F(Lv2Host, PhraseComesOutInTimeWithARollingTransportThatReportsOnlyItsChanges)
{
    const Melody initial = velto::initialMelody();
    struct Case
    {
        double bpm, beat;
        int blocks, block;
    };
    // Over two phrases each; a start in the middle of the phrase; odd block sizes.
    for (const Case c :
         {Case{140.0, 0.0, 1400, 256}, Case{128.0, 5.5, 1200, 320}, Case{174.0, 12.25, 1500, 199}})
    {
        SCOPED_TRACE(juce::String(c.bpm) + " BPM from beat " + juce::String(c.beat));
        const RigRun run = runRig({"--bpm", juce::String(c.bpm), "--beat", juce::String(c.beat), "--blocks",
                                   juce::String(c.blocks), "--block", juce::String(c.block)});
        ASSERT_EQ(run.outcome.status, 0) << run.outcome.output.substr(0, 2000);
        const long long frames = static_cast<long long>(c.blocks) * c.block;
        const double endBeat = c.beat + frames / sampleRate * c.bpm / 60.0;
        ASSERT_GT(endBeat - c.beat, 16.0);
        const auto expected = expectedEvents(initial, c.bpm, c.beat, endBeat);
        ASSERT_GT(expected.size(), 80u);
        expectSameEvents(run.events, expected, frames - 2);
        EXPECT_GT(run.peak, 0.01); // the preview sound plays too
    }
}

TEST_F(Lv2Host, StoppedTransportStopsThePhrase)
{
    const RigRun run = runRig({"--bpm", "140", "--blocks", "1200", "--stop-at", "700"});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output.substr(0, 2000);
    const long long stopFrame = 700LL * 256;
    const double stopBeat = stopFrame / sampleRate * 140.0 / 60.0;
    std::vector<MidiEvent> before;
    for (const auto& e : run.events)
    {
        if (e.frame < stopFrame)
            before.push_back(e);
        else
            EXPECT_FALSE(e.on) << e << " after the stop";
    }
    expectSameEvents(before, expectedEvents(velto::initialMelody(), 140.0, 0.0, stopBeat), stopFrame - 2);
}
