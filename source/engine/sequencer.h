#pragma once

#include "model/melody.h"

#include <array>
#include <cstdint>

namespace velto
{

// Longest span the processor hands to the sequencer; keeps the event array far from full.
constexpr int chunkSamples = 512;

// One note event at a sample position inside a span; velocity 0 is a note-off.
struct Event
{
    int32_t sample = 0;
    int32_t note = 0;
    int32_t velocity = 0;

    bool operator==(const Event& o) const
    {
        return sample == o.sample && note == o.note && velocity == o.velocity;
    }
};

// Turns the playing melody and one span of the timeline into the note events that fall into it.
// The phrase loops over the timeline (cycle k starts at beat k x phrase length). Runs on the
// audio thread: fixed arrays, in-place sort, no allocation.
class Sequencer
{
  public:
    static constexpr int maxEvents = 1024;

    // startBeat: beat of the span's first sample; beatsPerSample: tempo / (60 x sample rate).
    void process(const tavr::Melody& melody, double startBeat, double beatsPerSample, int sampleCount,
                 bool playing);

    std::array<Event, maxEvents> events{};
    int32_t eventCount = 0;
    std::array<bool, 128> sounding{};
    bool wasPlaying = false;
    bool resetPending = true;
    double lastEnd = 0.0;

  private:
    void append(int sample, int note, int velocity);
};

} // namespace velto
