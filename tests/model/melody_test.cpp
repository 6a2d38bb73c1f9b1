/*
 * Checks how a Melody becomes sound: a scale degree gives a pitch, a degree gives a chord of
 * voices, and a step gives timed notes. It also checks the limits set by isValid and the table
 * that describes the settings. Expected values start from a default Melody with a few fields
 * changed, so the defaults are tested along with the rules: octave 1 of natural minor, range 2,
 * gate 65, no swing. Times are in units where an unswung step lasts 0.25.
 */
#include "model/melody.h"
#include "model/tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tavr::Melody;

namespace
{
// Only the first count entries of pitches are voices. Copying just those keeps unused slots out of
// the comparison with a plain vector.
std::vector<int> pitchesOf(const tavr::Voices& v)
{
    return {v.pitches.begin(), v.pitches.begin() + v.count};
}
} // namespace

TEST(MelodyPitch, WorkedExamples)
{
    Melody m;
    m.key = 0;
    m.octave = 1;
    m.scale = 9; // Phrygian dominant
    // Octave 1 with key 0 starts at 48. In a seven-note scale degree 9 is degree 2 one octave up,
    // and degree 2 of this scale lies 4 semitones over the root: 48 + 12 + 4 = 64.
    EXPECT_EQ(tavr::degreePitch(m, 9), 64);

    m.key = 2;
    m.octave = 0;
    m.scale = 0;
    // Octave 0 starts at 36 and key 2 lifts that to 38. Degree 7 is the root again, one octave up:
    // 38 + 12 = 50.
    EXPECT_EQ(tavr::degreePitch(m, 7), 50);
}

TEST(MelodyPitch, HarmonyVoices)
{
    Melody m; // key 0, octave 1, natural minor
    m.harmony = 1;
    EXPECT_EQ(pitchesOf(tavr::harmonyVoices(m, 0)), (std::vector<int>{48, 60}));
    // Harmony 5 stacks degrees d, d+2, d+4 and d+6, here 0, 3, 7 and 10 semitones over 48. The
    // voices follow the scale, so the distances can differ from one degree to another.
    m.harmony = 5;
    EXPECT_EQ(pitchesOf(tavr::harmonyVoices(m, 0)), (std::vector<int>{48, 51, 55, 58}));
    m.harmony = 3; // d+4 from degree 5 crosses into the next octave of the scale: degree 9
    // Degree 5 gives 48 + 8 = 56. Degree 9 gives 48 + 12 + 3 = 63; without the carry into the next
    // octave it would land at 51, below the first voice.
    EXPECT_EQ(pitchesOf(tavr::harmonyVoices(m, 5)), (std::vector<int>{56, 63}));
    m.harmony = 6;
    // Degrees d, d+1 and d+4; harmony 7 below takes d, d+3 and d+4.
    EXPECT_EQ(pitchesOf(tavr::harmonyVoices(m, 0)), (std::vector<int>{48, 50, 55}));
    m.harmony = 7;
    EXPECT_EQ(pitchesOf(tavr::harmonyVoices(m, 0)), (std::vector<int>{48, 53, 55}));
}

TEST(MelodyPitch, ExtremesOfAValidMelody)
{
    Melody low;
    low.octave = 0;
    // Key, octave and degree are each at their lower limit.
    EXPECT_EQ(tavr::degreePitch(low, 0), 36);

    Melody high;
    high.key = 11;
    high.octave = 2;
    high.scale = 10;
    high.range = 3;
    high.harmony = 5;
    // Five notes times range 3 make 14 the top degree. The fourth voice is at d+6 = 20, exactly
    // four octaves over the root: 60 + 11 + 48 = 119, within MIDI's limit of 127.
    EXPECT_EQ(tavr::harmonyVoices(high, 14).pitches[3], 119);
}

TEST(MelodyValidity, DefaultIsValid)
{
    // The boundary cases below start from this melody, so if it were refused, their refusals would
    // prove nothing.
    EXPECT_TRUE(tavr::isValid(Melody{}));
}

