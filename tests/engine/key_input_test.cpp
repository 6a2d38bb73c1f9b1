#include "engine/key_input.h"
#include "support/engine_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

using velto_test::EngineRig;
using velto_test::MidiNote;
using Notes = std::vector<MidiNote>;

namespace
{
// 16 steps climbing C natural minor from C3 (note 48), no rests, gate 65: a step every 6000
// samples at 120 BPM and 48 kHz, each note 3900 samples long.
tavr::Melody climbingSixteen()
{
    tavr::Melody m;
    m.length = 16;
    for (int i = 0; i < 16; ++i)
        m.steps[static_cast<size_t>(i)].degree = i % 7;
    return m;
}

// A host rolling from beat 0 at 120 BPM in 512-sample blocks; `input` for each block by number.
Notes roll(EngineRig& rig, int blocks, const std::function<void(int block, juce::MidiBuffer&)>& input = {})
{
    rig.head.isPlaying = true;
    rig.head.bpm = 120.0;
    Notes all;
    for (int b = 0; b < blocks; ++b)
    {
        rig.head.ppq = b * 512 * 2.0 / 48000.0;
        if (input)
            input(b, rig.input);
        const auto notes = rig.block(512, b * 512);
        all.insert(all.end(), notes.begin(), notes.end());
    }
    return all;
}

Notes onsOnly(const Notes& notes)
{
    Notes ons;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(ons),
                 [](const MidiNote& n) { return n.velocity > 0; });
    return ons;
}
} // namespace

TEST(KeyInput, APlayedKeyFoldsIntoMinusSixToFiveSemitonesFromTheRoot)
{
    const int root = 48; // C3
    const std::pair<int, int> cases[] = {
        {48, 0},  {60, 0},  {36, 0},  {69, -3}, {57, -3}, {53, 5},
        {54, -6}, {55, -5}, {47, -1}, {51, 3},  {0, 0},   {127, -5},
    };
    for (const auto& [played, transposition] : cases)
        EXPECT_EQ(velto::KeyInput::fold(played, root), transposition) << played;
}

TEST(KeyInput, ANoteOnOfAIntoACPhrasePlaysTheNextNotesThreeLowerOnlyFromItsSampleOn)
{
    EngineRig rig;
    ASSERT_TRUE(rig.engine.melodies().offer(climbingSixteen()));
    rig.set("transpose", 1.0f);
    // A4 at sample 6500 (block 12, sample 356), after step 1 started at 6000 and while it sounds.
    const Notes notes = roll(rig, 40,
                             [](int b, juce::MidiBuffer& in)
                             {
                                 if (b == 12)
                                     in.addEvent(juce::MidiMessage::noteOn(3, 69, 0.8f), 356);
                                 if (b == 20)
                                     in.addEvent(juce::MidiMessage::noteOff(3, 69), 10); // changes nothing
                             });
    const Notes expected{
        {0, 48, 88, 1},     {3900, 48, 0, 1}, // step 0 as written
        {6000, 50, 88, 1},  {9900, 50, 0, 1}, // step 1 sounded before the key: ends as it began
        {12000, 48, 88, 1}, {15900, 48, 0, 1}, {18000, 50, 88, 1}, // steps 2 and 3 (D#, F) 3 lower
    };
    ASSERT_GE(notes.size(), expected.size());
    EXPECT_EQ(Notes(notes.begin(), notes.begin() + 7), expected);
    EXPECT_EQ(rig.engine.status().transposition(), -3);
}

TEST(KeyInput, WithOffInputNotesChangeNothingAndSwitchingOffReturnsToZeroAtOnce)
{
    const auto playedKey = [](int b, juce::MidiBuffer& in)
    {
        if (b == 1)
            in.addEvent(juce::MidiMessage::noteOn(1, 52, 0.5f), 0); // E: +4
    };
    EngineRig plain;
    ASSERT_TRUE(plain.engine.melodies().offer(climbingSixteen()));
    const Notes untransposed = roll(plain, 40);

    EngineRig off;
    ASSERT_TRUE(off.engine.melodies().offer(climbingSixteen()));
    EXPECT_EQ(roll(off, 40, playedKey), untransposed);
    EXPECT_EQ(off.engine.status().transposition(), 0);

    EngineRig on;
    ASSERT_TRUE(on.engine.melodies().offer(climbingSixteen()));
    on.set("transpose", 1.0f);
    const Notes first = onsOnly(roll(on, 20, playedKey));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[1].note, onsOnly(untransposed)[1].note + 4);
    on.set("transpose", 0.0f);
    roll(on, 1);
    EXPECT_EQ(on.engine.status().transposition(), 0);
}

TEST(KeyInput, InputNotesNeverReachTheOutputAndEveryOtherEventPassesInOrder)
{
    EngineRig rig;
    rig.set("transpose", 1.0f);
    // Stopped host: the phrase sends nothing, so the output is exactly what passes through.
    const uint8_t sysex[] = {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7};
    const uint8_t pressure[] = {0xd2, 0x40};
    rig.input.addEvent(juce::MidiMessage::noteOn(1, 62, 1.0f), 0); // D: +2
    rig.input.addEvent(juce::MidiMessage::controllerEvent(1, 74, 12), 0);
    rig.input.addEvent(juce::MidiMessage::noteOn(5, 61, static_cast<juce::uint8>(0)),
                       3); // an off by velocity 0
    rig.input.addEvent(juce::MidiMessage::pitchWheel(16, 9000), 3);
    rig.input.addEvent(sysex, sizeof(sysex), 200);
    rig.input.addEvent(juce::MidiMessage::noteOff(2, 60), 300);
    rig.input.addEvent(pressure, sizeof(pressure), 511); // the block's last sample
    rig.input.addEvent(juce::MidiMessage::controllerEvent(3, 1, 99), 511);
    rig.block(512);

    std::vector<std::pair<int, std::vector<uint8_t>>> out;
    for (const auto m : rig.midi)
        out.emplace_back(m.samplePosition, std::vector<uint8_t>(m.data, m.data + m.numBytes));
    const std::vector<std::pair<int, std::vector<uint8_t>>> expected{
        {0, {0xb0, 74, 12}}, {3, {0xef, 0x28, 0x46}}, {200, {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7}},
        {511, {0xd2, 0x40}}, {511, {0xb2, 1, 99}},
    };
    EXPECT_EQ(out, expected);
    // The note-on set the transposition; the velocity-0 one did not.
    EXPECT_EQ(rig.engine.status().transposition(), 2);
}
