#include "engine/sequencer.h"
#include "model/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using velto::Event;
using velto::Sequencer;

namespace
{
constexpr double b120 = 1.0 / 24000.0; // 120 BPM at 48 kHz

// 16 steps of degree 0 in C, octave 1, "Mono acid": note 48 on every step.
tavr::Melody plainSixteen(int gate = 50)
{
    tavr::Melody m;
    m.length = 16;
    m.gate = gate;
    return m;
}

std::vector<Event> eventsOf(const Sequencer& s)
{
    return {s.events.begin(), s.events.begin() + s.eventCount};
}

using Events = std::vector<Event>;
} // namespace

namespace velto
{
void PrintTo(const Event& e, std::ostream* os)
{
    *os << "{" << e.sample << ", " << e.note << ", " << e.velocity << "}";
}
} // namespace velto

TEST(Sequencer, WorkedExampleAt120BpmAnd48kHz)
{
    Sequencer s;
    const auto m = plainSixteen();
    s.process(m, 0.0, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}}));

    // Contiguous spans: the note-off at beat 0.125 is sample 3000, inside the sixth span.
    for (int span = 1; span < 5; ++span)
    {
        s.process(m, span * 512 * b120, b120, 512, true);
        EXPECT_EQ(s.eventCount, 0) << "span " << span;
    }
    s.process(m, 5 * 512 * b120, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{3000 - 5 * 512, 48, 0}}));
}

TEST(Sequencer, CatchUpStartsOnlyNotesThatShouldBeSounding)
{
    const auto m = plainSixteen();
    struct Case
    {
        double start;
        Events expected;
    };
    const std::vector<Case> cases{
        {0.1, {{0, 48, 88}}},  // inside the first note
        {0.2, {}},             // after its end at 0.125, before the next at 0.25
        {3.8, {{0, 48, 88}}},  // inside the last note of the phrase
        {4.1, {{0, 48, 88}}},  // the second cycle
        {-0.9, {{0, 48, 88}}}, // before the timeline's zero the phrase still loops
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, c.start, b120, 512, true);
        EXPECT_EQ(eventsOf(s), c.expected) << "start " << c.start;
    }
}

TEST(Sequencer, SpansWithinTheHostsClockResolutionContinueAndOthersJump)
{
    const auto m = plainSixteen();
    const Events none{};
    const Events restart{{0, 48, 0}, {0, 48, 88}};
    constexpr double tick = 1.0 / 1920.0; // Ardour's clock
    struct Case
    {
        const char* what;
        double offset; // from where the previous span ended, in beats
        double slack;
        Events expected;
    };
    const std::vector<Case> cases{
        {"exact", 0.0, 0.0, none},
        {"one tick late", tick, 0.0, none},
        {"two ticks early", -2.0 * tick, 0.0, none},
        {"the tolerance", velto::continuityTolerance, 0.0, none},
        {"beyond the tolerance", 1.5 * velto::continuityTolerance, 0.0, restart},
        {"beyond the tolerance, within the slack", 1.5 * velto::continuityTolerance, 0.01, none},
        {"a sixteenth, beyond the slack", 0.25, 0.01, restart},
        {"a block back", -512 * b120, 0.0, restart},
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, 0.0, b120, 512, true);
        ASSERT_TRUE(s.sounding[48]);
        s.process(m, 512 * b120 + c.offset, b120, 512, true, c.slack);
        EXPECT_EQ(eventsOf(s), c.expected) << c.what;
    }
}

TEST(Sequencer, NoteOffPrecedesNoteOnAtTheSameSample)
{
    // A slide into the same pitch ends exactly where the repeated note starts: sample 6000.
    auto m = plainSixteen();
    for (auto& step : m.steps)
        step.slide = true;
    Sequencer s;
    s.process(m, 0.0, b120, 6100, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}, {6000, 48, 0}, {6000, 48, 88}}));
    EXPECT_TRUE(s.sounding[48]);
}

TEST(Sequencer, StopReleasesExactlyTheSoundingNotesOnce)
{
    auto m = plainSixteen();
    m.harmony = 4; // diatonic triads: 48, 51, 55
    Sequencer s;
    s.process(m, 0.0, b120, 512, true);
    ASSERT_EQ(s.eventCount, 3);

    s.process(m, 512 * b120, b120, 512, false);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}, {0, 51, 0}, {0, 55, 0}}));
    EXPECT_EQ(std::count(s.sounding.begin(), s.sounding.end(), true), 0);

    s.process(m, 1024 * b120, b120, 512, false);
    EXPECT_EQ(s.eventCount, 0);
}