namespace
{
struct BoundaryCase
{
    const char* what;
    // Changes a melody that is valid until then, so the verdict follows from this change alone.
    std::function<void(Melody&)> change;
    bool valid;
};
// The highest degree is not a fixed number: it is the note count of the scale times the range,
// less one, so 7 x 2 - 1 = 13 for a default melody. Steps past the phrase length are held to the
// same limit, although they do not sound.
const std::vector<BoundaryCase> boundaries{
    {"key 11", [](Melody& m) { m.key = 11; }, true},
    {"key 12", [](Melody& m) { m.key = 12; }, false},
    {"key -1", [](Melody& m) { m.key = -1; }, false},
    {"octave 2", [](Melody& m) { m.octave = 2; }, true},
    {"octave 3", [](Melody& m) { m.octave = 3; }, false},
    {"scale 11", [](Melody& m) { m.scale = 11; }, true},
    {"scale 12", [](Melody& m) { m.scale = 12; }, false},
    {"harmony 7", [](Melody& m) { m.harmony = 7; }, true},
    {"harmony 8", [](Melody& m) { m.harmony = 8; }, false},
    {"progression 4", [](Melody& m) { m.progression = 4; }, true},
    {"progression 5", [](Melody& m) { m.progression = 5; }, false},
    {"length 16", [](Melody& m) { m.length = 16; }, true},
    {"length 64", [](Melody& m) { m.length = 64; }, true},
    {"length 48", [](Melody& m) { m.length = 48; }, true},
    {"length 1", [](Melody& m) { m.length = 1; }, true},
    {"length 13", [](Melody& m) { m.length = 13; }, true},
    {"length 0", [](Melody& m) { m.length = 0; }, false},
    {"length 65", [](Melody& m) { m.length = 65; }, false},
    {"length -16", [](Melody& m) { m.length = -16; }, false},
    {"contour 3", [](Melody& m) { m.contour = 3; }, true},
    {"contour 4", [](Melody& m) { m.contour = 4; }, false},
    {"range 1", [](Melody& m) { m.range = 1; }, true},
    {"range 3", [](Melody& m) { m.range = 3; }, true},
    {"range 0", [](Melody& m) { m.range = 0; }, false},
    {"range 4", [](Melody& m) { m.range = 4; }, false},
    {"density 10", [](Melody& m) { m.density = 10; }, true},
    {"density 9", [](Melody& m) { m.density = 9; }, false},
    {"density 101", [](Melody& m) { m.density = 101; }, false},
    {"accents 100", [](Melody& m) { m.accents = 100; }, true},
    {"accents 101", [](Melody& m) { m.accents = 101; }, false},
    {"accents -1", [](Melody& m) { m.accents = -1; }, false},
    {"slides 0", [](Melody& m) { m.slides = 0; }, true},
    {"slides 101", [](Melody& m) { m.slides = 101; }, false},
    {"gate 10", [](Melody& m) { m.gate = 10; }, true},
    {"gate 95", [](Melody& m) { m.gate = 95; }, true},
    {"gate 9", [](Melody& m) { m.gate = 9; }, false},
    {"gate 96", [](Melody& m) { m.gate = 96; }, false},
    {"swing 60", [](Melody& m) { m.swing = 60; }, true},
    {"swing 61", [](Melody& m) { m.swing = 61; }, false},
    {"tempo 40", [](Melody& m) { m.tempo = 40; }, true},
    {"tempo 240", [](Melody& m) { m.tempo = 240; }, true},
    {"tempo 39", [](Melody& m) { m.tempo = 39; }, false},
    {"tempo 241", [](Melody& m) { m.tempo = 241; }, false},
    {"seed 0", [](Melody& m) { m.seed = 0; }, false},
    {"seed max", [](Melody& m) { m.seed = 4294967295u; }, true},
    {"live degree top", [](Melody& m) { m.steps[0].degree = 13; }, true},
    {"live degree past top", [](Melody& m) { m.steps[0].degree = 14; }, false},
    {"dormant degree -1", [](Melody& m) { m.steps[40].degree = -1; }, false},
    {"dormant degree range x count", [](Melody& m) { m.steps[63].degree = 14; }, false},
    {"pentatonic range 3 top",
     [](Melody& m)
     {
         m.scale = 10;
         m.range = 3;
         // 5 notes x range 3 give 15 degrees, 0 to 14.
         m.steps[5].degree = 14;
     },
     true},
    {"pentatonic range 3 past",
     [](Melody& m)
     {
         m.scale = 10;
         m.range = 3;
         m.steps[5].degree = 15;
     },
     false},
    {"whole tone range 1 top",
     [](Melody& m)
     {
         m.scale = 11;
         m.range = 1;
         // 6 notes x range 1 give degrees 0 to 5. The default scale and range would accept both 5
         // and 6, so this pair shows that the limit follows the two settings.
         m.steps[5].degree = 5;
     },
     true},
    {"whole tone range 1 past",
     [](Melody& m)
     {
         m.scale = 11;
         m.range = 1;
         m.steps[5].degree = 6;
     },
     false},
    {"flags are free", [](Melody& m) { m.steps[63].rest = m.steps[63].slide = m.steps[63].locked = true; },
     true},
};
} // namespace

TEST(MelodyValidity, EveryBoundary)
{
    for (const auto& c : boundaries)
    {
        // A fresh melody per case keeps one change from leaking into the next. EXPECT lets the
        // loop go on, so one wrong limit does not hide others.
        Melody m;
        c.change(m);
        EXPECT_EQ(tavr::isValid(m), c.valid) << c.what;
    }
}

