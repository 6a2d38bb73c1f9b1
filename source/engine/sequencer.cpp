#include "engine/sequencer.h"

#include <algorithm>
#include <cmath>

namespace velto
{

namespace
{
// First sample at or after a beat time, forgiving a rounding error of a ten-millionth of a sample.
int64_t firstSampleAtOrAfter(double beat, double startBeat, double beatsPerSample)
{
    const double samples = std::ceil((beat - startBeat) / beatsPerSample - 0.0000001);
    // Far-away notes only need to land clearly outside the span; keep the conversion defined.
    return static_cast<int64_t>(std::clamp(samples, -4.0e18, 4.0e18));
}

// Every note of step i lies between its grid time and half a beat later: swing delays a step by
// at most 0.15 beat and a slide overlaps the next step by 0.0125 beat.
constexpr double stepReach = 0.5;
} // namespace

void Sequencer::append(int sample, int note, int velocity)
{
    if (eventCount < maxEvents)
        events[static_cast<size_t>(eventCount++)] = {sample, note, velocity};
}

void Sequencer::process(const tavr::Melody& melody, double startBeat, double beatsPerSample, int sampleCount,
                        bool playing)
{
    const double S = startBeat;
    const double b = beatsPerSample;
    const int N = sampleCount;
    const double E = S + N * b;

    eventCount = 0;

    bool flush = false;
    bool catchUp = false;
    if (resetPending || !wasPlaying || std::abs(S - lastEnd) > 2.1 * b)
        flush = catchUp = true;
    else if (!playing)
        flush = true;

    if (flush)
        for (int note = 0; note < 128; ++note)
            if (sounding[static_cast<size_t>(note)])
                append(0, note, 0);

    if (playing && N > 0 && b > 0.0 && std::isfinite(S) && std::isfinite(E) && tavr::isValid(melody))
    {
        const double P = melody.length * 0.25;
        const auto firstCycle = static_cast<int64_t>(std::floor(S / P)) - 1;
        // Every cycle with a note yields at least one event, so cycles beyond the event limit
        // can add nothing; the cap bounds the loop for absurdly long spans.
        const auto lastCycle = std::min(static_cast<int64_t>(std::floor(E / P)), firstCycle + maxEvents + 2);
        // Steps that cannot reach the span are skipped; the margin of two samples keeps the
        // window wider than any rounding in the onset arithmetic.
        const double margin = stepReach + 2.0 * b;

        for (int64_t k = firstCycle; k <= lastCycle; ++k)
        {
            const double cycleStart = static_cast<double>(k) * P;
            const double lastIndex = melody.length - 1;
            const int firstStep = static_cast<int>(
                std::clamp(std::floor((S - cycleStart - margin) / 0.25), 0.0, lastIndex + 1));
            const int lastStep =
                static_cast<int>(std::clamp(std::ceil((E - cycleStart + margin) / 0.25), -1.0, lastIndex));

            for (int step = firstStep; step <= lastStep; ++step)
            {
                if (eventCount >= maxEvents)
                    break;
                for (const tavr::NoteSpan& note : tavr::stepNotes(melody, step))
                {
                    if (note.pitch > 127)
                        continue;
                    const int64_t on = firstSampleAtOrAfter(cycleStart + note.start, S, b);
                    const int64_t off = firstSampleAtOrAfter(cycleStart + note.end, S, b);

                    if (on >= 0 && on < N)
                    {
                        if (eventCount >= maxEvents)
                            continue;
                        append(static_cast<int>(on), note.pitch, note.velocity);
                        if (off >= 0 && off < N)
                            append(static_cast<int>(off), note.pitch, 0);
                    }
                    else if (on < 0 && off > 0 && catchUp)
                    {
                        if (eventCount >= maxEvents)
                            continue;
                        append(0, note.pitch, note.velocity);
                        if (off < N)
                            append(static_cast<int>(off), note.pitch, 0);
                    }
                    else if (off >= 0 && off < N)
                    {
                        append(static_cast<int>(off), note.pitch, 0);
                    }
                }
            }
        }
    }

    // Insertion sort: stable, in place, and fast on the few, mostly ordered events of a span.
    for (int i = 1; i < eventCount; ++i)
    {
        const Event e = events[static_cast<size_t>(i)];
        int j = i - 1;
        while (j >= 0 && (events[static_cast<size_t>(j)].sample > e.sample ||
                          (events[static_cast<size_t>(j)].sample == e.sample &&
                           events[static_cast<size_t>(j)].velocity > e.velocity)))
        {
            events[static_cast<size_t>(j + 1)] = events[static_cast<size_t>(j)];
            --j;
        }
        events[static_cast<size_t>(j + 1)] = e;
    }

    // Drop note-offs of notes that are not sounding and track what is.
    int kept = 0;
    for (int i = 0; i < eventCount; ++i)
    {
        const Event e = events[static_cast<size_t>(i)];
        auto& isSounding = sounding[static_cast<size_t>(e.note)];
        if (e.velocity == 0 && !isSounding)
            continue;
        isSounding = e.velocity > 0;
        events[static_cast<size_t>(kept++)] = e;
    }
    eventCount = kept;

    wasPlaying = playing;
    resetPending = false;
    lastEnd = E;
}

} // namespace velto