TEST(Sequencer, ResetAtANotesEndGivesOneNoteOff)
{
    const auto m = plainSixteen();
    Sequencer s;
    // Play up to sample 3000, where the first note ends.
    int at = 0;
    for (const int n : {512, 512, 512, 512, 512, 440})
    {
        s.process(m, at * b120, b120, n, true);
        at += n;
    }
    ASSERT_TRUE(s.sounding[48]);

    s.resetPending = true;
    s.process(m, 3000 * b120, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}}));
    EXPECT_FALSE(s.sounding[48]);
}

TEST(Sequencer, NothingPlaysForBadInputButHangingNotesAreReleased)
{
    const auto m = plainSixteen();
    auto invalid = m;
    invalid.seed = 0;
    struct Case
    {
        const char* what;
        tavr::Melody melody;
        double beatsPerSample;
        int samples;
    };
    const std::vector<Case> cases{
        {"invalid melody", invalid, b120, 512},
        {"zero tempo", m, 0.0, 512},
        {"negative tempo", m, -b120, 512},
        {"empty span", m, b120, 0},
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, 0.0, b120, 512, true);
        ASSERT_TRUE(s.sounding[48]);
        s.resetPending = true;
        s.process(c.melody, 0.0, c.beatsPerSample, c.samples, true);
        EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}})) << c.what;

        s.process(c.melody, 0.0, c.beatsPerSample, c.samples, true);
        EXPECT_EQ(s.eventCount, 0) << c.what;
    }
}

TEST(Sequencer, SurplusEventsAreDroppedWithoutHangingNotes)
{
    // At a tenth of a beat per sample one span covers twelve phrase cycles, more notes than the
    // event array holds; the surplus goes, and whatever note-on is delivered keeps its note-off.
    auto m = plainSixteen();
    m.harmony = 5; // four voices per step
    Sequencer s;
    s.process(m, 0.0, 0.1, 512, true);
    EXPECT_EQ(s.eventCount, Sequencer::maxEvents);
    EXPECT_EQ(std::count(s.sounding.begin(), s.sounding.end(), true), 0);
    s.process(m, 51.2, 0.1, 512, false);
    EXPECT_EQ(s.eventCount, 0);
}

namespace
{
tavr::Melody randomMelody(std::mt19937& rng)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tavr::Melody m;
    m.key = pick(0, 11);
    m.octave = pick(0, 2);
    m.scale = pick(0, 11);
    m.harmony = pick(0, 7);
    m.length = pick(1, 64);
    m.range = pick(1, 3);
    m.density = pick(10, 100);
    m.slides = pick(0, 100);
    m.accents = pick(0, 100);
    m.gate = pick(10, 95);
    m.swing = pick(0, 60);
    m.tempo = pick(40, 240);
    m.seed = static_cast<uint32_t>(pick(1, 1 << 30));
    tavr::composeSteps(m, m.seed, false);
    return m;
}

// Every step gets a velocity, a length, a chance, a ratchet and an octave, some automatic.
void addExpression(tavr::Melody& m, unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (auto& step : m.steps)
    {
        step.velocity = pick(0, 1) == 0 ? 0 : pick(1, 127);
        step.gate = pick(0, 1) == 0 ? 0 : pick(10, 95);
        const int kind = pick(0, 3); // always, half of the cycles, or any chance
        step.chance = kind == 0 ? 100 : kind == 1 ? 50 : pick(0, 100);
        step.ratchet = pick(1, 4);
        step.octave = pick(-1, 1);
    }
}

struct Absolute
{
    int64_t sample;
    int note;
    int velocity;
    bool operator<(const Absolute& o) const
    {
        return std::tie(sample, velocity, note) < std::tie(o.sample, o.velocity, o.note);
    }
    bool operator==(const Absolute& o) const
    {
        return sample == o.sample && note == o.note && velocity == o.velocity;
    }
};