// Common start for the timing tests: with 16 steps, step 15 is the last live one and the phrase
// ends at 4.0. At the default gate a plain note lasts 0.25 x 0.65 = 0.1625. GoogleTest builds a
// new fixture for each test, so changes to m stay in their own test.
class StepLayout : public ::testing::Test
{
  protected:
    Melody m;
    void SetUp() override { m.length = 16; }
};

TEST_F(StepLayout, SwingAndGate)
{
    m.swing = 40;
    m.gate = 65;
    const auto step0 = tavr::stepNotes(m, 0);
    ASSERT_EQ(step0.count, 1);
    EXPECT_DOUBLE_EQ(step0.notes[0].start, 0.0);
    // The gate is a share of the plain step length, 0.25 x 0.65, and not of the 0.35 up to the
    // swung next onset.
    EXPECT_DOUBLE_EQ(step0.notes[0].end, 0.1625);
    EXPECT_EQ(step0.notes[0].velocity, 88);
    // the gate would end at 0.5125, past the next onset
    const auto step1 = tavr::stepNotes(m, 1);
    // Swing 40 delays an odd step by 40 percent of a step: 0.25 + 0.1.
    EXPECT_DOUBLE_EQ(step1.notes[0].start, 0.35);
    EXPECT_DOUBLE_EQ(step1.notes[0].end, 0.5);
}

// The last step of an odd length is an even, unswung step, and the phrase ends on the grid at
// length x 0.25 whatever the swing: what the last step fills and ratchets runs up to there.
TEST_F(StepLayout, AnOddLengthEndsOnItsGridWhateverTheSwing)
{
    m.swing = 60;
    m.gate = 95;
    for (const int length : {1, 13, 63})
    {
        SCOPED_TRACE(length);
        m.length = length;
        // The phrase end is asked for as the onset one past the last step. For an odd length that
        // index is odd too, and swung like a step it would give 3.4 at length 13 instead of 3.25.
        EXPECT_DOUBLE_EQ(tavr::stepOnset(m, length), 0.25 * length);
        m.steps[static_cast<size_t>(length - 1)].ratchet = 2;
        const auto last = tavr::stepNotes(m, length - 1);
        ASSERT_EQ(last.count, 2);
        const double start = 0.25 * (length - 1);
        EXPECT_DOUBLE_EQ(last.notes[0].start, start);
        // Ratchet 2 splits the 0.25 up to the phrase end into two slots of 0.125, and the gate
        // applies to each slot separately.
        EXPECT_DOUBLE_EQ(last.notes[1].start, start + 0.125);
        EXPECT_DOUBLE_EQ(last.notes[1].end, start + 0.125 + 0.125 * 0.95);
        m.steps[static_cast<size_t>(length - 1)].ratchet = 1;
        EXPECT_DOUBLE_EQ(tavr::stepNotes(m, length - 1).notes[0].end, start + 0.2375);
    }
    // Inside the phrase the odd steps swing as ever: step 11 of 13 starts late and ends at step 12.
    m.length = 13;
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 11).notes[0].start, 2.9);
    // The onset is 2.75 + 0.15 = 2.9 and the gate would reach 3.1375, so the next onset cuts it.
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 11).notes[0].end, 3.0);
    // An even length ends where it always did.
    m.length = 16;
    EXPECT_DOUBLE_EQ(tavr::stepOnset(m, 15), 3.9);
    EXPECT_DOUBLE_EQ(tavr::stepOnset(m, 16), 4.0);
}

TEST_F(StepLayout, RestAndAccent)
{
    m.steps[2].rest = true;
    m.steps[3].accent = true;
    // A rest gives an empty result, so count has to be checked before notes[0] is used.
    EXPECT_EQ(tavr::stepNotes(m, 2).count, 0);
    EXPECT_EQ(tavr::stepNotes(m, 3).notes[0].velocity, 118);
}

TEST_F(StepLayout, SlideIntoAnotherPitchOverlaps)
{
    m.steps[0].slide = true;
    m.steps[1].degree = 2;
    // A slide replaces the gate end 0.1625 with the next onset plus a small overlap: 0.25 +
    // 0.0125.
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 0).notes[0].end, 0.2625);
}

TEST_F(StepLayout, LastLiveStepAndStepBeforeRestNeverSlide)
{
    m.steps[15].slide = true;
    m.steps[15].degree = 1;
    m.steps[16].degree = 3; // dormant: must not count as a following note
    // Step 15 also differs in pitch from step 0, so this shows that a slide does not wrap round to
    // the start of the phrase.
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 15).notes[0].end, 3.75 + 0.1625);

    m.steps[4].slide = true;
    m.steps[5].rest = true;
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 4).notes[0].end, 1.0 + 0.1625);
}

