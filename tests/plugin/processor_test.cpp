/*
 * Checks what a host sees of the processor and how its audio blocks take up melody and transport
 * changes. The first tests question a bare processor; the later ones run blocks through a Rig,
 * whose play head the test sets, and look into the engine through Probe. A melody accepted by the
 * session is published under a new version, and the next block that finds the lock free copies it.
 * Prepare and release are tested for what they reset, what they leave waiting and what the
 * following block then plays.
 */
#include "model/compose.h"
#include "model/initial_melody.h"
#include "support/processor_rig.h"

#include <gtest/gtest.h>

using velto_test::Probe;
using velto_test::Rig;

TEST(Processor, HostContract)
{
    VeltoProcessor p;
    EXPECT_EQ(p.getName(), "Tavrin VELTO");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_TRUE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 0.05);
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    // With a single program, selecting another and renaming are both without effect, and the name
    // is the same for every index tried, even a negative one.
    p.setCurrentProgram(3);
    p.changeProgramName(0, "Other");
    EXPECT_EQ(p.getCurrentProgram(), 0);
    for (const int index : {0, 1, 7, -1})
        EXPECT_EQ(p.getProgramName(index), "Phrase") << index;

    EXPECT_EQ(p.getBusCount(true), 0);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Preview");
    EXPECT_EQ(p.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.getBus(false, 0)->isEnabledByDefault());
}

TEST(Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in;
        Set out;
        bool supported;
    };
    // A disabled input counts as no input and is accepted with mono or stereo output. Any real
    // input is refused, even where it matches the output.
    const std::vector<Case> cases{
        {Set::disabled(), Set::stereo(), true},         {Set::disabled(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), false},          {Set::mono(), Set::mono(), false},
        {Set::disabled(), Set::create5point1(), false}, {Set::disabled(), Set::disabled(), false},
        {Set::disabled(), Set::quadraphonic(), false},
    };
    VeltoProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.isBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    // And with no input bus at all.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add(Set::mono());
    EXPECT_TRUE(p.isBusesLayoutSupported(noInput));
    // The framework's check also compares the number of buses with the processor's own, none in
    // and one out, before it asks isBusesLayoutSupported(). The empty input list is what lets this
    // layout through.
    EXPECT_TRUE(p.checkBusesLayoutSupported(noInput));
}

TEST(Processor, Parameters)
{
    VeltoProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 5);
    // The order matters as well as the names, since the casts below pick each parameter by its
    // index. The ids also identify the values in saved states, so changing one cuts it off from
    // projects already saved.
    const char* ids[] = {"follow", "monitor", "level", "tone", "transpose"};
    const char* names[] = {"Follow DAW", "Preview sound", "Preview level", "Preview tone", "Transpose"};
    for (int i = 0; i < 5; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(params[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), ids[i]);
        EXPECT_EQ(withId->getName(100), names[i]);
        EXPECT_EQ(withId->getVersionHint(), 0);
    }

    auto* follow = dynamic_cast<juce::AudioParameterBool*>(params[0]);
    auto* monitor = dynamic_cast<juce::AudioParameterBool*>(params[1]);
    auto* level = dynamic_cast<juce::AudioParameterFloat*>(params[2]);
    auto* tone = dynamic_cast<juce::AudioParameterChoice*>(params[3]);
    auto* transpose = dynamic_cast<juce::AudioParameterChoice*>(params[4]);
    // A parameter of another type gives a null pointer from its cast, so the test stops here
    // before using one.
    ASSERT_TRUE(follow && monitor && level && tone && transpose);
    EXPECT_TRUE(follow->get());
    EXPECT_TRUE(monitor->get());
    EXPECT_FLOAT_EQ(level->get(), 0.18f);
    EXPECT_EQ(level->range.start, 0.0f);
    EXPECT_EQ(level->range.end, 0.5f);
    EXPECT_EQ(level->range.skew, 1.0f);
    EXPECT_EQ(tone->choices, (juce::StringArray{"Soft pluck", "Bright pluck", "Pure sine"}));
    EXPECT_EQ(tone->getIndex(), 0);
    EXPECT_EQ(transpose->choices, (juce::StringArray{"Off", "Follow keys"}));
    EXPECT_EQ(transpose->getIndex(), 0);
    EXPECT_TRUE(transpose->isAutomatable());

    // Continuous: a level between two hundredths stays where it is put.
    *level = 0.123456f;
    EXPECT_FLOAT_EQ(level->get(), 0.123456f);
    EXPECT_FLOAT_EQ(p.parameterState().getRawParameterValue("level")->load(), 0.123456f);
}

