#include "engine/sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The sounding notes in ascending order, eight flags a word: a span with no note sounding, as
// every span while stopped, looks at sixteen words and no note.
template <typename Visit> void Sequencer::forEachSounding(Visit visit) const
{
    static_assert(sizeof(bool) == 1 && std::tuple_size<decltype(sounding)>::value == 128);
    for (int word = 0; word < 16; ++word)
    {
        uint64_t flags = 0;
        std::memcpy(&flags, sounding.data() + 8 * word, sizeof(flags));
        while (flags != 0)
        {
            const int byte = __builtin_ctzll(flags) / 8;
            flags &= ~(uint64_t{0xff} << (8 * byte));
            visit(8 * word + byte);
        }
    }
}

bool Sequencer::anySounding() const
{
    uint64_t any = 0;
    for (int word = 0; word < 16; ++word)
    {
        uint64_t flags = 0;
        std::memcpy(&flags, sounding.data() + 8 * word, sizeof(flags));
        any |= flags;
    }
    return any != 0;
}

void Sequencer::append(int sample, int note, int velocity)
{
    if (eventCount < maxEvents)
        events[static_cast<size_t>(eventCount++)] = {sample, note, velocity};
}

void Sequencer::finish(bool playing, double end, double upper)
{
    wasPlaying = playing;
    resetPending = false;
    changePending = false;
    lastEnd = end;
    lastUpper = upper;
}

void Sequencer::process(const tavr::Melody& melody, double startBeat, double beatsPerSample, int sampleCount,
                        bool playing, double slack)
{
    double S = startBeat;
    double b = beatsPerSample;
    const int N = sampleCount;
    const double E = S + N * b;

    eventCount = 0;

    // Stopped with nothing sounding, as between plays: nothing to release or to start.
    if (!playing && !anySounding())
        return finish(false, E, S + (N - 1 + 0.0000001) * b);

    const bool restart =
        resetPending || !wasPlaying || !(std::abs(S - lastEnd) <= continuityTolerance + std::max(0.0, slack));
    const bool carryOn = !restart && playing;
    if (carryOn)
    {
        // An empty span, or a host that reports a start a little behind the previous end:
        // nothing new is due until the timeline passes that end, and a change waits for it.
        if (N <= 0 || !(E > lastEnd))
            return;
        S = lastEnd;
        b = (E - S) / N;
    }

    if (!carryOn)
        forEachSounding([this](int note) { append(0, note, 0); });

    // A time belongs to this span when it lies in (from, upper]: up to the sample before the
    // last one, give or take the rounding tolerance of firstSampleAtOrAfter.
    const double upper = S + (N - 1 + 0.0000001) * b;
    const double from = carryOn ? lastUpper : S - (1.0 - 0.0000001) * b;
    const bool reconcile = carryOn && changePending;
    std::array<bool, 128> kept;
    if (reconcile)
        kept.fill(false);
    // Without catch-up only notes that start or end in the window make events: most spans of
    // continued playback have none, which the layout can tell without visiting the steps.
    if (playing && N > 0 && b > 0.0 && std::isfinite(S) && std::isfinite(E) && layout.update(melody) &&
        (restart || reconcile || layout.mayHoldNoteTimes(from, upper)))
        generate(melody, {S, b, N, from, upper, restart || reconcile, reconcile ? &kept : nullptr});

    // Notes the new melody no longer has at this position end here.
    if (reconcile)
        forEachSounding(
            [this, &kept](int note)
            {
                if (!kept[static_cast<size_t>(note)])
                    append(0, note, 0);
            });

    sortAndTrack();
    finish(playing, E, upper);
}

