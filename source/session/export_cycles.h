#pragma once

#include "io/midi_export.h"

#include <atomic>
#include <cstdint>

namespace velto
{

// How many cycles of the phrase SAVE MIDI and DRAG MIDI write: chosen in the window, kept by the
// processor with the plug-in state. Any thread.
class ExportCycles
{
  public:
    int32_t cycles() const { return n.load(); }
    // Takes one of the offered counts; any other leaves the choice as it was.
    bool store(int32_t cycles)
    {
        if (!tavr::offersExportCycles(cycles))
            return false;
        n.store(cycles);
        return true;
    }

  private:
    std::atomic<int32_t> n{tavr::exportCycleChoices[0]};
};

} // namespace velto
