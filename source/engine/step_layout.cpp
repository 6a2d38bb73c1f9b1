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
    const auto addTimes = [this](const tavr::StepNotes& laid)
    {
        for (const tavr::NoteSpan& note : laid)
        {
            times[static_cast<size_t>(timeCount++)] = note.start;
            times[static_cast<size_t>(timeCount++)] = note.end;
        }
    };
    for (int step = 0; step < tavr::maxSteps; ++step)
    {
        const bool live = valid && step < melody.length;
        auto& laid = steps[static_cast<size_t>(step)];
        auto& alone = beforeSilence[static_cast<size_t>(step)];
        laid = live ? tavr::stepNotes(melody, step, true) : tavr::StepNotes{};
        alone = live ? tavr::stepNotes(melody, step, false) : tavr::StepNotes{};
        addTimes(laid);
        // The next step may be left out of a cycle only when its chance is below 100.
        if (live && step + 1 < melody.length && melody.steps[static_cast<size_t>(step + 1)].chance < 100)
            addTimes(alone);
        if (live && melody.steps[static_cast<size_t>(step)].cc >= 0)
            times[static_cast<size_t>(timeCount++)] = tavr::stepOnset(melody, step);
    }
    std::sort(times.begin(), times.begin() + timeCount);
    return valid;
}

const tavr::StepNotes& StepLayout::notes(int step, int64_t cycle) const
{
    if (!tavr::stepPlays(melody, cycle, step))
        return silent;
    const bool nextPlays = step + 1 < melody.length && tavr::stepPlays(melody, cycle, step + 1);
    return nextPlays ? steps[static_cast<size_t>(step)] : beforeSilence[static_cast<size_t>(step)];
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
