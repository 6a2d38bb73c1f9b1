// The bundle in jalv on a JACK server of the tests' own (its dummy driver): a project state
// loaded, the ports in the graph, and the phrase following a rolling JACK transport.

#include "lv2_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace velto_lv2_test;
using tavr::Melody;

namespace
{
// A saved state in the layout hosts keep presets and project states in: a bundle folder with a
// manifest and the state's own file.
bool writeStateFolder(const juce::File& stateDir, const juce::String& uri, const juce::String& stateText)
{
    return stateDir.createDirectory() &&
           stateDir.getChildFile("manifest.ttl")
               .replaceWithText("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                "<state.ttl> a pset:Preset ;\n\tlv2:appliesTo <" +
                                uri + "> ;\n\trdfs:seeAlso <state.ttl> .\n") &&
           stateDir.getChildFile("state.ttl")
               .replaceWithText("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                "<> a pset:Preset ;\n\tlv2:appliesTo <" +
                                uri + "> ;\n\tstate:state [\n\t\t<" + uri + ":StateString> \"" + stateText +
                                "\"\n\t] .\n");
}

// The JACK graph's ports once jalv's MIDI output is among them, or after five seconds or jalv's end.
juce::String portsOnceThere(Spawned& jalv, const juce::StringArray& lsp)
{
    juce::String ports;
    for (int i = 0; i < 100 && jalv.running();
         ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
    {
        ports = runProgram(lsp).output;
        if (ports.contains("velto:out"))
            break;
    }
    return ports;
}

// The pitches of jack_midi_dump's note-ons, and whether a note-off came after the last of them.
std::pair<std::vector<int>, bool> notesDumped(const juce::String& dump)
{
    std::vector<int> pitches;
    bool endsWithAnEnd = false;
    for (const auto& line : juce::StringArray::fromLines(dump))
    {
        if (line.contains("note on"))
            pitches.push_back(line.fromLastOccurrenceOf("pitch", false, false)
                                  .upToFirstOccurrenceOf(",", false, false)
                                  .getIntValue());
        if (line.contains("note on") || line.contains("note off"))
            endsWithAnEnd = line.contains("note off");
    }
    return {pitches, endsWithAnEnd};
}

bool portAppears(const juce::StringArray& lsp, const char* port)
{
    for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(50)))
        if (runProgram(lsp).output.find(port) != std::string::npos)
            return true;
    return false;
}

// jack_transport as the master: 120 BPM, rolling for two seconds, then stopped.
bool rollTransport(const std::vector<std::string>& env, const juce::File& log)
{
    Spawned transport({"jack_transport"}, env, log.getFullPathName().toStdString());
    if (!transport.send("master\ntempo 120\nplay\n"))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    transport.send("stop\nquit\n");
    transport.closeInput();
    transport.wait(5000); // it stops the transport and quits by itself
    return true;
}

std::set<int> pitchesOf(const Melody& phrase)
{
    std::set<int> pitches;
    for (int step = 0; step < phrase.length; ++step)
        for (const auto& note : tavr::stepNotes(phrase, step))
            pitches.insert(note.pitch);
    return pitches;
}
} // namespace

TEST_F(Lv2Host, JalvRunsTheBundleOnAJackServerAndLoadsAProjectState)
{
    if (const char* missing = missingJackTool({"jackd", "jalv", "jack_lsp"}))
        GTEST_SKIP() << missing << jackToolsHint;

    const std::string server = jackServerName("velto-test");
    const std::string serverEnv = "JACK_DEFAULT_SERVER=" + server;
    const auto jack = startJackServer(server, dir.getChildFile("jackd.log"));
    ASSERT_NE(jack, nullptr) << dir.getChildFile("jackd.log").loadFileAsString();
    const juce::StringArray lsp{"/usr/bin/env", serverEnv, "JACK_NO_START_SERVER=1", "jack_lsp", "-t"};

    // A saved project state with another phrase, in the layout hosts keep presets and states in.
    const juce::File saved = dir.getChildFile("saved.state");
    ASSERT_EQ(runRig({"--blocks", "2", "--save", saved.getFullPathName()}).outcome.status, 0);
    Melody edited = tavr::initialMelody();
    edited.key = 9;
    edited.seed = 77;
    tavr::composeSteps(edited, edited.seed, false);
    const juce::String stateText = stateWithMelody(saved.loadFileAsString(), edited);
    ASSERT_TRUE(stateText.isNotEmpty());
    const juce::File stateDir = dir.getChildFile("project");
    ASSERT_TRUE(writeStateFolder(stateDir, uri, stateText));

    const juce::File log = dir.getChildFile("jalv.log");
    Spawned jalv(
        {"jalv", "-n", "velto", "-x", "-l", stateDir.getFullPathName().toStdString(), uri.toStdString()},
        {serverEnv, "JACK_NO_START_SERVER=1",
         "LV2_PATH=" + bundle.getParentDirectory().getFullPathName().toStdString()},
        log.getFullPathName().toStdString());
    ASSERT_TRUE(jalv.started());

    // The plug-in's ports appear in the JACK graph: MIDI out, the two preview channels.
    const juce::String ports = portsOnceThere(jalv, lsp);
    ASSERT_TRUE(ports.contains("velto:out")) << ports << log.loadFileAsString();
    EXPECT_TRUE(ports.contains("velto:out\n\t8 bit raw midi")) << ports;
    EXPECT_TRUE(ports.contains("velto:audio_out_1\n\t32 bit float mono audio")) << ports;
    EXPECT_TRUE(ports.contains("velto:audio_out_2\n\t32 bit float mono audio")) << ports;

    // It keeps running on the server's clock, then ends cleanly when its console closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_TRUE(jalv.running()) << log.loadFileAsString();
    jalv.closeInput();
    EXPECT_EQ(jalv.wait(10000), 0) << log.loadFileAsString();
    const juce::String output = log.loadFileAsString();
    EXPECT_TRUE(output.contains("Plugin:       " + uri)) << output;
    EXPECT_FALSE(output.containsIgnoreCase("error")) << output;
    EXPECT_FALSE(output.containsIgnoreCase("failed")) << output;
}

