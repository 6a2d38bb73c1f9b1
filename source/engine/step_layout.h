#pragma once

#include "model/melody.h"

#include <array>
#include <cstddef>

namespace velto
{

// The timed notes of every step of one melody, laid out once and read by the sequencer for
// every span that melody plays: fixed arrays, built on the audio thread without allocation.
class StepLayout
{
  public:
    // Lays the melody out unless it is the one already laid out (compared byte for byte, so a
    // copy of the same phrase is no change). Returns whether the melody is valid; an invalid
    // one lays out no notes.
    bool update(const tavr::Melody& melody);

    // The notes of step i in cycle k of the melody last given to update, which must have been
    // valid: none when its chance leaves it out of the cycle.
    const tavr::StepNotes& notes(int step, int64_t cycle) const;

    // The controller value step i sends at its onset in cycle k: -1 for none.
    int32_t controller(int step, int64_t cycle) const
    {
        return tavr::cycleStepController(melody, cycle, step);
    }

    // False only when no note of the looping phrase starts or ends and no controller value is
    // due in (from, upper], by the sequencer's own sums cycle start + time: most spans of
    // playback hold no such time.
    // Errs towards true near the window's edges and for windows of a cycle or more.
    bool mayHoldNoteTimes(double from, double upper) const;

  private:
    tavr::Melody melody{};
    bool built = false;
    bool valid = false;
    // Each step laid out for a cycle in which the next step plays, and for one in which it does not.
    std::array<tavr::StepNotes, tavr::maxSteps> steps{};
    std::array<tavr::StepNotes, tavr::maxSteps> beforeSilence{};
    tavr::StepNotes silent{};
    // Every note start and end of both layouts and every controller onset, in beats from the
    // cycle's start, ascending.
    std::array<double, (2 * 2 * tavr::maxVoices * tavr::maxRatchet + 1) * tavr::maxSteps> times{};
    int timeCount = 0;
    // The last window found to hold no time, widened up to just before the next time after it.
    mutable double quietFrom = 0.0;
    mutable double quietUntil = 0.0;
};

} // namespace velto