// Plays `total` samples from `startBeat` in spans whose sizes come from `nextSize`, then stops.
template <typename NextSize>
std::vector<Absolute> playTimeline(const tavr::Melody& m, double startBeat, double b, int64_t total,
                                   NextSize nextSize)
{
    Sequencer s;
    std::vector<Absolute> out;
    int64_t at = 0;
    while (at <= total)
    {
        const bool playing = at < total;
        const int n = playing ? static_cast<int>(std::min<int64_t>(nextSize(), total - at)) : 512;
        s.process(m, startBeat + b * static_cast<double>(at), b, n, playing);
        for (int i = 0; i < s.eventCount; ++i)
        {
            const Event& e = s.events[static_cast<size_t>(i)];
            EXPECT_TRUE(e.sample >= 0 && e.sample < n);
            if (i > 0)
            {
                const Event& prev = s.events[static_cast<size_t>(i - 1)];
                EXPECT_TRUE(prev.sample < e.sample ||
                            (prev.sample == e.sample && prev.velocity <= e.velocity));
            }
            out.push_back({at + e.sample, e.note, e.velocity});
        }
        if (!playing)
            break;
        at += n;
    }
    return out;
}
} // namespace

TEST(Sequencer, RandomTimelinesPairEveryNoteAndDoNotDependOnSpanSizes)
{
    std::mt19937 rng(20261220);
    int totalNoteOns = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        auto m = randomMelody(rng);
        // Ratchets make the most events; chances leave steps out of some cycles.
        if (trial % 2 == 1)
            addExpression(m, static_cast<unsigned>(trial));
        const double sampleRate =
            std::array<double, 3>{44100.0, 48000.0, 96000.0}[static_cast<size_t>(trial % 3)];
        const double bpm = std::uniform_real_distribution<double>(20.0, 400.0)(rng);
        const double b = bpm / (60.0 * sampleRate);
        const double startBeat = std::uniform_real_distribution<double>(-8.0, 64.0)(rng);
        // About two phrase cycles, at most 400000 samples.
        const auto total = static_cast<int64_t>(std::min(400000.0, 2.0 * m.length * 0.25 / b));
        SCOPED_TRACE(testing::Message() << "trial " << trial << " bpm " << bpm << " start " << startBeat);

        std::mt19937 sizes(static_cast<unsigned>(trial));
        const auto reference = playTimeline(m, startBeat, b, total, [] { return 512; });
        const auto random = playTimeline(
            m, startBeat, b, total, [&sizes] { return std::uniform_int_distribution<int>(1, 700)(sizes); });
        const auto small = playTimeline(m, startBeat, b, total, [] { return 37; });

        // Every note-on has exactly one note-off after it, and the final stop closes all.
        std::map<int, bool> open;
        int noteOns = 0;
        for (const auto& e : reference)
        {
            if (e.velocity > 0)
            {
                EXPECT_FALSE(open[e.note]) << "second note-on of " << e.note << " at " << e.sample;
                open[e.note] = true;
                ++noteOns;
            }
            else
            {
                EXPECT_TRUE(open[e.note]) << "unmatched note-off of " << e.note << " at " << e.sample;
                open[e.note] = false;
            }
        }
        for (const auto& [note, isOpen] : open)
            EXPECT_FALSE(isOpen) << "note " << note << " left hanging";
        totalNoteOns += noteOns;

        auto canonical = [](std::vector<Absolute> v)
        {
            std::stable_sort(v.begin(), v.end());
            return v;
        };
        // The final stop comes at different samples; compare the timeline before it.
        auto beforeStop = [total](std::vector<Absolute> v)
        {
            v.erase(
                std::remove_if(v.begin(), v.end(), [total](const Absolute& e) { return e.sample >= total; }),
                v.end());
            return v;
        };
        EXPECT_TRUE(canonical(beforeStop(reference)) == canonical(beforeStop(random)));
        EXPECT_TRUE(canonical(beforeStop(reference)) == canonical(beforeStop(small)));
    }
    EXPECT_GT(totalNoteOns, 1000);
}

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
        auto add = [this](int sample, int note, int velocity)
        {
            if (events.size() < static_cast<size_t>(Sequencer::maxEvents))
                events.push_back({sample, note, velocity});
        };
        if (!carryOn)
            for (int note = 0; note < 128; ++note)
                if (sounding[static_cast<size_t>(note)])
                    add(0, note, 0);
        const double upper = S + (N - 1 + 0.0000001) * b;
        const double from = carryOn ? lastUpper : S - (1.0 - 0.0000001) * b;
        const bool reconcile = carryOn && changePending;
        std::array<bool, 128> kept{};
        auto index = [&](double t) { return static_cast<int64_t>(std::ceil((t - S) / b - 0.0000001)); };
        auto at = [N](int64_t i) { return static_cast<int>(std::clamp<int64_t>(i, 0, N - 1)); };
        if (playing && N > 0 && b > 0.0 && tavr::isValid(m))
        {
            const double P = m.length * 0.25;
            for (auto k = static_cast<int64_t>(std::floor(S / P)) - 1;
                 k <= static_cast<int64_t>(std::floor(E / P)); ++k)
                for (int step = 0; step < m.length; ++step)
                    for (const tavr::NoteSpan& note : tavr::cycleStepNotes(m, k, step))
                    {
                        const double start = static_cast<double>(k) * P + note.start;
                        const double end = static_cast<double>(k) * P + note.end;
                        const bool startsHere = start > from && start <= upper;
                        const bool endsHere = end > from && end <= upper;
                        const auto p = static_cast<size_t>(note.pitch);
                        if (startsHere)
                        {
                            if (events.size() >= static_cast<size_t>(Sequencer::maxEvents))
                                continue;
                            add(at(index(start)), note.pitch, note.velocity);
                            if (endsHere)
                                add(at(index(end)), note.pitch, 0);
                        }
                        else if (start <= from && index(end) > 0 && (restart || reconcile))
                        {
                            const bool keep = reconcile && sounding[p];
                            if (!keep && events.size() >= static_cast<size_t>(Sequencer::maxEvents))
                                continue;
                            kept[p] = kept[p] || reconcile;
                            if (!keep)
                                add(0, note.pitch, note.velocity);
                            if (endsHere)
                                add(at(index(end)), note.pitch, 0);
                        }
                        else if (endsHere)
                            add(at(index(end)), note.pitch, 0);
                    }
        }
        if (reconcile)
            for (int note = 0; note < 128; ++note)
                if (sounding[static_cast<size_t>(note)] && !kept[static_cast<size_t>(note)])
                    add(0, note, 0);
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
        wasPlaying = playing;
        resetPending = false;
        changePending = false;
        lastEnd = E;
        lastUpper = upper;
    }
};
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
        auto m = randomMelody(rng);
        if (trial % 4 == 0)
        {
            m.swing = 60;
            m.gate = 95;
            for (auto& step : m.steps)
                step.slide = true;
        }
        // Chances, ratchets and octaves: the cycle decides which steps play.
        const bool expressive = trial % 3 != 0;
        if (expressive)
            addExpression(m, static_cast<unsigned>(trial));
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
                fast.resetPending = plain.resetPending = true;
            if (chance(0.03))
            {
                m = randomMelody(rng);
                if (expressive)
                    addExpression(m, static_cast<unsigned>(call));
                fast.changePending = plain.changePending = true;
            }
            SCOPED_TRACE(testing::Message() << "trial " << trial << " call " << call << " beat " << beat);
            fast.process(m, beat, b, n, playing);
            plain.process(m, beat, b, n, playing);
            ASSERT_EQ(eventsOf(fast), plain.events);
            ASSERT_TRUE(fast.sounding == plain.sounding);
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