TEST_F(Lv2Host, JalvFollowsARollingJackTransport)
{
    if (const char* missing = missingJackTool(
            {"jackd", "jalv", "jack_lsp", "jack_transport", "jack_midi_dump", "jack_connect"}))
        GTEST_SKIP() << missing << jackToolsHint;

    const std::string server = jackServerName("velto-roll");
    const std::string serverEnv = "JACK_DEFAULT_SERVER=" + server;
    const auto jack = startJackServer(server, dir.getChildFile("jackd.log"));
    ASSERT_NE(jack, nullptr) << dir.getChildFile("jackd.log").loadFileAsString();
    const std::vector<std::string> env{serverEnv, "JACK_NO_START_SERVER=1",
                                       "LV2_PATH=" +
                                           bundle.getParentDirectory().getFullPathName().toStdString()};
    const juce::StringArray lsp{"/usr/bin/env", serverEnv, "JACK_NO_START_SERVER=1", "jack_lsp"};

    Spawned jalv({"jalv", "-n", "velto", uri.toStdString()}, env,
                 dir.getChildFile("jalv.log").getFullPathName().toStdString());
    const juce::File dumped = dir.getChildFile("midi.log");
    Spawned dump({"jack_midi_dump"}, env, dumped.getFullPathName().toStdString());
    ASSERT_TRUE(portAppears(lsp, "velto:out") && portAppears(lsp, "midi-monitor:input"));
    ASSERT_EQ(runProgram({"/usr/bin/env", serverEnv, "JACK_NO_START_SERVER=1", "jack_connect", "velto:out",
                          "midi-monitor:input"})
                  .status,
              0);

    // Stopped, nothing plays; once the transport rolls with a tempo, the phrase does.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(dumped.loadFileAsString().contains("note on"));
    ASSERT_TRUE(rollTransport(env, dir.getChildFile("transport.log")));
    // Time for the note-offs of the stop to reach the dump, also on a busy machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    jalv.closeInput();
    EXPECT_EQ(jalv.wait(10000), 0);

    // The phrase from its first note on, and the stop ending what sounded. A dummy JACK server
    // that is not real-time may skip cycles, which the plug-in rightly hears as jumps, and a
    // monitor that misses cycles misses their events too, so only what survives those is
    // checked; the exact notes and their ends are checked in Ardour and in the LV2 rig.
    const auto [pitches, endsWithAnEnd] = notesDumped(dumped.loadFileAsString());
    const int ons = static_cast<int>(pitches.size());
    const Melody phrase = tavr::initialMelody();
    const std::set<int> inPhrase = pitchesOf(phrase);
    ASSERT_GE(ons, 4) << dumped.loadFileAsString() << dir.getChildFile("transport.log").loadFileAsString();
    // The phrase starts from its first step; a busy machine may cost the dump an event or the
    // plug-in a cycle at the start, so the first step's note is looked for among the first few.
    const auto firstFew = std::vector<int>(pitches.begin(), pitches.begin() + 3);
    EXPECT_NE(std::find(firstFew.begin(), firstFew.end(), tavr::stepNotes(phrase, 0).notes[0].pitch),
              firstFew.end())
        << dumped.loadFileAsString();
    for (const int p : pitches)
        EXPECT_EQ(inPhrase.count(p), 1u) << p;
    // Once the transport stops, the last that happens is a note ending.
    EXPECT_TRUE(endsWithAnEnd) << dumped.loadFileAsString();
}
