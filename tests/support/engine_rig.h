#pragma once

// The playback engine on its own, prepared as a host would prepare the processor, with the
// four parameters as plain values and a transport set by hand.

#include "engine/parameters.h"
#include "engine/playback_engine.h"
#include "model/initial_melody.h"
#include "support/engine_probe.h"
#include "support/midi_capture.h"

#include <array>
#include <atomic>
#include <cstring>

namespace velto_test
{

struct EngineRig
{
    static velto::ParameterValues pointersTo(std::array<std::atomic<float>, tavr::hostParameterCount>& values)
    {
        velto::ParameterValues v;
        for (size_t i = 0; i < v.raw.size(); ++i)
            v.raw[i] = &values[i];
        return v;
    }

    explicit EngineRig(double sampleRate = 48000.0, int channels = 2, int maxBlock = 2048)
        : buffer(channels, maxBlock)
    {
        for (const auto& p : tavr::hostParameterTable)
            values[static_cast<size_t>(p.parameter)].store(p.defaultValue);
        engine.prepare(sampleRate);
        midi.ensureSize(8192);
    }

    // Runs one block; returns its note events. With keepsHostPosition, as the LV2 build runs.
    std::vector<MidiNote> block(int samples, int offset = 0)
    {
        buffer.setSize(buffer.getNumChannels(), samples, false, false, true);
        // What the host hands in for this block; handed in once.
        midi.clear();
        midi.addEvents(input, 0, -1, 0);
        input.clear();
        engine.process(buffer, midi, playHead, keepsHostPosition);
        return notesOf(midi, offset);
    }

    // A parameter's raw value, as the host's parameter state holds it: 0 or 1 for the switches,
    // the level itself, the tone's index.
    void set(const char* id, float raw)
    {
        for (const auto& p : tavr::hostParameterTable)
            if (std::strcmp(id, p.id) == 0)
                values[static_cast<size_t>(p.parameter)].store(raw);
    }

    // Every parameter, at its default from the start; the engine reads them here.
    std::array<std::atomic<float>, tavr::hostParameterCount> values;
    velto::PlaybackEngine engine{tavr::initialMelody(), pointersTo(values)};
    TestPlayHead head;
    juce::AudioPlayHead* playHead = &head; // what the blocks see; a test may put another transport
    bool keepsHostPosition = false;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::MidiBuffer input; // the next block's incoming MIDI
};

using Probe = velto::PlaybackEngineProbe;

} // namespace velto_test
