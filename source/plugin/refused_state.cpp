#include "plugin/refused_state.h"

#include "io/refusal_notices.h"

namespace velto
{

// Bits 0-15 the newest version, 16-47 the newer one, 48-55 the outcome (never "read", so a
// recorded refusal is never 0).
void RefusedState::record(const tavr::ReadResult& why)
{
    if (!why)
        pending.store(static_cast<uint64_t>(why.outcome) << 48 |
                      static_cast<uint64_t>(static_cast<uint32_t>(why.version)) << 16 |
                      static_cast<uint64_t>(why.newest & 0xffff));
}

juce::String RefusedState::take()
{
    const uint64_t word = pending.exchange(0);
    if (word == 0)
        return {};
    tavr::ReadResult why;
    why.outcome = static_cast<tavr::ReadResult::Outcome>(word >> 48);
    why.version = static_cast<int>(static_cast<uint32_t>(word >> 16));
    why.newest = static_cast<int>(word & 0xffff);
    return tavr::stateRefusedNotice(why);
}

} // namespace velto
