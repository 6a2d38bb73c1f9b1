#pragma once

#include <atomic>
#include <cstdint>

namespace velto
{

enum class TransportRequest : int32_t
{
    none = 0,
    play = 1,       // local playback from the phrase start, overriding the host
    stop = 2,       // local stop, overriding the host
    followHost = 3, // drop the local override
};

// Requests to the audio thread. Any thread posts one; the engine takes the latest once per block.
class TransportRequests
{
  public:
    void post(TransportRequest request) { pending.exchange(static_cast<int32_t>(request)); }
    // The request waiting for the next block, for display and tests.
    TransportRequest waiting() const { return static_cast<TransportRequest>(pending.load()); }

  private:
    friend class PlaybackEngine;
    TransportRequest take() { return static_cast<TransportRequest>(pending.exchange(0)); }
    void clear() { pending.store(0); }
    std::atomic<int32_t> pending{0};
};

} // namespace velto
