#include "sequencer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

using namespace sequencer_rig;

namespace
{
// The sequencer without its shortcuts: every live step of every cycle from the one before the
// span's start to the one of its end, and a plain sort. Same members, same results expected.
struct PlainSequencer
{
    Events events;
    std::array<bool, 128> sounding{};
    bool wasPlaying = false;
    bool resetPending = true;
    bool changePending = false;
    double lastEnd = 0.0;
    double lastUpper = 0.0;

    // The span being generated, as process works it out.
    struct Span
    {
        double S, b;
        int N;
        double from, upper;
        bool restart, reconcile;
        std::array<bool, 128> kept{};

        int64_t index(double t) const { return static_cast<int64_t>(std::ceil((t - S) / b - 0.0000001)); }
        int at(int64_t i) const { return static_cast<int>(std::clamp<int64_t>(i, 0, N - 1)); }
    };

    void add(int sample, int note, int velocity)
    {
        if (events.size() < static_cast<size_t>(Sequencer::maxEvents))
            events.push_back({sample, note, velocity});
    }

    bool full() const { return events.size() >= static_cast<size_t>(Sequencer::maxEvents); }

    void process(const tavr::Melody& m, double S, double b, int N, bool playing)
    {
        events.clear();
        const double E = S + N * b;
        const bool restart =
            resetPending || !wasPlaying || !(std::abs(S - lastEnd) <= velto::continuityTolerance);
        const bool carryOn = !restart && playing;
        if (carryOn)
        {
            if (N <= 0 || !(E > lastEnd))
                return;
            S = lastEnd;
            b = (E - S) / N;
        }
        if (!carryOn)
            releaseWhere([](int) { return true; });
        const double upper = S + (N - 1 + 0.0000001) * b;
        const double from = carryOn ? lastUpper : S - (1.0 - 0.0000001) * b;
        Span span{S, b, N, from, upper, restart, carryOn && changePending};
        if (playing && N > 0 && b > 0.0 && tavr::isValid(m))
            visitEveryNote(m, E, span);
        if (span.reconcile)
            releaseWhere([&span](int note) { return !span.kept[static_cast<size_t>(note)]; });
        deliver();
        wasPlaying = playing;
        resetPending = false;
        changePending = false;
        lastEnd = E;
        lastUpper = upper;
    }

    template <typename Which> void releaseWhere(Which which)
    {
        for (int note = 0; note < 128; ++note)
            if (sounding[static_cast<size_t>(note)] && which(note))
                add(0, note, 0);
    }

    void visitEveryNote(const tavr::Melody& m, double E, Span& span)
    {
        const double P = m.length * 0.25;
        for (auto k = static_cast<int64_t>(std::floor(span.S / P)) - 1;
             k <= static_cast<int64_t>(std::floor(E / P)); ++k)
            for (int step = 0; step < m.length; ++step)
                for (const tavr::NoteSpan& note : tavr::cycleStepNotes(m, k, step))
                    visit(note, static_cast<double>(k) * P, span);
    }

    void visit(const tavr::NoteSpan& note, double cycleStart, Span& span)
    {
        const double start = cycleStart + note.start;
        const double end = cycleStart + note.end;
        const bool startsHere = start > span.from && start <= span.upper;
        const bool endsHere = end > span.from && end <= span.upper;
        const auto p = static_cast<size_t>(note.pitch);
        if (startsHere)
        {
            if (full())
                return;
            add(span.at(span.index(start)), note.pitch, note.velocity);
            if (endsHere)
                add(span.at(span.index(end)), note.pitch, 0);
        }
        else if (start <= span.from && span.index(end) > 0 && (span.restart || span.reconcile))
        {
            const bool keep = span.reconcile && sounding[p];
            if (!keep && full())
                return;
            span.kept[p] = span.kept[p] || span.reconcile;
            if (!keep)
                add(0, note.pitch, note.velocity);
            if (endsHere)
                add(span.at(span.index(end)), note.pitch, 0);
        }
        else if (endsHere)
            add(span.at(span.index(end)), note.pitch, 0);
    }

