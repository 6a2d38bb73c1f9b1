/*
 * Checks the note events, the status and the preview sound that the engine yields for each block
 * as the play head, the transport requests and the parameters change. Each test sets up a rig,
 * renders blocks through it and compares the results with values worked out from tempo and sample
 * rate. Requests posted between two blocks act at the start of the next one. For continuous host
 * playback a test must itself move ppq on by samples times beats per sample, since any other
 * position counts as a jump.
 */
#include "model/initial_melody.h"
#include "support/engine_rig.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <algorithm>

using velto_test::EngineRig;
using velto_test::MidiNote;
using velto_test::Probe;
using Notes = std::vector<MidiNote>;

namespace
{

int firstSampleAt(double beats, double beatsPerSample)
{
    return static_cast<int>(std::ceil(beats / beatsPerSample - 0.0000001));
}
} // namespace

TEST(BlockProcessing, FollowsThePlayingHostOnItsBeatGrid)
{
    EngineRig rig;
    auto& p = rig.engine;
    ASSERT_TRUE(p.melodies().offer(test_melodies::climbingSixteen()));
    rig.head.bpm = 140.0;
    rig.head.isPlaying = true;
    const double b = 140.0 / (60.0 * 48000.0);

    Notes all;
    for (int i = 0; i < 6; ++i)
    {
        // Each block begins exactly where the last one ended. The second argument of block()
        // shifts the events, so their samples count from the start of the first block.
        rig.head.ppq = 7.9 + i * 512 * b;
        const auto notes = rig.block(512, i * 512);
        all.insert(all.end(), notes.begin(), notes.end());
        if (i == 0)
        {
            // The phrase is 16 steps of a quarter beat, 4 beats long, so PPQ 7.9 lies 3.9 beats
            // into its second cycle.
            EXPECT_NEAR(p.status().phrasePosition(), 3.9, 1e-9);
            EXPECT_TRUE(p.status().dawSync());
            EXPECT_TRUE(p.status().playing());
            EXPECT_FALSE(p.status().localOverride());
            EXPECT_DOUBLE_EQ(p.status().bpm(), 140.0);
        }
    }

    // Step 15 (D, note 50) is sounding at PPQ 7.9 and ends at 7.9125; step 0 (C, 48) of phrase
    // cycle 2 starts at PPQ 8.0.
    const Notes expected{
        {0, 50, 88, 1}, {firstSampleAt(0.0125, b), 50, 0, 1}, {firstSampleAt(0.1, b), 48, 88, 1}};
    EXPECT_EQ(all, expected);
}

// A phrase of 13 steps loops every 3.25 beats of the host's grid, swing or not: each cycle's
// step 0 starts on the grid right after the previous cycle's last step, and the swung odd steps
// sit where they sit in the first cycle.
TEST(BlockProcessing, AThirteenStepPhraseLoopsEveryThreeAndAQuarterBeatsOnTheHostsGrid)
{
    for (const int swing : {0, 40})
    {
        SCOPED_TRACE(swing);
        EngineRig rig;
        auto& p = rig.engine;
        tavr::Melody m = test_melodies::climbingSixteen();
        m.length = 13;
        m.swing = swing;
        m.steps[12].ratchet = 2; // the last step's second hit halfway through it, swing or not
        ASSERT_TRUE(p.melodies().offer(m));
        rig.head.bpm = 120.0;
        rig.head.isPlaying = true;
        const double b = 120.0 / (60.0 * 48000.0);

        // Only note-ons are collected: the loop's timing is in the starts, and the note-offs would
        // depend on gate and ratchet as well.
        Notes ons;
        constexpr int blocks = 460; // three cycles of 3.25 beats and a little more
        for (int i = 0; i < blocks; ++i)
        {
            rig.head.ppq = i * 512 * b;
            for (const auto& n : rig.block(512, i * 512))
                if (n.velocity > 0)
                    ons.push_back(n);
            if (i == 330) // beat 7.04: 0.54 into the third cycle
                EXPECT_NEAR(p.status().phrasePosition(), 330 * 512 * b - 6.5, 1e-9);
        }
        Notes expected;
        for (int cycle = 0; cycle < 3; ++cycle)
            for (int step = 0; step < 13; ++step)
            {
                // Swing delays odd steps by 0.0025 beats per unit: at 40, step 1 moves from beat
                // 0.25 to 0.35, sample 8400. Parity is taken from the step within its cycle, not
                // from a running count. Step 0 of the second cycle is the 14th step played, yet it
                // stays unswung at beat 3.25.
                const double beat = 3.25 * cycle + 0.25 * step + (step % 2 == 1 ? 0.0025 * swing : 0.0);
                expected.push_back({firstSampleAt(beat, b), tavr::degreePitch(m, step % 7), 88, 1});
                if (step == 12)
                    expected.push_back({firstSampleAt(beat + 0.125, b), tavr::degreePitch(m, 5), 88, 1});
            }
        // The 460 blocks reach sample 235520, past the start of a fourth cycle at beat 9.75,
        // sample 234000. The surplus is cut off below; checking the size first makes sure that the
        // resize can only shorten the list, never pad it with empty notes.
        ASSERT_GE(ons.size(), expected.size());
        ons.resize(expected.size());
        EXPECT_EQ(ons, expected);
    }
}

