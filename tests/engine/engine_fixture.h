/*
 * Runs the processor block by block without a host and turns the MIDI it leaves behind into plain
 * note records that tests can compare and print. A test first sets the transport fields and
 * parameters, then runs a block, during which the processor can read them through the play head it
 * was given. Running a block does not move the transport on; the test has to set the next position
 * itself.
 */
#pragma once

#include "engine/processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace velto_test
{

// A host transport that the test sets by hand.
class TestPlayHead : public juce::AudioPlayHead
{
  public:
    bool reportsPosition = true;
    std::optional<double> ppq = 0.0;
    std::optional<double> bpm = 120.0;
    bool isPlaying = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        // Two kinds of silence can be tested: no position at all here, or, below, a position that
        // lacks only its beat or its tempo.
        if (!reportsPosition)
            return {};
        PositionInfo info;
        if (ppq)
            info.setPpqPosition(*ppq);
        if (bpm)
            info.setBpm(*bpm);
        info.setIsPlaying(isPlaying);
        return info;
    }
};

struct MidiNote
{
    int sample; // within the block, or from the start of a run of blocks
    int note;
    int velocity; // 0 for a note-off
    int channel;

    bool operator==(const MidiNote& o) const
    {
        return sample == o.sample && note == o.note && velocity == o.velocity && channel == o.channel;
    }
};

inline std::ostream& operator<<(std::ostream& os, const MidiNote& n)
{
    return os << "{" << n.sample << ", " << n.note << ", " << n.velocity << ", ch " << n.channel << "}";
}

// JUCE counts a note-on of velocity 0 as a note-off, and release velocities are replaced by 0. Any
// other message becomes note -1, velocity -1, so it fails a comparison instead of going unnoticed.
// With offset 6144, an event at sample 356 is listed at 6500.
inline std::vector<MidiNote> notesOf(const juce::MidiBuffer& midi, int offset = 0)
{
    std::vector<MidiNote> out;
    for (const auto metadata : midi)
    {
        const auto m = metadata.getMessage();
        if (m.isNoteOn())
            out.push_back(
                {metadata.samplePosition + offset, m.getNoteNumber(), m.getVelocity(), m.getChannel()});
        else if (m.isNoteOff())
            out.push_back({metadata.samplePosition + offset, m.getNoteNumber(), 0, m.getChannel()});
        else
            out.push_back({metadata.samplePosition + offset, -1, -1, m.getChannel()});
    }
    return out;
}

// A processor prepared like a host would, with buffers sized for blocks up to maxBlock samples.
struct Rig
{
    explicit Rig(double sampleRate = 48000.0, int channels = 2, int maxBlock = 2048)
        : buffer(channels, maxBlock)
    {
        // The bus layout has to be settled before prepareToPlay and match the single channel of
        // buffer.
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
        // Shorter blocks reuse the memory already allocated; samples should stay within the
        // maxBlock that prepareToPlay was told.
        buffer.setSize(buffer.getNumChannels(), samples, false, false, true);
        // midi is input and output in one and is not cleared between blocks, so the last block's
        // output goes in again as well.
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0); // incoming MIDI is discarded
        processor.processBlock(buffer, midi);
        return notesOf(midi, offset);
    }

    // Takes the value in the parameter's own units and maps it to the 0 to 1 range that hosts use;
    // id must name an existing parameter.
    void setParameter(const char* id, float plainValue)
    {
        auto* p = processor.valueTreeState.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    VeltoProcessor processor;
    TestPlayHead head;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

} // namespace velto_test