    // Sorted by sample, note-offs first; note-offs of notes not sounding dropped.
    void deliver()
    {
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& x, const Event& y)
                         { return std::tie(x.sample, x.velocity) < std::tie(y.sample, y.velocity); });
        Events delivered;
        for (const Event& e : events)
        {
            auto& isSounding = sounding[static_cast<size_t>(e.note)];
            if (e.velocity == 0 && !isSounding)
                continue;
            isSounding = e.velocity > 0;
            delivered.push_back(e);
        }
        events = delivered;
    }
};

std::array<bool, 128> soundingFlags(const Sequencer& s)
{
    std::array<bool, 128> flags{};
    for (int note = 0; note < 128; ++note)
        flags[static_cast<size_t>(note)] = s.isSounding(note);
    return flags;
}

// A random phrase; every fourth one swung, at the longest gate and sliding on every step.
tavr::Melody stressMelody(std::mt19937& rng, int trial, bool expressive)
{
    auto m = randomMelody(rng);
    if (trial % 4 == 0)
    {
        m.swing = 60;
        m.gate = 95;
        for (auto& step : m.steps)
            step.slide = true;
    }
    // Chances, ratchets and octaves: the cycle decides which steps play.
    if (expressive)
        addExpression(m, static_cast<unsigned>(trial));
    return m;
}
} // namespace

TEST(Sequencer, SkippingStepsOutOfReachChangesNoEvent)
{
    // Random timelines with continuous spans, small and large jumps, stops, resets, melody
    // changes and tempo changes, at every swing, gate and slide setting: each call yields
    // exactly the events of the plain algorithm that visits every step of every cycle.
    std::mt19937 rng(1220);
    auto uniform = [&rng](double lo, double hi)
    { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    size_t delivered = 0;
    for (int trial = 0; trial < 60; ++trial)
    {
        const bool expressive = trial % 3 != 0;
        auto m = stressMelody(rng, trial, expressive);
        Sequencer fast;
        PlainSequencer plain;
        // Spans of host tempo, and spans of many beats where notes are dense; far from zero too.
        auto nextB = [&]
        { return chance(0.3) ? uniform(1e-4, 5e-3) : uniform(20.0, 400.0) / (60.0 * 44100.0); };
        double beat = trial % 5 == 0 ? uniform(1e6, 1e8) : uniform(-20.0, 200.0);
        double b = nextB();
        bool playing = true;
        for (int call = 0; call < 300; ++call)
        {
            const int n = chance(0.1) ? 1 : std::uniform_int_distribution<int>(1, 512)(rng);
            if (chance(0.02))
            {
                fast.requestReset();
                plain.resetPending = true;
            }
            if (chance(0.03))
            {
                m = randomMelody(rng);
                if (expressive)
                    addExpression(m, static_cast<unsigned>(call));
                fast.melodyChanged();
                plain.changePending = true;
            }
            SCOPED_TRACE(testing::Message() << "trial " << trial << " call " << call << " beat " << beat);
            fast.process(m, beat, b, n, playing);
            plain.process(m, beat, b, n, playing);
            ASSERT_EQ(eventsOf(fast), plain.events);
            ASSERT_TRUE(soundingFlags(fast) == plain.sounding);
            delivered += plain.events.size();

            beat += n * b;
            if (chance(0.03))
                beat += uniform(-3.0, 3.0); // a relocation, sometimes of only a few samples
            if (chance(0.03))
                beat += std::uniform_int_distribution<int>(-3, 3)(rng) * b;
            if (chance(0.05))
                b = nextB();
            if (chance(0.03))
                playing = !playing;
        }
    }
    EXPECT_GT(delivered, 10000u); // the timelines do play
}
