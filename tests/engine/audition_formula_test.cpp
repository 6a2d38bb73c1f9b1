#include "engine/audition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using velto::AuditionVoices;

namespace
{
// The preview voice exactly as its formula reads: three library sines per voice and sample, and
// the envelope's rates per sample at 48 kHz turned into the rates with the same decay per second.
struct PlainVoices
{
    std::array<double, 128> phase{}, envelope{}, amplitude{};
    std::array<bool, 128> gate{};
    double sampleRate;
    double attack;
    double release;

    explicit PlainVoices(double rate)
        : sampleRate(rate), attack(1.0 - std::pow(1.0 - 0.003, 48000.0 / rate)),
          release(1.0 - std::pow(1.0 - 0.0015, 48000.0 / rate))
    {
    }

    void noteEvent(int n, int v)
    {
        const auto i = static_cast<size_t>(n);
        gate[i] = v > 0;
        if (v > 0)
        {
            phase[i] = 0.0;
            envelope[i] = 0.0;
            amplitude[i] = v / 127.0;
        }
    }

    float render(int tone, double gain)
    {
        double sum = 0.0;
        for (size_t n = 0; n < 128; ++n)
        {
            double e = envelope[n];
            e = gate[n] ? std::min(1.0, e + (1.0 - e) * attack) : e - e * release;
            envelope[n] = e;
            if (e < 0.00001)
                continue;
            const double f = 440.0 * std::pow(2.0, (static_cast<int>(n) - 69) / 12.0);
            double p = phase[n] + f / sampleRate;
            p -= std::floor(p);
            phase[n] = p;
            const double x = 6.283185307179586 * p;
            double w = std::sin(x);
            if (tone == 0)
                w += 0.24 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
            else if (tone != 2)
                w += 0.5 * std::sin(2 * x) + 0.12 * std::sin(3 * x);
            sum += w * e * amplitude[n];
        }
        return static_cast<float>(std::tanh(0.25 * sum) * gain);
    }
};

// Note traffic of one kind, drawn at random: groups of events at one sample, then a run of
// samples up to the next group.
struct Traffic
{
    const char* name;
    double rate;
    int groups;
    int largestGroup; // events at one sample: chords, and note-offs meeting note-ons
    int lowest, highest;
    int offChance; // an event is a note-on with chance 1 in offChance + 1
    int longestRun;
    bool previewToggles; // the preview level drops to 0 for some runs, as "monitor" off does
};

const Traffic traffics[] = {
    {"a few voices at a time", 44100.0, 40, 1, 24, 127, 1, 2000, false},
    {"many voices, driving the soft clip hard", 96000.0, 40, 1, 24, 127, 3, 2000, false},
    {"chords and retriggers in one octave", 48000.0, 60, 8, 48, 60, 2, 3000, true},
    {"short runs between the events", 48000.0, 400, 2, 36, 84, 1, 40, true},
    {"runs across the resync and the run limit", 48000.0, 12, 3, 40, 90, 4, 9000, true},
    {"top notes above half the sample rate", 8000.0, 40, 2, 100, 127, 1, 1500, false},
};

struct Comparison
{
    double worst = 0.0;
    double loudest = 0.0;
};

// Plays the traffic through the voices under test and the plain formula at once, sample by
// sample; every sample of a silent preview must be exactly 0.
Comparison compareWithPlain(const Traffic& t, int tone, AuditionVoices& fast, PlainVoices& plain,
                            std::vector<float>* record = nullptr)
{
    std::mt19937 rng(static_cast<unsigned>(tone * 7919 + t.rate + t.groups));
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    fast.prepare(t.rate);
    std::vector<float> out(static_cast<size_t>(t.longestRun) + 1);
    std::vector<float> copy(out.size());
    Comparison c;
    for (int group = 0; group < t.groups; ++group)
    {
        for (int e = draw(1, t.largestGroup); e > 0; --e)
        {
            const int note = draw(t.lowest, t.highest);
            const int velocity = draw(0, t.offChance) == 0 ? (draw(0, 1) == 0 ? 88 : 118) : 0;
            fast.noteEvent(note, velocity);
            plain.noteEvent(note, velocity);
        }
        // Now and then a run of a few samples, to reach partial blocks of every length.
        const int run = draw(0, 3) == 0 ? draw(0, 17) : draw(0, t.longestRun);
        const double gain = t.previewToggles ? (draw(0, 3) == 0 ? 0.0 : 0.5) : (group % 10 == 9 ? 0.0 : 0.5);
        // Every other group renders a second channel too: it must carry the very same samples.
        if (group % 2 == 0)
        {
            fast.render(out.data(), run, tone, gain);
        }
        else
        {
            std::fill(copy.begin(), copy.end(), 1.0f);
            fast.render(out.data(), copy.data(), run, tone, gain);
            EXPECT_EQ(std::memcmp(out.data(), copy.data(), static_cast<size_t>(run) * sizeof(float)), 0);
        }
        for (int i = 0; i < run; ++i)
        {
            const float expected = plain.render(tone, gain);
            const float got = out[static_cast<size_t>(i)];
            if (gain == 0.0)
            {
                EXPECT_EQ(got, 0.0f);
            }
            c.worst = std::max(c.worst, std::abs(static_cast<double>(got) - expected));
            c.loudest = std::max(c.loudest, std::abs(static_cast<double>(got)));
        }
        if (record != nullptr)
            record->insert(record->end(), out.begin(), out.begin() + run);
    }
    return c;
}

void expectSameVoices(const AuditionVoices& fast, const PlainVoices& plain)
{
    for (int n = 0; n < 128; ++n)
    {
        const auto i = static_cast<size_t>(n);
        const auto v = fast.probe(n);
        EXPECT_NEAR(v.phase, plain.phase[i], 1e-9) << n;
        EXPECT_EQ(v.gate, plain.gate[i]) << n;
        if (plain.envelope[i] >= 0.00001) // below, the voice is idle and its level is not kept
        {
            EXPECT_NEAR(v.envelope, plain.envelope[i], 1e-12) << n;
        }
    }
}
} // namespace