TEST(Sequencer, AMelodyChangeWhilePlayingReattacksOnlyWhatItChanged)
{
    // Step 0 of each melody sounds when the change arrives at beat 0.05 (sample 1200).
    const auto base = plainSixteen(95);
    struct Case
    {
        const char* what;
        std::function<void(tavr::Melody&)> change;
        Events expected; // at the change
    };
    const std::vector<Case> cases{
        {"another step", [](tavr::Melody& m) { m.steps[5].degree = 2; }, {}},
        {"the seed alone", [](tavr::Melody& m) { m.seed = 99; }, {}},
        {"accent of the sounding step", [](tavr::Melody& m) { m.steps[0].accent = true; }, {}},
        {"the sounding step made a rest", [](tavr::Melody& m) { m.steps[0].rest = true; }, {{0, 48, 0}}},
        {"the sounding step's pitch",
         [](tavr::Melody& m) { m.steps[0].degree = 1; },
         {{0, 48, 0}, {0, 50, 88}}},
        {"a shorter gate ends it at its new end",
         [](tavr::Melody& m) { m.gate = 30; }, // ends at 0.075 beat: sample 600 of the span
         {{600, 48, 0}}},
        {"a triad over it adds only the new voices",
         [](tavr::Melody& m) { m.harmony = 4; },
         {{0, 51, 88}, {0, 55, 88}}},
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        for (int at = 0; at < 1200; at += 400)
            s.process(base, at * b120, b120, 400, true);
        ASSERT_TRUE(s.sounding[48]);
        auto changed = base;
        c.change(changed);
        s.changePending = true;
        s.process(changed, 1200 * b120, b120, 1000, true);
        EXPECT_EQ(eventsOf(s), c.expected) << c.what;
    }

    // A note the change added under the position starts at once.
    auto withRest = base;
    withRest.steps[0].rest = true;
    Sequencer s;
    for (int at = 0; at < 1200; at += 400)
        s.process(withRest, at * b120, b120, 400, true);
    ASSERT_EQ(std::count(s.sounding.begin(), s.sounding.end(), true), 0);
    s.changePending = true;
    s.process(base, 1200 * b120, b120, 400, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}}));
}