TEST(Processor, InitialMelody)
{
    VeltoProcessor p;
    const auto m = p.melody();
    EXPECT_TRUE(tavr::isValid(m));
    EXPECT_EQ(m, tavr::initialMelody());
    EXPECT_EQ(std::vector<int>({m.key, m.octave, m.scale, m.harmony, m.progression, m.length, m.contour,
                                m.range, m.density, m.accents, m.slides, m.gate, m.swing, m.tempo}),
              std::vector<int>({0, 1, 9, 0, 0, 32, 1, 2, 85, 35, 25, 65, 0, 145}));
    EXPECT_EQ(m.seed, 1u);

    // One degree for each of the 32 steps in the phrase. A melody stores 64 steps, and those
    // behind the length must still be in their default state.
    const int degrees[32] = {0, 1, 3, 3, 0, 2, 3, 2, 0, 2, 3, 4, 0, 2, 3, 1,
                             0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    // The flags are collected independently because they can share a step: step 6 is a rest and is
    // in the accent and slide lists too.
    std::vector<int> rests, accents, slides, locked;
    for (int i = 0; i < 64; ++i)
    {
        const auto& s = m.steps[static_cast<size_t>(i)];
        if (i < 32)
            EXPECT_EQ(s.degree, degrees[i]) << "step " << i;
        else
            EXPECT_EQ(s, tavr::Step{}) << "step " << i;
        if (s.rest)
            rests.push_back(i);
        if (s.accent)
            accents.push_back(i);
        if (s.slide)
            slides.push_back(i);
        if (s.locked)
            locked.push_back(i);
    }
    EXPECT_EQ(rests, (std::vector<int>{3, 5, 6, 11, 14, 27}));
    EXPECT_EQ(accents, (std::vector<int>{4, 6, 7, 9, 13, 14, 15, 20, 21, 25, 28, 31}));
    EXPECT_EQ(slides, (std::vector<int>{1, 4, 6, 8, 17, 22, 29, 31}));
    EXPECT_TRUE(locked.empty());

    // The table is what the generator composes for these settings from random state 1.
    auto composed = m;
    // Cleared first, so that the steps compared below can only have come from composeSteps(). The
    // settings stay, as the generator works from them.
    for (auto& s : composed.steps)
        s = {};
    tavr::composeSteps(composed, 1, false);
    EXPECT_EQ(composed, m);

    EXPECT_EQ(p.engine().melodies().version(), 1);
    // Publishing and playing are counted apart: version 1 is on offer from the start, while the
    // engine stays at 0 until its first block takes it over.
    EXPECT_EQ(Probe::playedVersion(p.engine()), 0);
    EXPECT_EQ(Probe::playMelody(p.engine()), m);
}

TEST(Processor, SetMelodyAcceptsValidAndRefusesInvalidWhole)
{
    VeltoProcessor p;
    EXPECT_TRUE(p.session().restore(tavr::Melody{}));
    EXPECT_EQ(p.engine().melodies().version(), 2);
    EXPECT_EQ(p.melody(), tavr::Melody{});

    // Changes one field of a default melody, which was accepted above, so each refusal below is
    // due to that field alone.
    auto refused = [](auto change)
    {
        tavr::Melody m;
        change(m);
        return m;
    };
    // Lengths 0 and 65 lie just outside the accepted 1 to 64. The bad degree sits in the very last
    // step, so a check that stops early would miss it.
    const std::vector<tavr::Melody> invalid{
        refused([](tavr::Melody& m) { m.seed = 0; }),
        refused([](tavr::Melody& m) { m.length = 65; }),
        refused([](tavr::Melody& m) { m.length = 0; }),
        refused([](tavr::Melody& m) { m.steps[63].degree = -1; }),
        refused([](tavr::Melody& m) { m.tempo = 241; }),
    };
    auto before = tavr::initialMelody();
    before.tempo = 150;
    ASSERT_TRUE(p.session().restore(before));
    for (const auto& m : invalid)
    {
        EXPECT_FALSE(p.session().restore(m));
        EXPECT_EQ(p.melody(), before);
        // The initial melody was version 1, the default one 2 and this one 3. A refusal must not
        // use up a number, or the next block would copy for nothing.
        EXPECT_EQ(p.engine().melodies().version(), 3);
    }

    // The same phrase again is accepted and changes nothing the audio thread would take over.
    EXPECT_TRUE(p.session().restore(before));
    EXPECT_EQ(p.engine().melodies().version(), 3);
}

TEST(Processor, ANewMelodyTakenOverWhilePlayingLeavesItsUnchangedNotesSounding)
{
    Rig rig;
    auto& p = rig.processor;
    auto& e = p.engine();
    rig.head.isPlaying = true;
    auto phrase = tavr::initialMelody();
    phrase.gate = 95;
    ASSERT_TRUE(p.session().restore(phrase));
    rig.head.ppq = 0.0;
    ASSERT_EQ(rig.block(480), (std::vector<velto_test::MidiNote>{{0, 48, 88, 1}})); // step 0 sounds on

    // Another step changes: the sounding note goes on, nothing happens at the block's start.
    auto edited = phrase;
    edited.steps[9].degree = 1;
    ASSERT_TRUE(p.session().restore(edited));
    // One block on: 480 samples at 24000 to the beat are 0.02 beats, so step 0 is still sounding
    // and the edited step 9 lies well ahead.
    rig.head.ppq = 480 / 24000.0;
    const auto notes = rig.block(480);
    EXPECT_TRUE(notes.empty()) << notes.front();
    // Shows that the block did take the edit over. Without this, the absence of notes could simply
    // mean that the old melody was still in use.
    EXPECT_EQ(Probe::playMelody(e), edited);
}

TEST(Processor, BlocksTakeOverANewMelodyOnlyWhenTheLockIsFree)
{
    Rig rig;
    auto& p = rig.processor;
    auto& e = p.engine();
    rig.block(512);
    EXPECT_EQ(Probe::playedVersion(e), 1);

    tavr::Melody next;
    ASSERT_TRUE(p.session().restore(next));
    // While the lock is held, a block must neither wait nor read a half-written melody; it plays
    // on with the copy it has.
    velto::MelodyExchangeProbe::lock(e.melodies()); // another thread is copying
    rig.block(512);
    EXPECT_EQ(Probe::playedVersion(e), 1);
    EXPECT_EQ(Probe::playMelody(e), tavr::initialMelody());
    velto::MelodyExchangeProbe::unlock(e.melodies());

    // Nothing is posted again. The version still differs from the one being played, and that alone
    // makes this block try the copy once more.
    rig.block(512);
    EXPECT_EQ(Probe::playedVersion(e), 2);
    EXPECT_EQ(Probe::playMelody(e), next);
}

TEST(Processor, PrepareToPlayForcesANewCopyOfTheMelody)
{
    Rig rig;
    auto& p = rig.processor;
    auto& e = p.engine();
    rig.head.isPlaying = true;
    rig.block(512);
    ASSERT_EQ(Probe::playedVersion(e), 1);

    // Make the audio thread's copy differ while the version says it is current.
    Probe::playMelody(e).tempo = 60;
    p.prepareToPlay(48000.0, 512);
    // Published versions start at 1, so 0 matches none of them and the next block has to copy,
    // even though the melody was not changed in between.
    EXPECT_EQ(Probe::playedVersion(e), 0);
    EXPECT_TRUE(Probe::sequencer(e).resetRequested());
    EXPECT_FALSE(rig.status().playing());
    EXPECT_FALSE(rig.status().localOverride());
    rig.block(512);
    EXPECT_EQ(Probe::playedVersion(e), 1);
    EXPECT_EQ(Probe::playMelody(e), tavr::initialMelody());
}

TEST(Processor, ReleaseResourcesStopsLocalPlayback)
{
    Rig rig;
    auto& p = rig.processor;
    auto& e = p.engine();
    // With no host position to follow, whatever plays here comes from the local request.
    rig.head.reportsPosition = false;
    e.requests().post(velto::TransportRequest::play);
    const auto first = rig.block(512);
    ASSERT_TRUE(rig.status().playing());
    ASSERT_FALSE(first.empty());

    p.releaseResources();
    // Release leaves a stop waiting instead of clearing the request, as prepareToPlay() does. The
    // status reports the stop at once, while the note releases go out with the next block.
    EXPECT_EQ(e.requests().waiting(), velto::TransportRequest::stop);
    EXPECT_FALSE(rig.status().playing());
    const auto notes = rig.block(512);
    for (const auto& n : notes)
        EXPECT_EQ(n.velocity, 0);
    // The loop above also passes on an empty list, so this makes sure that the sounding note
    // really was released.
    EXPECT_FALSE(notes.empty());
    EXPECT_FALSE(rig.status().playing());
    EXPECT_TRUE(rig.status().localOverride());
}

TEST(Processor, PrepareToPlayEndsALocalOverrideSilencesTheVoicesAndRestartsTheClock)
{
    // Local PLAY while the host stands still, then a new prepare in the middle of the phrase
    // with a STOP still pending: the new run follows the stopped host, hears no tail of the
    // old notes and plays from beat 0 once PLAY comes again.
    Rig rig;
    auto& p = rig.processor;
    auto& e = p.engine();
    e.requests().post(velto::TransportRequest::play);
    // 60 blocks of 512 are 30720 samples, or 0.64 s at 48 kHz. That is more than one beat at any
    // tempo above 93.75.
    for (int i = 0; i < 60; ++i)
        rig.block(512);
    ASSERT_TRUE(rig.status().localOverride());
    ASSERT_GT(Probe::internalPosition(e), 1.0);
    ASSERT_TRUE(Probe::voices(e).anyActive());
    e.requests().post(velto::TransportRequest::stop);

    p.prepareToPlay(48000.0, 512);
    // The pending stop has to be dropped. Carried over, it would open the new run with a local
    // override instead of following the host.
    EXPECT_EQ(e.requests().waiting(), velto::TransportRequest::none);
    EXPECT_EQ(Probe::internalPosition(e), 0.0);
    const velto::TransportMemory& transport = Probe::transport(e);
    EXPECT_FALSE(transport.localActive || transport.localPlay || transport.lastSync ||
                 transport.lastHostPlaying);

    EXPECT_TRUE(rig.block(512).empty());
    EXPECT_FALSE(rig.status().playing());
    EXPECT_FALSE(rig.status().localOverride());
    // A stopped host that reports its position is still followed, so sync is on although nothing
    // plays.
    EXPECT_TRUE(rig.status().dawSync());
    // Exactly zero, not merely quiet: a voice that survived the prepare would leave its decay in
    // this first block.
    for (int ch = 0; ch < rig.buffer.getNumChannels(); ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(rig.buffer.getSample(ch, i), 0.0f) << "channel " << ch << " sample " << i;

    e.requests().post(velto::TransportRequest::play);
    const auto restart = rig.block(512);
    ASSERT_FALSE(restart.empty());
    EXPECT_EQ(restart.front(), (velto_test::MidiNote{0, 48, 88, 1})); // step 0 of the initial melody
    // The status gives the position at which the block began, so it is still 0 after 512 samples
    // have been played.
    EXPECT_DOUBLE_EQ(rig.status().phrasePosition(), 0.0);
}
