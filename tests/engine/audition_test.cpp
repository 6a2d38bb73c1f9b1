#include "engine/audition.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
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

// A fixed piece for the preview at 48 kHz, as the voices rendered it in release 0.1.1 (stored in
// preview_48k.f32 beside this file, one run of samples per tone): chords and retriggers, releases
// into silence, runs of every length, silent stretches and a cluster that drives the soft clip
// past its gentle range.
constexpr int recordedSamples = 32000;
constexpr int recordedTones[] = {0, 1, 2};

std::vector<float> playRecordedPiece(AuditionVoices& voices, int tone)
{
    voices.prepare(48000.0);
    std::mt19937 rng(2101); // its sequence is the same in every library
    const auto draw = [&](unsigned n) { return static_cast<int>(rng() % n); };
    std::vector<float> out;
    std::vector<float> run(3000);
    for (int group = 0; out.size() < recordedSamples; ++group)
    {
        if (group % 12 == 11) // everything off, and a long release into silence
            for (int n = 0; n < 128; ++n)
                voices.noteEvent(n, 0);
        else if (group % 12 == 5) // a loud cluster
            for (int n = 60; n < 76; ++n)
                voices.noteEvent(n, 118);
        else
            for (int e = 1 + draw(3); e > 0; --e)
                voices.noteEvent(36 + draw(70), draw(2) == 0 ? 0 : (draw(2) == 0 ? 88 : 118));
        int length = group % 12 == 11 ? 2999 : (draw(4) == 0 ? draw(18) : draw(1400));
        length = std::min(length, recordedSamples - static_cast<int>(out.size()));
        const double gain = draw(7) == 0 ? 0.0 : 0.45;
        voices.render(run.data(), length, tone, gain);
        out.insert(out.end(), run.begin(), run.begin() + length);
    }
    return out;
}

std::string recordedPiecePath()
{
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/engine/preview_48k.f32";
}
} // namespace

TEST(Audition, FirstSampleOfANote)
{
    AuditionVoices v;
    v.prepare(48000.0);
    v.noteEvent(69, 127);
    const float first = v.renderSample(2, 0.18);
    const double expected = std::tanh(0.25 * std::sin(6.283185307179586 * 440.0 / 48000.0) * 0.003) * 0.18;
    EXPECT_NEAR(first, expected, 1e-9);
    EXPECT_DOUBLE_EQ(v.probe(69).envelope, 0.003);
    EXPECT_DOUBLE_EQ(v.probe(69).amplitude, 1.0);
    EXPECT_DOUBLE_EQ(v.probe(69).frequency, 440.0);
    EXPECT_NEAR(v.probe(60).frequency, 261.6255653, 1e-6);
}

namespace
{
// Samples from a note-on until the envelope reaches 0.95, and from the note-off of a voice at
// full level until it falls silent, where its phase stands still.
struct EnvelopeTimes
{
    int attack = 0;
    int release = 0;
};

EnvelopeTimes envelopeTimes(double rate)
{
    AuditionVoices v;
    v.prepare(rate);
    v.noteEvent(60, 100);
    EnvelopeTimes t;
    for (; v.probe(60).envelope < 0.95; ++t.attack)
        v.renderSample(0, 0.18);
    while (v.probe(60).envelope < 1.0 - 1e-12)
        v.renderSample(0, 0.18);

    v.noteEvent(60, 0);
    for (; v.anyActive() && t.release < 100000; ++t.release)
        v.renderSample(0, 0.18);
    EXPECT_LT(v.probe(60).envelope, 0.00001);
    const double phase = v.probe(60).phase;
    EXPECT_EQ(v.renderSample(0, 0.18), 0.0f);
    EXPECT_EQ(v.probe(60).phase, phase);
    return t;
}
} // namespace

TEST(Audition, AttackAndReleaseTimes)
{
    const EnvelopeTimes t = envelopeTimes(48000.0);
    EXPECT_NEAR(t.attack, 1000, 10);
    EXPECT_NEAR(t.release, 7700, 60);
}

