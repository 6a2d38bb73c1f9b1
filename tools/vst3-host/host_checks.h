#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velto_host
{

// Collects the outcome of every check; printed as one line per failure and a closing count.
struct CheckLog
{
    int passed = 0;
    int failed = 0;

    bool expect(bool ok, const juce::String& what);
    template <typename A, typename B>
    bool expectEqual(const A& actual, const B& expected, const juce::String& what)
    {
        return expect(actual == expected,
                      what + ": got " + juce::String(actual) + ", expected " + juce::String(expected));
    }
};

struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Loads the first plug-in class of a VST3 bundle through the framework's VST3 hosting.
LoadedPlugin loadBundle(const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

// The factory as a host reads it from the shared library: vendor, class infos, SDK version.
void checkFactory(const juce::File& bundle, CheckLog& log);
// Name, vendor, version, category and MIDI answers as the hosting layer reports them.
void checkIdentity(const LoadedPlugin& plugin, CheckLog& log);
// The four host parameters with their names, ranges and defaults.
void checkParameters(juce::AudioPluginInstance& instance, CheckLog& log);
// Two cycles of the initial melody on a playing host transport at 120 BPM, 48 kHz, 512-sample
// blocks: every note event at its sample, channel and velocity.
void checkPlayback(juce::AudioPluginInstance& instance, CheckLog& log);

} // namespace velto_host
