#pragma once

// The whole processor, prepared as a host would, with buffers for blocks up to maxBlock samples.

#include "plugin/velto_processor.h"
#include "support/engine_probe.h"
#include "support/midi_capture.h"

namespace velto_test
{

struct Rig
{
    explicit Rig(double sampleRate = 48000.0, int channels = 2, int maxBlock = 2048)
        : buffer(channels, maxBlock)
    {
        if (channels == 1)
        {
            auto layout = processor.getBusesLayout();
            layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
            processor.setBusesLayout(layout);
        }
        processor.setPlayHead(&head);
        processor.prepareToPlay(sampleRate, maxBlock);
        midi.ensureSize(8192);
    }

    // Runs one block; returns its note events.
    std::vector<MidiNote> block(int samples, int offset = 0)
    {
        buffer.setSize(buffer.getNumChannels(), samples, false, false, true);
        // What the host hands in for this block; handed in once.
        midi.clear();
        midi.addEvents(input, 0, -1, 0);
        input.clear();
        processor.processBlock(buffer, midi);
        return notesOf(midi, offset);
    }

    void setParameter(const char* id, float plainValue)
    {
        auto* p = processor.parameterState().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    const velto::PlaybackStatus& status() const { return processor.engine().status(); }

    VeltoProcessor processor;
    TestPlayHead head;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::MidiBuffer input; // the next block's incoming MIDI
};

using Probe = velto::PlaybackEngineProbe;

} // namespace velto_test
