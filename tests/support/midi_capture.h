#pragma once

// A host transport set by hand, and the note events of a block as plain values.

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <ostream>
#include <vector>

namespace velto_test
{

class TestPlayHead : public juce::AudioPlayHead
{
  public:
    bool reportsPosition = true;
    std::optional<double> ppq = 0.0;
    std::optional<double> bpm = 120.0;
    bool isPlaying = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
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

// Anything but a note comes out as note -1, so that it fails every comparison.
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

} // namespace velto_test