TEST_F(StepLayout, SlideIntoSamePitchEndsAtNextOnset)
{
    m.harmony = 1; // Octaves
    m.steps[3].slide = true;
    const auto same = tavr::stepNotes(m, 3);
    ASSERT_EQ(same.count, 2);
    // Step 4 repeats both pitches. With an overlap, the late note-off would fall on the pitch that
    // has just been struck again, so the slide fills the step only up to the onset at 4 x 0.25 =
    // 1.0.
    EXPECT_DOUBLE_EQ(same.notes[0].end, 1.0);
    EXPECT_DOUBLE_EQ(same.notes[1].end, 1.0);

    m.steps[4].degree = 1;
    const auto other = tavr::stepNotes(m, 3);
    // Degree 1 moves the voices from 48 and 60 to 50 and 62. No pitch is shared any more, so both
    // may overlap.
    EXPECT_DOUBLE_EQ(other.notes[0].end, 1.0125);
    EXPECT_DOUBLE_EQ(other.notes[1].end, 1.0125);
}

TEST_F(StepLayout, OctavesSlideIntoUpperOctaveOnlyCutsTheSharedPitch)
{
    m.harmony = 1;
    m.steps[3].slide = true;
    m.steps[4].degree = 7; // one octave up: its lower voice equals step 3's upper voice
    const auto notes = tavr::stepNotes(m, 3);
    // Step 3 plays 48 and 60, step 4 plays 60 and 72. A voice is checked against all pitches of
    // the next step, not just the voice in the same place: 48 may overlap, 60 may not.
    EXPECT_DOUBLE_EQ(notes.notes[0].end, 1.0125);
    EXPECT_DOUBLE_EQ(notes.notes[1].end, 1.0);
}

TEST_F(StepLayout, SameGateWithoutSlideForRepeatedPitch)
{
    m.gate = 95;
    m.swing = 60; // step 1 starts at 0.4: the gate end 0.2375 stays
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 0).notes[0].end, 0.2375);
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 1).notes[0].start, 0.4);
    EXPECT_DOUBLE_EQ(tavr::stepNotes(m, 1).notes[0].end, 0.5); // next onset cuts gate end 0.6375
}

TEST(Settings, EachSettingIsDescribedOnceAndConsistently)
{
    const tavr::Melody fresh;
    int labelled = 0;
    for (const auto& s : tavr::settingTable)
    {
        SCOPED_TRACE(s.name);
        // A default changed in the table but not in Melody, or the other way round, fails here.
        EXPECT_EQ(tavr::valueOf(fresh, s.id), s.defaultValue);
        EXPECT_TRUE(tavr::accepts(s.id, s.defaultValue));
        // Indices run from 0 at the lowest value to valueCount - 1 at the highest, and indexOf
        // must undo valueAt for each of them.
        EXPECT_EQ(tavr::valueAt(s.id, 0), s.low);
        EXPECT_EQ(tavr::valueAt(s.id, tavr::valueCount(s.id) - 1), s.high);
        for (int k = 0; k < tavr::valueCount(s.id); ++k)
            EXPECT_EQ(tavr::indexOf(s.id, tavr::valueAt(s.id, k)), k);
        EXPECT_FALSE(tavr::accepts(s.id, s.low - 1));
        EXPECT_FALSE(tavr::accepts(s.id, s.high + 1));
        const auto names = tavr::labels(s.id);
        if (names.count > 0)
        {
            ++labelled;
            // Every value has its label, unless the labels list the values they name.
            if (s.labelled == nullptr)
                EXPECT_EQ(names.count, tavr::valueCount(s.id));
            else
                EXPECT_EQ(names.count, s.labelledCount);
            for (int k = 0; k < names.count; ++k)
            {
                // Here k counts labels, not values. Where labels cover only some values, k is not
                // the index that valueAt takes, so labelledValue and labelIndex form a pair of
                // their own.
                EXPECT_TRUE(tavr::accepts(s.id, tavr::labelledValue(s.id, k)));
                EXPECT_EQ(tavr::labelIndex(s.id, tavr::labelledValue(s.id, k)), k);
            }
        }
    }
    // The loop passes over a setting without labels, so this tally is what notices one that has
    // lost them.
    EXPECT_EQ(labelled, 9); // the eight boxes of the window and the controller; the other six are numbers
    // The phrase length takes every step count; its labels name the bars.
    EXPECT_TRUE(tavr::accepts(tavr::Setting::length, 13));
    // -1 marks a value that is accepted but has no label; test for it before using the result as
    // an array index.
    EXPECT_EQ(tavr::labelIndex(tavr::Setting::length, 13), -1);
    EXPECT_EQ(tavr::labelIndex(tavr::Setting::length, 64), 2);
    EXPECT_STREQ(tavr::labels(tavr::Setting::length).names[2], "4 bars / 64 steps");
    EXPECT_STREQ(tavr::labels(tavr::Setting::scale).names[9], "Phrygian dominant");
}
