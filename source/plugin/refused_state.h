#pragma once

#include "model/stored_format.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace velto
{

// The last host state the instrument refused, kept until the window has shown why. Hosts restore
// on a thread of their choosing; the window takes it on the message thread.
class RefusedState
{
  public:
    void record(const tavr::ReadResult& why);
    // The notice about it, once; empty when nothing was refused since the last take.
    juce::String take();

  private:
    // Outcome, the newer format's version and the newest this build reads, in one word so that
    // a take never sees half of a record.
    std::atomic<uint64_t> pending{0};
};

} // namespace velto