// A host is followed only with a tempo from 20 to 400, both included, and a position strictly
// between -1000000000 and 1000000000. If either value is missing or not finite, the block is
// handled as if there were no host: no sync, no playback, no notes and a phrase position of -1.
TEST(BlockProcessing, HostInformationOutsideTheChecksIsNoHost)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        bool reportsPosition;
        std::optional<double> ppq;
        std::optional<double> bpm;
        bool followed;
    };
    const std::vector<Case> cases{
        {"plain", true, 0.0, 120.0, true},
        {"slowest tempo", true, 0.0, 20.0, true},
        {"fastest tempo", true, 0.0, 400.0, true},
        {"too slow", true, 0.0, 19.9, false},
        {"too fast", true, 0.0, 400.5, false},
        {"far position", true, 2000000000.0, 120.0, false},
        {"position at the limit", true, 1000000000.0, 120.0, false},
        {"negative position inside", true, -999999999.0, 120.0, true},
        {"negative position outside", true, -1000000000.0, 120.0, false},
        {"position not a number", true, std::nan(""), 120.0, false},
        {"infinite position", true, inf, 120.0, false},
        {"tempo not a number", true, 0.0, std::nan(""), false},
        {"no position", true, std::nullopt, 120.0, false},
        {"no tempo", true, 0.0, std::nullopt, false},
        {"nothing reported", false, 0.0, 120.0, false},
    };
    for (const auto& c : cases)
    {
        // A fresh engine for each case, so that no playback or status carries over from the one
        // before.
        EngineRig rig;
        rig.head.reportsPosition = c.reportsPosition;
        rig.head.ppq = c.ppq;
        rig.head.bpm = c.bpm;
        rig.head.isPlaying = true;
        const auto notes = rig.block(512);
        EXPECT_EQ(rig.engine.status().dawSync(), c.followed) << c.what;
        EXPECT_EQ(rig.engine.status().playing(), c.followed) << c.what;
        EXPECT_EQ(notes.empty(), !c.followed) << c.what;
        // The tempo is dereferenced only for followed cases, all of which carry one; the "no
        // tempo" case would have nothing to read.
        if (c.followed)
            EXPECT_DOUBLE_EQ(rig.engine.status().bpm(), *c.bpm) << c.what;
        else
            EXPECT_DOUBLE_EQ(rig.engine.status().phrasePosition(), -1.0) << c.what;
    }

    // Without a play head at all.
    EngineRig rig;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // The engine is called directly here so that the play head can be null.
    rig.engine.process(buffer, midi, nullptr, false);
    EXPECT_FALSE(rig.engine.status().dawSync());
    EXPECT_TRUE(midi.isEmpty());
}

TEST(BlockProcessing, FollowOffPlaysNothingUntilLocalPlay)
{
    EngineRig rig;
    auto& p = rig.engine;
    rig.set("follow", 0.0f);
    rig.head.isPlaying = true;
    EXPECT_TRUE(rig.block(512).empty());
    EXPECT_FALSE(p.status().dawSync());
    EXPECT_FALSE(p.status().playing());
    EXPECT_DOUBLE_EQ(p.status().bpm(), 145.0); // the melody's own tempo

    p.requests().post(velto::TransportRequest::play);
    EXPECT_EQ(rig.block(512), (Notes{{0, 48, 88, 1}}));
    EXPECT_TRUE(p.status().playing());
    EXPECT_TRUE(p.status().localOverride());
    // The internal position has already moved past the block just rendered: 512 samples at 145 BPM
    // are about 0.0258 beats.
    EXPECT_DOUBLE_EQ(Probe::internalPosition(p), 512 * 145.0 / (60.0 * 48000.0));
}

