#pragma once

// Shared by the LV2 host tests: running the rig and the lilv tools, the notes a rolling host
// expects, state blobs, and programs run with their own environment.

#include "engine/initial_melody.h"
#include "model/compose.h"
#include "model/melody_tree.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velto_lv2_test
{
using tavr::Melody;

inline const juce::String uri = VELTO_LV2_URI;
inline const juce::File bundle{VELTO_LV2_BUNDLE};
constexpr double sampleRate = 48000.0;

struct Outcome
{
    int status = -1;
    std::string output;
};

inline Outcome runProgram(const juce::StringArray& command)
{
    juce::ChildProcess process;
    Outcome out;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return out;
    out.output = process.readAllProcessOutput().toStdString();
    if (process.waitForProcessToFinish(60000))
        out.status = static_cast<int>(process.getExitCode());
    return out;
}

inline bool haveProgram(const char* name)
{
    return runProgram({"/bin/sh", "-c", juce::String("command -v ") + name}).status == 0;
}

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
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getNonexistentChildFile("velto-lv2", "");
        ASSERT_TRUE(dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }
    juce::File dir;
};

// A program started with its own environment and a stdin pipe that the test closes to end it.
class Spawned
{
  public:
    Spawned(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const juce::File& log)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, log.getFullPathName().toRawUTF8(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input = fds[1];
    }
    ~Spawned()
    {
        if (running())
        {
            kill(pid, SIGTERM);
            wait(5000);
        }
        if (running())
            kill(pid, SIGKILL);
        wait(5000);
        closeInput();
    }

    void closeInput()
    {
        if (input >= 0)
            close(input);
        input = -1;
    }
    bool running()
    {
        if (pid <= 0 || exited)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            exited = true;
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !exited;
    }
    // Waits up to ms for the program to end; its exit status, or -1 while it runs.
    int wait(int ms)
    {
        for (int t = 0; t < ms && running(); t += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return running() ? -1 : exitStatus;
    }
    bool started() const { return pid > 0; }

  private:
    pid_t pid = -1;
    int input = -1;
    bool exited = false;
    int exitStatus = -1;
};

} // namespace velto_lv2_test