// The notes of every cycle that can reach the span. A note's start or end is delivered in the
// span whose window (from, upper] holds its time, at the first sample at or after it; while
// playback continues, each window begins exactly where the previous one ended, so no time falls
// into two windows or into none.
void Sequencer::generate(const tavr::Melody& melody, const Window& w)
{
    const double E = w.S + w.N * w.b;
    const double P = melody.length * 0.25;
    const auto firstCycle = static_cast<int64_t>(std::floor(w.S / P)) - 1;
    // Every cycle with a note yields at least one event, so cycles beyond the event limit can
    // add nothing; the cap bounds the loop for absurdly long spans.
    const auto lastCycle = std::min(static_cast<int64_t>(std::floor(E / P)), firstCycle + maxEvents + 2);
    // Steps that cannot reach the span are skipped; the margin of two samples keeps the window
    // wider than any rounding in the onset arithmetic.
    const double margin = stepReach + 2.0 * w.b;
    const double lastIndex = melody.length - 1;

    for (int64_t k = firstCycle; k <= lastCycle; ++k)
    {
        const double cycleStart = static_cast<double>(k) * P;
        const int firstStep =
            static_cast<int>(std::clamp(std::floor((w.S - cycleStart - margin) / 0.25), 0.0, lastIndex + 1));
        const int lastStep =
            static_cast<int>(std::clamp(std::ceil((E - cycleStart + margin) / 0.25), -1.0, lastIndex));

        for (int step = firstStep; step <= lastStep; ++step)
        {
            if (eventCount >= maxEvents)
                return;
            if (const int32_t value = layout.controller(step, k); value >= 0)
                emitController(melody.ccNumber, value, cycleStart + tavr::stepOnset(melody, step), w);
            for (const tavr::NoteSpan& note : layout.notes(step, k))
                emit(note, cycleStart, w);
        }
    }
}

// One note of one cycle. With catch-up, a note that began before the window and lasts into it
// starts at sample 0; with `kept` as well, such a note whose pitch already sounds is left
// sounding instead, and its pitch is marked.
void Sequencer::emit(const tavr::NoteSpan& note, double cycleStart, const Window& w)
{
    if (note.pitch > 127)
        return;
    const double start = cycleStart + note.start;
    const double end = cycleStart + note.end;
    const bool startsHere = start > w.from && start <= w.upper;
    const bool endsHere = end > w.from && end <= w.upper;
    const bool before = start <= w.from && w.catchUp;
    if (!startsHere && !endsHere && !before)
        return; // the usual case: a note of a nearby step that does not touch the span
    const auto sampleOf = [&w](int64_t index)
    { return static_cast<int>(std::clamp<int64_t>(index, 0, w.N - 1)); };
    const int64_t off = firstSampleAtOrAfter(end, w.S, w.b);

    if (startsHere)
    {
        if (eventCount >= maxEvents)
            return;
        append(sampleOf(firstSampleAtOrAfter(start, w.S, w.b)), note.pitch, note.velocity);
        if (endsHere)
            append(sampleOf(off), note.pitch, 0);
    }
    else if (before && off > 0)
    {
        const auto pitch = static_cast<size_t>(note.pitch);
        const bool keep = w.kept != nullptr && sounding[pitch];
        if (!keep && eventCount >= maxEvents)
            return;
        if (w.kept != nullptr)
            (*w.kept)[pitch] = true;
        if (!keep)
            append(0, note.pitch, note.velocity);
        if (endsHere)
            append(sampleOf(off), note.pitch, 0);
    }
    else if (endsHere)
    {
        append(sampleOf(off), note.pitch, 0);
    }
}

// A step's controller value, due at its onset: the same sum as its first note's start.
void Sequencer::emitController(int32_t number, int32_t value, double time, const Window& w)
{
    if (!(time > w.from && time <= w.upper) || eventCount >= maxEvents)
        return;
    const int64_t sample = firstSampleAtOrAfter(time, w.S, w.b);
    events[static_cast<size_t>(eventCount++)] = {
        static_cast<int32_t>(std::clamp<int64_t>(sample, 0, w.N - 1)), number, value, true};
}

namespace
{
// The order of events at one sample: note-offs, then controllers, so that a note starts with the
// value its step sets, then note-ons by velocity.
int rank(const Event& e)
{
    return e.controller ? 0 : e.velocity == 0 ? -1 : e.velocity;
}
} // namespace

void Sequencer::sortAndTrack()
{
    // Insertion sort: stable, in place, and fast on the few, mostly ordered events of a span.
    for (int i = 1; i < eventCount; ++i)
    {
        const Event e = events[static_cast<size_t>(i)];
        int j = i - 1;
        while (j >= 0 && (events[static_cast<size_t>(j)].sample > e.sample ||
                          (events[static_cast<size_t>(j)].sample == e.sample &&
                           rank(events[static_cast<size_t>(j)]) > rank(e))))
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
        if (e.controller)
        {
            events[static_cast<size_t>(kept++)] = e;
            continue;
        }
        auto& isSounding = sounding[static_cast<size_t>(e.note)];
        if (e.velocity == 0 && !isSounding)
            continue;
        isSounding = e.velocity > 0;
        events[static_cast<size_t>(kept++)] = e;
    }
    eventCount = kept;
}

} // namespace velto
