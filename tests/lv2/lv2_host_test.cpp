#include "lv2_support.h"
#include "plugin/velto_processor.h"
#include "support/host_timeline.h"

#include <map>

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
    const Melody initial = tavr::initialMelody();
    struct Case
    {
        double bpm, beat;
        int blocks, block;
        const char* withBeat; // "1": the host sends time:beat too; else bar and beat in bar only
    };
    // Over two phrases each; a start in the middle of the phrase; odd block sizes; Ardour's and
    // jalv's fields, and hosts that send time:beat.
    for (const Case c : {Case{120.0, 0.0, 400, 1024, "0"}, Case{140.0, 0.0, 1400, 256, "0"},
                         Case{128.0, 5.5, 1200, 320, "0"}, Case{174.0, 12.25, 1500, 199, "1"}})
    {
        SCOPED_TRACE(juce::String(c.bpm) + " BPM from beat " + juce::String(c.beat) + ", time:beat " +
                     c.withBeat);
        const RigRun run =
            runRig({"--bpm", juce::String(c.bpm), "--beat", juce::String(c.beat), "--blocks",
                    juce::String(c.blocks), "--block", juce::String(c.block), "--with-beat", c.withBeat});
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
    expectSameEvents(before, expectedEvents(tavr::initialMelody(), 140.0, 0.0, stopBeat), stopFrame - 2);
}

TEST_F(Lv2Host, TempoChangeInsideABlockAndARelocationWhileRollingStayOnTheGrid)
{
    // Ardour's way: a position at the tempo change's own frame inside the block, and one at the
    // block where the transport jumped.
    constexpr int block = 1024;
    velto_test::HostTimeline timeline(sampleRate, 120.0, 0.0);
    timeline.changeTempo(94LL * block + 300, 140.0);
    timeline.relocate(240LL * block, 2.0);
    const RigRun run = runRig({"--bpm", "120", "--blocks", "376", "--block", juce::String(block),
                               "--tempo-at", "94:300:140", "--relocate-at", "240:2", "--stop-at", "375"});
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.output.substr(0, 2000);
    std::vector<velto_test::HostNote> played;
    for (const auto& e : run.events)
        played.push_back({e.frame, e.note, e.on ? e.velocity : 0});
    const auto expected = timeline.expectedNoteOns(tavr::initialMelody(), 375LL * block);
    ASSERT_GT(expected.size(), 50u);
    for (const auto& problem : velto_test::comparePlayed(played, expected, 1))
        ADD_FAILURE() << problem;
}

TEST_F(Lv2Host, TheHostLearnsEveryParametersValueAlsoAfterARestore)
{
    const auto valuesOf = [](const RigRun& run)
    {
        std::map<std::string, double> values;
        std::istringstream lines(run.outcome.output);
        std::string word, property;
        int block;
        double value;
        while (lines >> word)
            if (word == "value" && lines >> block >> property >> value)
                values[property.substr(property.rfind(':') + 1)] = value;
        return values;
    };
    const std::map<std::string, double> defaults{
        {"follow", 1.0}, {"monitor", 1.0}, {"level", 0.18}, {"tone", 0.0}, {"transpose", 0.0}};
    const RigRun fresh = runRig({"--blocks", "2", "--ask-values", "1"});
    ASSERT_EQ(fresh.outcome.status, 0) << fresh.outcome.output;
    const auto first = valuesOf(fresh);
    ASSERT_EQ(first.size(), defaults.size()) << fresh.outcome.output;
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR(first.at(id), value, 1e-6) << id;

    // A project whose parameters differ from the defaults, and one whose parameters are the
    // defaults: after either restore the host hears the values, changed or not.
    juce::MemoryBlock blob;
    {
        VeltoProcessor p;
        const std::map<std::string, float> plain{
            {"follow", 0.0f}, {"monitor", 1.0f}, {"level", 0.3f}, {"tone", 2.0f}, {"transpose", 1.0f}};
        for (const auto& [id, value] : plain)
        {
            auto* param = p.parameterState().getParameter(id);
            param->setValueNotifyingHost(param->convertTo0to1(value));
        }
        p.getStateInformation(blob);
    }
    const juce::File project = dir.getChildFile("project.state");
    ASSERT_TRUE(project.replaceWithText(base64Of(blob)));
    const RigRun restored = runRig({"--blocks", "3", "--restore", project.getFullPathName()});
    ASSERT_EQ(restored.outcome.status, 0) << restored.outcome.output;
    const auto after = valuesOf(restored);
    EXPECT_NEAR(after.at("follow"), 0.0, 1e-6);
    EXPECT_NEAR(after.at("level"), 0.3, 1e-6);
    EXPECT_NEAR(after.at("tone"), 2.0, 1e-6);
    EXPECT_NEAR(after.at("transpose"), 1.0, 1e-6);

    // The tone's choices are listed in the parameter's own units, as its range and default are.
    const juce::String dsp = bundle.getChildFile("dsp.ttl").loadFileAsString();
    const juce::String tone =
        dsp.fromFirstOccurrenceOf("plug:tone", false, false).upToFirstOccurrenceOf(" .\n", false, false);
    EXPECT_TRUE(tone.contains("\"Pure sine\" ;\n\t\trdf:value 2")) << tone;
    EXPECT_TRUE(tone.contains("\"Bright pluck\" ;\n\t\trdf:value 1")) << tone;
}

// A keyboard played into the LV2 build, as a host hands it MIDI on the plug-in's atom input: with
// TRANSPOSE on "Follow keys" a note-on of A into the C phrase plays every note that starts from
// its frame on 3 semitones lower, while a note already sounding ends where it began; with "Off"
// the key changes nothing. The key itself never reaches the output; a controller passes through.
TEST_F(Lv2Host, AKeyPlayedIntoThePluginTransposesThePhraseFromItsFrameOn)
{
    const juce::StringArray base{"--bpm", "120", "--blocks", "400"};
    const juce::StringArray keys{"--midi-at", "40:100:144:69:100", "--midi-at", "41:0:176:74:12"};
    const long long keyFrame = 40 * 256 + 100;
    const RigRun plain = runRig(base);
    ASSERT_EQ(plain.outcome.status, 0) << plain.outcome.output;

    for (const bool follow : {false, true})
    {
        SCOPED_TRACE(follow ? "Follow keys" : "Off");
        juce::StringArray options = base;
        options.addArray(keys);
        options.addArray({"--set", follow ? "transpose=1" : "transpose=0"});
        const RigRun run = runRig(options);
        ASSERT_EQ(run.outcome.status, 0) << run.outcome.output;
        EXPECT_NE(run.outcome.output.find("midi 10496 176 74 12\n"), std::string::npos)
            << "the controller passes";

        // The phrase's notes, each on the pitch it started with; the controller aside.
        std::vector<MidiEvent> notes;
        for (const auto& e : run.events)
            if (e.note >= 0)
                notes.push_back(e);
        ASSERT_EQ(notes.size(), plain.events.size());
        std::map<int, int> startedAs; // the plain run's pitch -> the pitch it went out on
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const MidiEvent& want = plain.events[i];
            int pitch = want.note;
            if (want.on)
                pitch = startedAs[want.note] = want.note - (follow && want.frame >= keyFrame ? 3 : 0);
            else
                pitch = startedAs.count(want.note) != 0 ? startedAs[want.note] : want.note;
            EXPECT_EQ(notes[i].frame, want.frame) << i;
            EXPECT_EQ(notes[i].on, want.on) << i;
            EXPECT_EQ(notes[i].note, pitch) << i << " at frame " << want.frame;
        }
    }
}
