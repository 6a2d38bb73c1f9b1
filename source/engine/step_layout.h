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

    // The notes of step i of the melody last given to update, which must have been valid.
    const tavr::StepNotes& notes(int step) const { return steps[static_cast<size_t>(step)]; }

  private:
    tavr::Melody melody{};
    bool built = false;
    bool valid = false;
    std::array<tavr::StepNotes, tavr::maxSteps> steps{};
};

} // namespace velto
