#include "engine/audition.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using velto::AuditionVoices;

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