TEST(Sequencer, AJumpOrAStartWinsOverAMelodyChange)
{
    const auto base = plainSixteen(95);
    Sequencer s;
    s.process(base, 0.0, b120, 1200, true);
    auto other = base;
    other.steps[5].degree = 2;
    s.changePending = true;
    s.resetPending = true; // e.g. the host started at the same block
    s.process(other, 1200 * b120, b120, 400, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}, {0, 48, 88}}));
}

namespace
{
// Every event of `cycles` cycles played from beat 0 in spans of the given sizes, at absolute samples.
Events playedInSpans(const tavr::Melody& m, int cycles, const std::vector<int>& spans)
{
    Sequencer s;
    Events out;
    const int64_t total = static_cast<int64_t>(cycles) * m.length * 6000;
    int64_t at = 0;
    for (size_t k = 0; at < total; ++k)
    {
        const int n = static_cast<int>(std::min<int64_t>(spans[k % spans.size()], total - at));
        s.process(m, static_cast<double>(at) * b120, b120, n, true);
        for (Event e : eventsOf(s))
        {
            e.sample += static_cast<int32_t>(at);
            out.push_back(e);
        }
        at += n;
    }
    return out;
}
} // namespace

TEST(SequencerController, EachValueIsSentOnceAtItsStepsOnsetSampleBeforeItsNotes)
{
    tavr::Melody m = plainSixteen(95);
    m.swing = 30; // odd steps start 0.075 beat = 1800 samples late
    m.ccNumber = 71;
    m.steps[0].cc = 0; // the value 0 is sent like any other
    m.steps[3].cc = 100;
    m.steps[3].ratchet = 4;
    m.steps[6].cc = 5;
    m.steps[6].rest = true; // a rest sends nothing
    m.steps[15].cc = 127;
    m.steps[15].ratchet = 3;
    struct Sent
    {
        int step;
        int value;
    };
    const Sent sent[] = {{0, 0}, {3, 100}, {15, 127}};
    for (const auto& spans : {std::vector<int>{512}, std::vector<int>{1, 7000, 333, 1800}})
    {
        const Events all = playedInSpans(m, 3, spans);
        Events controllers;
        std::copy_if(all.begin(), all.end(), std::back_inserter(controllers),
                     [](const Event& e) { return e.controller; });
        Events expected;
        for (int k = 0; k < 3; ++k)
            for (const auto& c : sent)
            {
                const double onset = k * 4.0 + tavr::stepOnset(m, c.step);
                expected.push_back({static_cast<int32_t>(std::llround(onset * 24000.0)), 71, c.value, true});
            }
        EXPECT_EQ(controllers, expected) << spans.size() << " span sizes";
        // At its sample the value comes after the note-off before it and before the step's note-on.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].controller)
            {
                ASSERT_LT(i + 1, all.size());
                EXPECT_EQ(all[i + 1].sample, all[i].sample);
                EXPECT_GT(all[i + 1].velocity, 0);
                EXPECT_FALSE(all[i + 1].controller);
                for (size_t j = 0; j < i; ++j)
                    if (all[j].sample == all[i].sample)
                        EXPECT_EQ(all[j].velocity, 0);
            }
    }
}

TEST(SequencerController, AJumpIntoAStepDoesNotSendItsValueLate)
{
    tavr::Melody m = plainSixteen();
    m.steps[0].cc = 90;
    Sequencer s;
    s.process(m, 0.1, b120, 512, true); // inside step 0: its note starts, its value was due before
    ASSERT_EQ(s.eventCount, 1);
    EXPECT_FALSE(s.events[0].controller);
    s.process(m, 4.0, b120, 512, true); // a jump onto the next cycle's onset sends it
    EXPECT_TRUE(std::any_of(s.events.begin(), s.events.begin() + s.eventCount,
                            [](const Event& e)
                            { return e.controller && e.sample == 0 && e.velocity == 90; }));
}