TEST(BlockProcessing, LocalPlayWhileTheHostIsStoppedUsesTheHostTempo)
{
    EngineRig rig;
    auto& p = rig.engine;
    rig.head.bpm = 132.0;
    // A position in the middle of nowhere: local play has to start at beat 0 of the phrase, not
    // where the stopped host stands. Only the tempo is taken from the host.
    rig.head.ppq = 57.3;
    rig.head.isPlaying = false;
    EXPECT_TRUE(rig.block(512).empty());
    EXPECT_FALSE(p.status().playing());

    p.requests().post(velto::TransportRequest::play);
    // The initial melody starts on step 0: C3 (48), velocity 88, at beat 0 of the phrase.
    EXPECT_EQ(rig.block(512), (Notes{{0, 48, 88, 1}}));
    // The block has taken the request, so it cannot restart the phrase again in the next one.
    EXPECT_EQ(p.requests().waiting(), velto::TransportRequest::none);
    EXPECT_TRUE(p.status().playing());
    EXPECT_TRUE(p.status().localOverride());
    EXPECT_TRUE(p.status().dawSync());
    EXPECT_DOUBLE_EQ(p.status().bpm(), 132.0);
    // The status gives the position at which the block began, hence 0 after the first block and
    // 512 samples' worth of beats after the second.
    EXPECT_DOUBLE_EQ(p.status().phrasePosition(), 0.0);

    const double b = 132.0 / (60.0 * 48000.0);
    rig.block(512);
    EXPECT_NEAR(p.status().phrasePosition(), 512 * b, 1e-12);

    // A second PLAY restarts the phrase from its beginning.
    p.requests().post(velto::TransportRequest::play);
    const auto restarted = rig.block(512);
    ASSERT_FALSE(restarted.empty());
    // The release of the note still sounding may come first in this block, so only the last event
    // is compared.
    EXPECT_EQ(restarted.back(), (MidiNote{0, 48, 88, 1}));
    EXPECT_DOUBLE_EQ(p.status().phrasePosition(), 0.0);
}

TEST(BlockProcessing, LocalStopSilencesAPlayingHostUntilItsNextStopAndStart)
{
    EngineRig rig;
    auto& p = rig.engine;
    auto melody = test_melodies::climbingSixteen();
    melody.harmony = 4; // three notes at a time
    ASSERT_TRUE(p.melodies().offer(melody));
    rig.head.isPlaying = true;
    const double b = 120.0 / (60.0 * 48000.0);
    double ppq = 0.0;
    // Renders at the current position and then moves it on, whether or not the engine plays, as a
    // host that keeps running would.
    auto next = [&](int samples = 512)
    {
        rig.head.ppq = ppq;
        ppq += samples * b;
        return rig.block(samples);
    };

    ASSERT_EQ(next().size(), 3u);
    p.requests().post(velto::TransportRequest::stop);
    // All three chord notes must be released at the first sample of the block; one left out would
    // hang, as the blocks after it are silent.
    EXPECT_EQ(next(), (Notes{{0, 48, 0, 1}, {0, 51, 0, 1}, {0, 55, 0, 1}}));
    EXPECT_FALSE(p.status().playing());
    EXPECT_TRUE(p.status().localOverride());

    // The host plays on through several steps: silence.
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(next().empty()) << "block " << i;
    EXPECT_FALSE(p.status().playing());

    // The host's own stop ends the local override. Had it lasted, the host's next start would stay
    // silent too.
    rig.head.isPlaying = false;
    EXPECT_TRUE(next().empty());
    EXPECT_FALSE(p.status().localOverride());
    EXPECT_FALSE(p.status().playing());

    rig.head.isPlaying = true;
    ppq = 4.0; // back to the phrase's start
    EXPECT_EQ(next(), (Notes{{0, 48, 88, 1}, {0, 51, 88, 1}, {0, 55, 88, 1}}));
    EXPECT_TRUE(p.status().playing());
    EXPECT_FALSE(p.status().localOverride());
}

TEST(BlockProcessing, FollowHostRequestDropsTheLocalOverride)
{
    EngineRig rig;
    auto& p = rig.engine;
    rig.head.isPlaying = true;
    // Posted before the first block, so no note has started and there is nothing to release.
    p.requests().post(velto::TransportRequest::stop);
    EXPECT_TRUE(rig.block(512).empty());
    EXPECT_TRUE(p.status().localOverride());

    p.requests().post(velto::TransportRequest::followHost);
    // The start of a step, so that the return to the host shows as a note-on at sample 0.
    rig.head.ppq = 0.0;
    EXPECT_EQ(rig.block(512), (Notes{{0, 48, 88, 1}}));
    EXPECT_FALSE(p.status().localOverride());
    EXPECT_TRUE(p.status().playing());
}

TEST(BlockProcessing, HostJumpReleasesAndRestartsNotes)
{
    EngineRig rig;
    rig.head.isPlaying = true;
    rig.head.ppq = 0.0;
    ASSERT_EQ(rig.block(512), (Notes{{0, 48, 88, 1}}));
    // A loop back to a point inside step 8 (degree 0, slide) of the initial melody.
    rig.head.ppq = 2.05;
    // Both events fall on the same sample and have the same pitch, so their order matters: with
    // the note-off second, the restarted note would be cut at once.
    EXPECT_EQ(rig.block(512), (Notes{{0, 48, 0, 1}, {0, 48, 88, 1}}));
}

