#include "engine/melody_exchange.h"

namespace velto
{

MelodyExchange::MelodyExchange(const tavr::Melody& initial) : shared(initial) {}

tavr::Melody MelodyExchange::melody() const
{
    const juce::SpinLock::ScopedLockType hold(lock);
    return shared;
}

bool MelodyExchange::offer(const tavr::Melody& next)
{
    if (!tavr::isValid(next))
        return false;
    const juce::SpinLock::ScopedLockType hold(lock);
    if (next == shared)
        return true;
    shared = next;
    currentVersion.fetch_add(1, std::memory_order_release);
    return true;
}

bool MelodyExchange::takeChanged(tavr::Melody& target, int32_t& seen)
{
    // Most blocks find the version they played: no lock work at all. A change whose version is
    // not yet visible is taken at the next block, as when the lock is busy.
    if (currentVersion.load(std::memory_order_acquire) == seen)
        return false;
    if (!lock.tryEnter())
        return false;
    const int32_t now = currentVersion.load(std::memory_order_relaxed);
    const bool changed = now != seen;
    if (changed)
    {
        target = shared;
        seen = now;
    }
    lock.exit();
    return changed;
}

} // namespace velto
