#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace velto
{

// The melody that plays, handed to the audio thread as one whole copy. Other threads hold the
// lock for one copy at a time; the audio thread only ever tries it, once per block, and keeps
// its previous melody when the lock is busy.
class MelodyExchange
{
  public:
    explicit MelodyExchange(const tavr::Melody& initial);

    // A copy of the melody. Any thread but the audio thread.
    tavr::Melody melody() const;

    // Takes a valid melody over; refuses an invalid one with false and changes nothing. The same
    // melody again is accepted and changes nothing the audio thread would take over.
    bool offer(const tavr::Melody& next);

    // Raised by every accepted change; read without the lock, so a watcher can tell that the
    // melody changed without copying it.
    int32_t version() const { return currentVersion.load(std::memory_order_acquire); }

    // Audio thread: when the lock is free and the melody changed since `seen`, copies it into
    // `target`, updates `seen` and returns true. Never waits.
    bool takeChanged(tavr::Melody& target, int32_t& seen);

  private:
    mutable juce::SpinLock lock;
    tavr::Melody shared;
    std::atomic<int32_t> currentVersion{1};

    friend struct MelodyExchangeProbe; // tests: hold the lock as another thread would
};

} // namespace velto
