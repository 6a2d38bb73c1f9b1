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
    if (count < maxEvents)
        events[static_cast<size_t>(count++)] = {sample, note, velocity};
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
    // Where and how fast this call generates: from the span's start, or from the previous end.
    double first = startBeat;
    double perSample = beatsPerSample;
    const int N = sampleCount;
    const double end = first + N * perSample;

    count = 0;

    // Stopped with nothing sounding, as between plays: nothing to release or to start.
    if (!playing && !anySounding())
        return finish(false, end, first + (N - 1 + 0.0000001) * perSample);

    const bool restart = resetPending || !wasPlaying ||
                         !(std::abs(first - lastEnd) <= continuityTolerance + std::max(0.0, slack));
    const bool carryOn = !restart && playing;
    if (carryOn)
    {
        // An empty span, or a host that reports a start a little behind the previous end:
        // nothing new is due until the timeline passes that end, and a change waits for it.
        if (N <= 0 || !(end > lastEnd))
            return;
        first = lastEnd;
        perSample = (end - first) / N;
    }

    if (!carryOn)
        forEachSounding([this](int note) { append(0, note, 0); });

    // A time belongs to this span when it lies in (from, upper]: up to the sample before the
    // last one, give or take the rounding tolerance of firstSampleAtOrAfter.
    const double upper = first + (N - 1 + 0.0000001) * perSample;
    const double from = carryOn ? lastUpper : first - (1.0 - 0.0000001) * perSample;
    const bool reconcile = carryOn && changePending;
    std::array<bool, 128> kept;
    if (reconcile)
        kept.fill(false);
    // Without catch-up only notes that start or end in the window make events: most spans of
    // continued playback have none, which the layout can tell without visiting the steps.
    if (playing && N > 0 && perSample > 0.0 && std::isfinite(first) && std::isfinite(end) &&
        layout.update(melody) && (restart || reconcile || layout.mayHoldNoteTimes(from, upper)))
        generate(melody,
                 {first, perSample, N, from, upper, restart || reconcile, reconcile ? &kept : nullptr});

    // Notes the new melody no longer has at this position end here.
    if (reconcile)
        forEachSounding(
            [this, &kept](int note)
            {
                if (!kept[static_cast<size_t>(note)])
                    append(0, note, 0);
            });

    sortAndTrack();
    finish(playing, end, upper);
}

// The notes of every cycle that can reach the span. A note's start or end is delivered in the
// span whose window (from, upper] holds its time, at the first sample at or after it; while
// playback continues, each window begins exactly where the previous one ended, so no time falls
// into two windows or into none.
void Sequencer::generate(const tavr::Melody& melody, const Span& span)
{
    const double end = span.firstBeat + span.sampleCount * span.beatsPerSample;
    const double phraseBeats = melody.length * 0.25;
    const auto firstCycle = static_cast<int64_t>(std::floor(span.firstBeat / phraseBeats)) - 1;
    // Every cycle with a note yields at least one event, so cycles beyond the event limit can
    // add nothing; the cap bounds the loop for absurdly long spans.
    const auto lastCycle =
        std::min(static_cast<int64_t>(std::floor(end / phraseBeats)), firstCycle + maxEvents + 2);
    // Steps that cannot reach the span are skipped; the margin of two samples keeps the window
    // wider than any rounding in the onset arithmetic.
    const double margin = stepReach + 2.0 * span.beatsPerSample;
    const double lastIndex = melody.length - 1;

    for (int64_t k = firstCycle; k <= lastCycle; ++k)
    {
        const double cycleStart = static_cast<double>(k) * phraseBeats;
        const int firstStep = static_cast<int>(
            std::clamp(std::floor((span.firstBeat - cycleStart - margin) / 0.25), 0.0, lastIndex + 1));
        const int lastStep =
            static_cast<int>(std::clamp(std::ceil((end - cycleStart + margin) / 0.25), -1.0, lastIndex));

        for (int step = firstStep; step <= lastStep; ++step)
        {
            if (count >= maxEvents)
                return;
            if (const int32_t value = layout.controller(step, k); value >= 0)
                emitController(melody.ccNumber, value, cycleStart + tavr::stepOnset(melody, step), span);
            for (const tavr::NoteSpan& note : layout.notes(step, k))
                emit(note, cycleStart, span);
        }
    }
}

// One note of one cycle. With catch-up, a note that began before the window and lasts into it
// starts at sample 0; with `kept` as well, such a note whose pitch already sounds is left
// sounding instead, and its pitch is marked.
void Sequencer::emit(const tavr::NoteSpan& note, double cycleStart, const Span& span)
{
    if (note.pitch > 127)
        return;
    const double start = cycleStart + note.start;
    const double end = cycleStart + note.end;
    const bool startsHere = start > span.from && start <= span.upper;
    const bool endsHere = end > span.from && end <= span.upper;
    const bool before = start <= span.from && span.catchUp;
    if (!startsHere && !endsHere && !before)
        return; // the usual case: a note of a nearby step that does not touch the span
    const auto sampleOf = [&span](int64_t index)
    { return static_cast<int>(std::clamp<int64_t>(index, 0, span.sampleCount - 1)); };
    const int64_t off = firstSampleAtOrAfter(end, span.firstBeat, span.beatsPerSample);

    if (startsHere)
    {
        if (count >= maxEvents)
            return;
        append(sampleOf(firstSampleAtOrAfter(start, span.firstBeat, span.beatsPerSample)), note.pitch,
               note.velocity);
        if (endsHere)
            append(sampleOf(off), note.pitch, 0);
    }
    else if (before && off > 0)
    {
        const auto pitch = static_cast<size_t>(note.pitch);
        const bool keep = span.kept != nullptr && sounding[pitch];
        if (!keep && count >= maxEvents)
            return;
        if (span.kept != nullptr)
            (*span.kept)[pitch] = true;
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
void Sequencer::emitController(int32_t number, int32_t value, double time, const Span& span)
{
    if (!(time > span.from && time <= span.upper) || count >= maxEvents)
        return;
    const int64_t sample = firstSampleAtOrAfter(time, span.firstBeat, span.beatsPerSample);
    events[static_cast<size_t>(count++)] = {
        static_cast<int32_t>(std::clamp<int64_t>(sample, 0, span.sampleCount - 1)), number, value, true};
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
    for (int i = 1; i < count; ++i)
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
    for (int i = 0; i < count; ++i)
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
    count = kept;
}

} // namespace velto
