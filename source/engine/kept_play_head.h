#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto
{

// The LV2 wrapper reports the host's position only in a block that carries a time:Position
// event, and hosts send one only when their transport changes (start, stop, relocate, tempo).
// This play head keeps the last reported position and moves it on by every block while the
// host plays, so the blocks in between follow the host as well. Audio thread only; no
// allocation, no locks.
class KeptPlayHead final : public juce::AudioPlayHead
{
  public:
    // Reads the wrapper's report for a block of numSamples samples that starts now and returns
    // this play head, which then reports the block's position: the new report if there is one,
    // else the kept one, advanced by the blocks since.
    juce::AudioPlayHead* forBlock(juce::AudioPlayHead* wrapper, int numSamples, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override { return current; }

    // Forgets the host's position (a new playback session starts).
    void reset() noexcept;

  private:
    juce::Optional<PositionInfo> kept;    // the host's last report
    juce::Optional<PositionInfo> current; // what this block sees
    juce::int64 elapsed = 0;              // samples played since the report
};

} // namespace velto
