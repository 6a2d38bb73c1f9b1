#include "engine/step_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace velto
{

bool StepLayout::update(const tavr::Melody& newMelody)
{
    // Equal bytes are an equal melody; unequal bytes that compare equal only cost a rebuild.
    if (built && std::memcmp(&melody, &newMelody, sizeof(tavr::Melody)) == 0)
        return valid;
    melody = newMelody;
    built = true;
    valid = tavr::isValid(melody);
    timeCount = 0;
    quietFrom = std::numeric_limits<double>::infinity();
    quietUntil = -std::numeric_limits<double>::infinity();
    for (int step = 0; step < tavr::maxSteps; ++step)
    {
        auto& laid = steps[static_cast<size_t>(step)];
        laid = valid && step < melody.length ? tavr::stepNotes(melody, step) : tavr::StepNotes{};
        for (const tavr::NoteSpan& note : laid)
        {
            times[static_cast<size_t>(timeCount++)] = note.start;
            times[static_cast<size_t>(timeCount++)] = note.end;
        }
    }
    std::sort(times.begin(), times.begin() + timeCount);
    return valid;
}

bool StepLayout::mayHoldNoteTimes(double from, double upper) const
{
    if (!(upper > from))
        return false; // an empty window holds no time
    if (timeCount == 0)
        return false;
    // Inside the stretch the last search found empty: playback moves through it span by span.
    if (from >= quietFrom && upper < quietUntil)
        return false;
    const double P = melody.length * 0.25;
    if (!(upper - from < P) || !std::isfinite(from) || !std::isfinite(upper))
        return true;
    const double first = times[0];
    const double last = times[static_cast<size_t>(timeCount - 1)];
    // Each sum cycle start + time rounds once, and so does each difference here; a slack of many
    // roundings at the window's magnitude keeps every time the sequencer sees in the window.
    const double slack = 1e-14 * (std::abs(from) + std::abs(upper) + P + 1.0);
    const auto end = times.begin() + timeCount;
    double next = std::numeric_limits<double>::infinity();
    // The cycles whose times can reach the window, one more on either side for the rounding.
    for (double k = std::floor((from - last) / P); k <= std::floor((upper - first) / P) + 1.0; ++k)
    {
        const double cycleStart = k * P;
        const double low = from - cycleStart - slack;
        const double high = upper - cycleStart + slack;
        const auto after = std::upper_bound(times.begin(), end, low);
        if (after != end && *after <= high)
            return true;
        // The cycle's first time past the window, or the next cycle's first.
        const auto beyond = std::upper_bound(after, end, high);
        const double candidate = beyond != end ? cycleStart + *beyond : cycleStart + P + first;
        if (candidate > upper)
            next = std::min(next, candidate);
    }
    quietFrom = from;
    quietUntil = next - slack;
    return false;
}

} // namespace velto