TEST(BlockProcessing, LongBlocksAreSequencedInChunksOf512)
{
    // 240 BPM at 8 kHz: a step is 500 samples, so a 1500-sample block holds three notes.
    tavr::Melody m;
    m.length = 16;
    m.tempo = 240;
    m.gate = 50;
    for (int i = 0; i < 16; ++i)
        m.steps[static_cast<size_t>(i)].degree = i % 7;

    EngineRig rig(8000.0);
    auto& p = rig.engine;
    rig.set("follow", 0.0f);
    ASSERT_TRUE(p.melodies().offer(m));
    p.requests().post(velto::TransportRequest::play);
    const auto notes = rig.block(1500);

    // The same timeline asked of a sequencer of our own in spans of 512, 512 and 476.
    velto::Sequencer reference;
    const double b = 240.0 / (60.0 * 8000.0);
    Notes expected;
    int c0 = 0;
    for (const int n : {512, 512, 476})
    {
        reference.process(m, c0 * b, b, n, true);
        // The sequencer numbers events from the start of its own span, so the span's offset is
        // added: the note-off at sample 1250 is event sample 226 of the third span, which begins
        // at 1024.
        for (int i = 0; i < reference.eventCount(); ++i)
        {
            const auto& e = reference.event(i);
            expected.push_back({c0 + e.sample, e.note, e.velocity, 1});
        }
        c0 += n;
    }
    EXPECT_EQ(notes, expected);
    // The same notes written out by hand, so that a mistake shared by the engine and the reference
    // sequencer still shows. With a gate of 50 each note lasts 250 of its step's 500 samples.
    EXPECT_EQ(notes, (Notes{{0, 48, 88, 1},
                            {250, 48, 0, 1},
                            {500, 50, 88, 1},
                            {750, 50, 0, 1},
                            {1000, 51, 88, 1},
                            {1250, 51, 0, 1}}));
    EXPECT_DOUBLE_EQ(Probe::internalPosition(p), 1500 * b);
}

TEST(BlockProcessing, MonitorOffGivesExactZerosAndTheSameMidi)
{
    EngineRig on;
    EngineRig off;
    off.set("monitor", 0.0f);
    for (EngineRig* rig : {&on, &off})
    {
        rig->head.isPlaying = true;
        ASSERT_TRUE(rig->engine.melodies().offer(test_melodies::climbingSixteen()));
    }

    const double b = 120.0 / (60.0 * 48000.0);
    float loudest = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        // Both engines get the same position, so the monitor parameter is the only difference
        // between them.
        on.head.ppq = off.head.ppq = i * 512 * b;
        EXPECT_EQ(on.block(512), off.block(512)) << "block " << i;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int s = 0; s < 512; ++s)
                ASSERT_EQ(off.buffer.getSample(ch, s), 0.0f) << "block " << i << " sample " << s;
            loudest = std::max(loudest, on.buffer.getMagnitude(ch, 0, 512));
        }
    }
    // The monitored engine must have been heard; otherwise the zeros of the other one would prove
    // nothing.
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LE(loudest, 0.18f);
}

TEST(BlockProcessing, EveryChannelCarriesTheSameSampleInMonoAndStereo)
{
    EngineRig stereo(48000.0, 2);
    EngineRig mono(48000.0, 1);
    // Makes sure the rig really renders one channel, or the comparison below would be stereo
    // against stereo.
    ASSERT_EQ(mono.buffer.getNumChannels(), 1);
    for (EngineRig* rig : {&stereo, &mono})
    {
        rig->head.isPlaying = true;
        rig->set("tone", 1.0f);
    }
    const double b = 120.0 / (60.0 * 48000.0);
    for (int i = 0; i < 20; ++i)
    {
        stereo.head.ppq = mono.head.ppq = i * 512 * b;
        stereo.block(512);
        mono.block(512);
        for (int s = 0; s < 512; ++s)
        {
            // Exact equality, not a tolerance: the channels must carry the very same samples, and
            // the channel count must not affect the sound.
            ASSERT_EQ(stereo.buffer.getSample(0, s), stereo.buffer.getSample(1, s));
            ASSERT_EQ(stereo.buffer.getSample(0, s), mono.buffer.getSample(0, s));
        }
    }
    // The last block has to contain sound, since equal silence would pass the comparisons as well.
    EXPECT_GT(stereo.buffer.getMagnitude(0, 0, 512), 0.0f);
}
