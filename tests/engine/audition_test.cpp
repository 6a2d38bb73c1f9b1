#include "engine/audition.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

using velto::AuditionVoices;

namespace
{
// The preview voice exactly as its formula reads: three library sines per voice and sample.
struct PlainVoices
{
    std::array<double, 128> phase{}, envelope{}, amplitude{};
    std::array<bool, 128> gate{};
    double sampleRate;

    explicit PlainVoices(double rate) : sampleRate(rate) {}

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
            e = gate[n] ? std::min(1.0, e + (1.0 - e) * 0.003) : e - e * 0.0015;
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
} // namespace

TEST(Audition, FirstSampleOfANote)
{
    AuditionVoices v;
    v.prepare(48000.0);
    v.noteEvent(69, 127);
    const float first = v.renderSample(2, 0.18);
    const double expected = std::tanh(0.25 * std::sin(6.283185307179586 * 440.0 / 48000.0) * 0.003) * 0.18;
    EXPECT_NEAR(first, expected, 1e-9);
    EXPECT_DOUBLE_EQ(v.voiceEnvelope[69], 0.003);
    EXPECT_DOUBLE_EQ(v.voiceAmplitude[69], 1.0);
    EXPECT_DOUBLE_EQ(v.noteFrequency[69], 440.0);
    EXPECT_NEAR(v.noteFrequency[60], 261.6255653, 1e-6);
}

TEST(Audition, AttackAndReleaseTimes)
{
    AuditionVoices v;
    v.prepare(48000.0);
    v.noteEvent(60, 100);
    int toAttack = 0;
    while (v.voiceEnvelope[60] < 0.95)
    {
        v.renderSample(0, 0.18);
        ++toAttack;
    }
    EXPECT_NEAR(toAttack, 1000, 10);

    for (int i = 0; i < 20000; ++i)
        v.renderSample(0, 0.18);
    ASSERT_NEAR(v.voiceEnvelope[60], 1.0, 1e-12);

    v.noteEvent(60, 0);
    int toIdle = 0;
    while (v.anyActive())
    {
        v.renderSample(0, 0.18);
        ++toIdle;
        ASSERT_LT(toIdle, 20000);
    }
    EXPECT_NEAR(toIdle, 7700, 60);
    EXPECT_LT(v.voiceEnvelope[60], 0.00001);
    const double phase = v.voicePhase[60];
    EXPECT_EQ(v.renderSample(0, 0.18), 0.0f);
    EXPECT_EQ(v.voicePhase[60], phase); // a silent voice's phase stands still
}

TEST(Audition, MatchesThePlainFormulaWithinAMillionth)
{
    // Random note traffic (retriggers, overlaps, releases) rendered in runs of random length,
    // for each tone, two sample rates and two degrees of polyphony (a few voices keep the mix
    // in the soft clip's gentle range, many drive it hard); compared sample by sample.
    for (const int tone : {0, 1, 2, 7})
    {
        for (const double rate : {44100.0, 96000.0})
        {
            for (const int offChance : {1, 3})
            {
                std::mt19937 rng(static_cast<unsigned>(tone * 1000 + rate + offChance));
                AuditionVoices fast;
                fast.prepare(rate);
                PlainVoices plain(rate);
                std::vector<float> out(2000);
                double worst = 0.0;
                double loudest = 0.0;
                for (int event = 0; event < 40; ++event)
                {
                    const int note = std::uniform_int_distribution<int>(24, 127)(rng);
                    const bool on = std::uniform_int_distribution<int>(0, offChance)(rng) == 0;
                    const int velocity = on ? 88 : 0;
                    fast.noteEvent(note, velocity);
                    plain.noteEvent(note, velocity);
                    const int run = std::uniform_int_distribution<int>(0, 2000)(rng);
                    const double gain = event % 10 == 9 ? 0.0 : 0.5;
                    fast.render(out.data(), run, tone, gain);
                    for (int i = 0; i < run; ++i)
                    {
                        const float expected = plain.render(tone, gain);
                        const double got = out[static_cast<size_t>(i)];
                        worst = std::max(worst, std::abs(got - expected));
                        loudest = std::max(loudest, std::abs(got));
                        if (gain == 0.0)
                        {
                            ASSERT_EQ(got, 0.0);
                        }
                    }
                }
                SCOPED_TRACE(testing::Message()
                             << "tone " << tone << " rate " << rate << " off chance " << offChance);
                EXPECT_LT(worst, 1e-6);
                EXPECT_GT(loudest, 0.05);
                for (size_t n = 0; n < 128; ++n)
                {
                    EXPECT_NEAR(fast.voicePhase[n], plain.phase[n], 1e-9) << n;
                    EXPECT_EQ(fast.voiceGate[n], plain.gate[n]) << n;
                }
            }
        }
    }
}

TEST(Audition, SilenceWhenNothingSounds)
{
    AuditionVoices v;
    v.prepare(48000.0);
    std::vector<float> out(1024, 1.0f);
    v.render(out.data(), 1024, 0, 0.5);
    for (const float s : out)
        ASSERT_EQ(s, 0.0f);

    // A note-off at the very sample of its note-on leaves nothing to hear.
    v.noteEvent(60, 118);
    v.noteEvent(60, 0);
    std::fill(out.begin(), out.end(), 1.0f);
    v.render(out.data(), 1024, 0, 0.5);
    for (const float s : out)
        ASSERT_EQ(s, 0.0f);
    EXPECT_FALSE(v.anyActive());
}