TEST(Audition, MatchesThePlainFormulaWithinAMillionth)
{
    // Every kind of traffic for each tone, compared sample by sample; then the voices' phases,
    // gates and levels.
    for (const Traffic& t : traffics)
        for (const int tone : {0, 1, 2, 7})
        {
            SCOPED_TRACE(testing::Message() << t.name << ", tone " << tone);
            AuditionVoices fast;
            PlainVoices plain(t.rate);
            const Comparison c = compareWithPlain(t, tone, fast, plain);
            EXPECT_LT(c.worst, 1e-6);
            EXPECT_GT(c.loudest, 0.05);
            expectSameVoices(fast, plain);
        }
}

TEST(Audition, AChordHeldForTwentySecondsStaysOnTheFormula)
{
    // The oscillators run on across many runs of every length; their rounding must not build up.
    AuditionVoices fast;
    fast.prepare(48000.0);
    PlainVoices plain(48000.0);
    for (const int note : {33, 57, 76, 107})
    {
        fast.noteEvent(note, 118);
        plain.noteEvent(note, 118);
    }
    std::mt19937 rng(11);
    std::vector<float> out(700);
    double worst = 0.0;
    for (int done = 0; done < 20 * 48000;)
    {
        const int run = std::uniform_int_distribution<int>(1, 700)(rng);
        fast.render(out.data(), run, 1, 0.5);
        for (int i = 0; i < run; ++i)
            worst = std::max(
                worst, std::abs(static_cast<double>(out[static_cast<size_t>(i)]) - plain.render(1, 0.5)));
        done += run;
    }
    EXPECT_LT(worst, 1e-6);
    expectSameVoices(fast, plain);
}
