#pragma once

// The playback engine on its own, prepared as a host would prepare the processor, with the
// four parameters as plain values and a transport set by hand.

#include "engine/parameters.h"
#include "engine/playback_engine.h"
#include "model/initial_melody.h"
#include "support/engine_probe.h"
#include "support/midi_capture.h"

#include <atomic>
#include <cstring>

namespace velto_test
{

struct EngineRig
{
    explicit EngineRig(double sampleRate = 48000.0, int channels = 2, int maxBlock = 2048)
        : buffer(channels, maxBlock)
    {
        engine.prepare(sampleRate);
        midi.ensureSize(8192);
    }

    // Runs one block; returns its note events. With keepsHostPosition, as the LV2 build runs.
    std::vector<MidiNote> block(int samples, int offset = 0)
    {
        buffer.setSize(buffer.getNumChannels(), samples, false, false, true);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0); // incoming MIDI is discarded
        engine.process(buffer, midi, playHead, keepsHostPosition);
        return notesOf(midi, offset);
    }

    // A parameter's raw value, as the host's parameter state holds it: 0 or 1 for the switches,
    // the level itself, the tone's index.
    void set(const char* id, float raw)
    {
        std::atomic<float>* const values[] = {&follow, &monitor, &level, &tone};
        const char* const ids[] = {velto::param::follow, velto::param::monitor, velto::param::level,
                                   velto::param::tone};
        for (size_t i = 0; i < 4; ++i)
            if (std::strcmp(id, ids[i]) == 0)
                values[i]->store(raw);
    }

    std::atomic<float> follow{1.0f}, monitor{1.0f}, level{0.18f}, tone{0.0f};
    velto::PlaybackEngine engine{tavr::initialMelody(), {&follow, &monitor, &level, &tone}};
    TestPlayHead head;
    juce::AudioPlayHead* playHead = &head; // what the blocks see; a test may put another transport
    bool keepsHostPosition = false;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

using Probe = velto::PlaybackEngineProbe;

} // namespace velto_test
