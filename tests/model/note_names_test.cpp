#include "model/note_names.h"
#include "model/tables.h"

#include <gtest/gtest.h>

namespace
{
tavr::Melody in(int key, const char* scale)
{
    tavr::Melody m;
    m.key = key;
    for (size_t i = 0; i < tavr::melodyScales.size(); ++i)
        if (juce::String(tavr::melodyScales[i].name) == scale)
            m.scale = static_cast<int>(i);
    EXPECT_EQ(juce::String(tavr::melodyScales[static_cast<size_t>(m.scale)].name), scale);
    return m;
}

// The names of the scale's notes, root first, as the roll lists them from the bottom.
juce::String scaleNotes(const tavr::Melody& m)
{
    const auto& scale = tavr::melodyScales[static_cast<size_t>(m.scale)];
    juce::StringArray names;
    for (int i = 0; i < scale.count; ++i)
        names.add(tavr::pitchClassName(m, m.key + scale.intervals[static_cast<size_t>(i)]));
    return names.joinIntoString(" ");
}
} // namespace

TEST(NoteNames, FollowTheKeyAndTheScalesSpelling)
{
    const struct
    {
        int key;
        const char* scale;
        const char* notes;
    } cases[] = {
        // Regression: C Phrygian dominant showed C#, G# and A#.
        {0, "Phrygian dominant", "C Db E F G Ab Bb"},
        {0, "Natural minor", "C D Eb F G Ab Bb"},
        {0, "Major / Ionian", "C D E F G A B"},
        {5, "Major / Ionian", "F G A Bb C D E"},
        {7, "Major / Ionian", "G A B C D E F#"},
        {2, "Harmonic minor", "D E F G A Bb C#"},
        {0, "Locrian", "C Db Eb F Gb Ab Bb"},
        // A black root takes the spelling with fewer accidentals, the sharp on a tie.
        {10, "Natural minor", "Bb C Db Eb F Gb Ab"},
        {1, "Natural minor", "C# D# E F# G# A B"},
        {8, "Major / Ionian", "Ab Bb C Db Eb F G"},
        {3, "Natural minor", "D# F F# G# A# B C#"}, // E# reads as F
        {6, "Major / Ionian", "F# G# A# B C# D# F"},
        {9, "Minor pentatonic", "A C D E G"},
        {5, "Minor pentatonic", "F Ab Bb C Eb"},
        {0, "Whole tone", "C D E F# G# A#"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.key) + " " + c.scale);
        EXPECT_EQ(scaleNotes(in(c.key, c.scale)), c.notes);
    }
}

TEST(NoteNames, CarryTheOctaveWithMiddleCAsC4)
{
    const tavr::Melody m = in(0, "Phrygian dominant");
    EXPECT_EQ(tavr::noteName(m, 60), "C4");
    EXPECT_EQ(tavr::noteName(m, 49), "Db3");
    EXPECT_EQ(tavr::noteName(m, 58), "Bb3");
    EXPECT_EQ(tavr::noteName(m, 36), "C2");
    EXPECT_EQ(tavr::noteName(m, 119), "B8");
    // Outside the scale the direction of its accidentals holds.
    EXPECT_EQ(tavr::noteName(m, 63), "Eb4");
    EXPECT_EQ(tavr::noteName(in(7, "Major / Ionian"), 63), "D#4");
}