TEST(Audition, AttackAndReleaseLastAsLongAtEverySampleRate)
{
    // In milliseconds as at 48 kHz; each time counts whole samples of its own rate.
    const EnvelopeTimes reference = envelopeTimes(48000.0);
    const auto ms = [](int samples, double rate) { return 1000.0 * samples / rate; };
    for (const double rate : {44100.0, 88200.0, 96000.0, 192000.0})
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const EnvelopeTimes t = envelopeTimes(rate);
        const double tolerance = ms(1, rate) + ms(1, 48000.0);
        EXPECT_NEAR(ms(t.attack, rate), ms(reference.attack, 48000.0), tolerance);
        EXPECT_NEAR(ms(t.release, rate), ms(reference.release, 48000.0), tolerance);
    }
}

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

TEST(Audition, PlaybackSoundsItsOwnMidiThroughTheVoices)
{
    // Blocks of odd sizes with notes starting and ending inside them, and a stop of the host long
    // enough for silence: the preview equals voices fed with the block's own note events at
    // their samples.
    velto_test::EngineRig rig;
    auto& p = rig.engine;
    tavr::Melody m = tavr::initialMelody();
    m.harmony = 5; // four voices a step
    tavr::composeSteps(m, m.seed, false);
    ASSERT_TRUE(p.melodies().offer(m));
    rig.head.isPlaying = true;
    rig.set("tone", 1.0f);
    rig.set("level", 0.4f);

    AuditionVoices reference;
    reference.prepare(48000.0);
    const double b = 120.0 / (60.0 * 48000.0);
    double ppq = 0.0;
    double worst = 0.0;
    float loudest = 0.0f;
    int silent = 0;
    for (int i = 0; i < 300; ++i)
    {
        const int samples = i % 5 == 0 ? 1500 : 97 + i % 7;
        rig.head.isPlaying = i < 150 || i >= 220;
        rig.head.ppq = ppq;
        const auto notes = rig.block(samples);
        size_t next = 0;
        for (int s = 0; s < samples; ++s)
        {
            for (; next < notes.size() && notes[next].sample == s; ++next)
                reference.noteEvent(notes[next].note, notes[next].velocity);
            const float expected = reference.renderSample(1, static_cast<double>(0.4f));
            for (int ch = 0; ch < 2; ++ch)
                worst =
                    std::max(worst, std::abs(static_cast<double>(rig.buffer.getSample(ch, s)) - expected));
            loudest = std::max(loudest, std::abs(expected));
            silent += expected == 0.0f && rig.buffer.getSample(0, s) == 0.0f;
        }
        if (rig.head.isPlaying)
            ppq += samples * b;
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_GT(loudest, 0.05f);
    EXPECT_GT(silent, 10000); // the stop reaches silence
}

TEST(Audition, SoundsAsRecordedAt48kHz)
{
    // The stored piece played again, sample by sample within a millionth, for every tone; an
    // unknown tone plays as the bright pluck.
    std::ifstream file(recordedPiecePath(), std::ios::binary);
    ASSERT_TRUE(file) << "no " << recordedPiecePath() << " (ctest sets VELTO_SOURCE_DIR)";
    std::vector<float> recorded(std::size(recordedTones) * recordedSamples + 1);
    file.read(reinterpret_cast<char*>(recorded.data()),
              static_cast<std::streamsize>(recorded.size() * sizeof(float)));
    ASSERT_EQ(file.gcount(), static_cast<std::streamsize>((recorded.size() - 1) * sizeof(float)));

    for (size_t t = 0; t < std::size(recordedTones); ++t)
        for (const int tone : {recordedTones[t], recordedTones[t] == 1 ? 7 : recordedTones[t]})
        {
            SCOPED_TRACE(testing::Message() << "tone " << tone);
            AuditionVoices voices;
            const auto played = playRecordedPiece(voices, tone);
            ASSERT_EQ(played.size(), static_cast<size_t>(recordedSamples));
            double worst = 0.0;
            float loudest = 0.0f;
            for (size_t i = 0; i < played.size(); ++i)
            {
                const float expected = recorded[t * recordedSamples + i];
                worst = std::max(worst, std::abs(static_cast<double>(played[i]) - expected));
                loudest = std::max(loudest, std::abs(expected));
            }
            EXPECT_LT(worst, 1e-6);
            EXPECT_GT(loudest, 0.4f); // the cluster reached the soft clip's loud range
        }
}
