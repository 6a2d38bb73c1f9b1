#pragma once

#include "engine/step_layout.h"
#include "model/melody.h"

#include <array>
#include <cstdint>

namespace velto
{

// Longest span the processor hands to the sequencer; keeps the event array far from full.
constexpr int chunkSamples = 512;

// How far a span may start from where the previous one ended and still continue it, in beats.
// Hosts round the positions they report: Ardour to its 1/1920-beat clock, so that two reports
// can disagree by two of its ticks; others to 1/960 or 1/480 beat. 1/240 beat (about 2 ms at
// 120 BPM) forgives twice the coarsest of these and is still 60 times shorter than a step, so a
// real relocation, a loop or a start is never taken for one.
constexpr double continuityTolerance = 1.0 / 240.0;

// One note event at a sample position inside a span; velocity 0 is a note-off. A controller
// event carries the controller's number in `note` and its value in `velocity`.
struct Event
{
    int32_t sample = 0;
    int32_t note = 0;
    int32_t velocity = 0;
    bool controller = false;

    bool operator==(const Event& o) const
    {
        return sample == o.sample && note == o.note && velocity == o.velocity && controller == o.controller;
    }
};

// Turns the playing melody and one span of the timeline into the note and controller events that
// fall into it; a controller value is sent at its step's onset only, never caught up after a jump.
// The phrase loops over the timeline (cycle k starts at beat k x phrase length). Runs on the
// audio thread: fixed arrays, in-place sort, no allocation.
//
// A span that starts where the previous one ended (within continuityTolerance) continues it: the sequencer
// carries on from its own end position up to the new span's end, so host rounding neither doubles nor drops
// an event. Anything else is a jump: sounding notes end and the notes due at the new position start at once.
class Sequencer
{
  public:
    static constexpr int maxEvents = 1024;

    // startBeat: beat of the span's first sample; beatsPerSample: tempo / (60 x sample rate);
    // slack: how much further, in beats, the span may start from the previous end and still
    // continue it (a host whose sample position continues across a change of tempo).
    void process(const tavr::Melody& melody, double startBeat, double beatsPerSample, int sampleCount,
                 bool playing, double slack = 0.0);

    // The events of the last call, sorted by sample.
    int eventCount() const noexcept { return count; }
    const Event& event(int index) const noexcept { return events[static_cast<size_t>(index)]; }
    bool isSounding(int note) const noexcept { return sounding[static_cast<size_t>(note)]; }

    // The next call releases every sounding note and catches up (a start, a clock change).
    void requestReset() noexcept { resetPending = true; }
    bool resetRequested() const noexcept { return resetPending; }
    // The melody changed: the next call, if it continues playback, keeps the notes that sound
    // under both melodies, ends those the change removed and starts those it added.
    void melodyChanged() noexcept { changePending = true; }

  private:
    // The span being generated: the beat of its first sample, its length in samples, and the
    // window (from, upper] of times whose events it delivers.
    struct Span
    {
        double firstBeat, beatsPerSample;
        int sampleCount;
        double from, upper;
        bool catchUp;
        std::array<bool, 128>* kept; // on a melody change: the pitches that go on sounding
    };

    void append(int sample, int note, int velocity);
    void finish(bool playing, double end, double upper);
    void generate(const tavr::Melody& melody, const Span& span);
    void emit(const tavr::NoteSpan& note, double cycleStart, const Span& span);
    void emitController(int32_t number, int32_t value, double time, const Span& span);
    void sortAndTrack();
    template <typename Visit> void forEachSounding(Visit visit) const;
    bool anySounding() const;

    std::array<Event, maxEvents> events{};
    int32_t count = 0;
    std::array<bool, 128> sounding{};
    bool wasPlaying = false;
    bool resetPending = true;
    bool changePending = false;
    double lastEnd = 0.0;
    double lastUpper = 0.0; // the last time the previous span delivered events for
    StepLayout layout;      // the notes of the melody last played
};

} // namespace velto
