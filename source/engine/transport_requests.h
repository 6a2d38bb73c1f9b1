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
    // Blocks without a request only read it; the exchange is for the rare one that has.
    TransportRequest take()
    {
        if (pending.load(std::memory_order_relaxed) == 0)
            return TransportRequest::none;
        return static_cast<TransportRequest>(pending.exchange(0, std::memory_order_acq_rel));
    }
    void clear() { pending.store(0); }
    std::atomic<int32_t> pending{0};
};

} // namespace velto
