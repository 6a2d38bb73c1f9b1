#pragma once

// Shared by the LV2 host tests: running the rig and the lilv tools, the notes a rolling host
// expects, state blobs, and programs run with their own environment.

#include "model/compose.h"
#include "model/initial_melody.h"
#include "model/melody_tree.h"
#include "support/jack_server.h"
#include "support/run_program.h"
#include "support/spawned.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velto_lv2_test
{
using tavr::Melody;
using velto_test::Spawned;

inline const juce::String uri = VELTO_LV2_URI;
inline const juce::File bundle{VELTO_LV2_BUNDLE};
constexpr double sampleRate = 48000.0;

using Outcome = velto_test::ProgramRun;
using velto_test::runProgram;

inline bool haveProgram(const char* name)
{
    return runProgram({"/bin/sh", "-c", juce::String("command -v ") + name}).status == 0;
}

// The first of the JACK and jalv tools a test needs that is not installed, or null.
inline const char* missingJackTool(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (!haveProgram(tool))
            return tool;
    return nullptr;
}
inline const char* const jackToolsHint =
    " not installed (Debian packages jackd2 and jalv; scripts/install-deps.sh)";

struct MidiEvent
{
    long long frame;
    bool on; // else note-off
    int note, velocity, channel;
};

inline std::ostream& operator<<(std::ostream& os, const MidiEvent& e)
{
    return os << (e.on ? "on " : "off ") << e.note << " v" << e.velocity << " @" << e.frame;
}

struct RigRun
{
    Outcome outcome;
    std::vector<MidiEvent> events;
    double peak = -1.0;
};

inline RigRun runRig(const juce::StringArray& options)
{
    juce::StringArray command{VELTO_LV2_RIG, bundle.getFullPathName(), uri};
    command.addArray(options);
    RigRun run;
    run.outcome = runProgram(command);
    std::istringstream lines(run.outcome.output);
    std::string word;
    while (lines >> word)
    {
        if (word == "midi")
        {
            long long frame;
            int status, d1, d2;
            lines >> frame >> status >> d1 >> d2;
            const bool on = (status & 0xf0) == 0x90 && d2 > 0;
            if ((status & 0xf0) == 0x80 || (status & 0xf0) == 0x90)
                run.events.push_back({frame, on, d1, d2, (status & 0x0f) + 1});
            else
                run.events.push_back({frame, false, -1, -1, -1}); // anything else fails the match
        }
        else if (word == "peak")
            lines >> run.peak;
    }
    return run;
}

// Every note of the looping phrase from startBeat on, at the frames a host rolling at bpm from
// frame 0 expects them.
inline std::vector<MidiEvent> expectedEvents(const Melody& m, double bpm, double startBeat, double endBeat)
{
    std::vector<MidiEvent> out;
    const double phrase = m.length * 0.25;
    const auto frameOf = [&](double beat)
    { return static_cast<long long>(std::ceil((beat - startBeat) * 60.0 / bpm * sampleRate - 1e-6)); };
    for (int k = static_cast<int>(std::floor(startBeat / phrase)); k * phrase < endBeat; ++k)
        for (int n = 0; n < m.length; ++n)
            for (const auto& note : tavr::stepNotes(m, n))
            {
                const double on = k * phrase + note.start;
                if (on < startBeat - 1e-9 || on >= endBeat)
                    continue;
                out.push_back({frameOf(on), true, note.pitch, note.velocity, 1});
                out.push_back({frameOf(k * phrase + note.end), false, note.pitch, 0, 1});
            }
    return out;
}

// Matches events one to one, allowing one frame of rounding; events from `cut` on are not
// required to match (a note-off may fall after the run's end).
inline void expectSameEvents(const std::vector<MidiEvent>& actual, const std::vector<MidiEvent>& expected,
                             long long cut)
{
    std::vector<bool> used(actual.size(), false);
    int missing = 0;
    for (const auto& e : expected)
    {
        if (e.frame >= cut)
            continue;
        bool found = false;
        for (size_t i = 0; i < actual.size() && !found; ++i)
            if (!used[i] && actual[i].on == e.on && actual[i].note == e.note &&
                actual[i].channel == e.channel && (!e.on || actual[i].velocity == e.velocity) &&
                std::llabs(actual[i].frame - e.frame) <= 1)
                used[i] = found = true;
        if (!found && ++missing <= 5)
            ADD_FAILURE() << "expected " << e << " did not come out";
    }
    int extra = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        if (!used[i] && actual[i].frame < cut - 2 && ++extra <= 5)
            ADD_FAILURE() << "unexpected " << actual[i];
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
}

inline juce::String base64Of(const juce::MemoryBlock& block)
{
    return block.toBase64Encoding();
}

// The state blob a host saved, with its melody replaced: as if the phrase had been edited.
inline juce::String stateWithMelody(const juce::String& savedText, const Melody& melody)
{
    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding(savedText))
        return {};
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    if (xml == nullptr)
        return {};
    auto* old = xml->getChildByName("MELODY");
    if (old == nullptr)
        return {};
    xml->replaceChildElement(old, tavr::melodyTree(melody).createXml().release());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(*xml, out);
    return base64Of(out);
}

inline bool melodyInState(const juce::String& text, Melody& melody)
{
    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding(text))
        return false;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    const auto* tree = xml != nullptr ? xml->getChildByName("MELODY") : nullptr;
    return tree != nullptr && tavr::readMelody(juce::ValueTree::fromXml(*tree), melody);
}

class Lv2Host : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = velto_test::uniqueTempFolder("velto-lv2");
        ASSERT_TRUE(dir.isDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }
    juce::File dir;
};

using velto_test::jackServerName;
using velto_test::startJackServer;

} // namespace velto_lv2_test
