#pragma once

#include <atomic>

namespace velto
{

// What playback is doing, published by the engine once per block for the window to poll. Only
// the engine writes it: from the audio thread, and from prepare and release, which never run
// beside it.
class PlaybackStatus
{
  public:
    bool playing() const { return isPlaying.load(); }
    bool localOverride() const { return overriding.load(); }
    bool dawSync() const { return following.load(); }
    double bpm() const { return tempo.load(); }
    // Position within the phrase in beats, -1 when not playing.
    double phrasePosition() const { return position.load(); }
    // Semitones the phrase is transposed by from the keyboard, -6..+5.
    int transposition() const { return transposed.load(); }

  private:
    friend class PlaybackEngine;
    std::atomic<bool> isPlaying{false};
    std::atomic<bool> overriding{false};
    std::atomic<bool> following{false};
    std::atomic<double> tempo{145.0};
    std::atomic<double> position{-1.0};
    std::atomic<int> transposed{0};
};

} // namespace velto
