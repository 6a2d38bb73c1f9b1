#pragma once

#include "model/melody.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace velto
{

// The phrase roll and the step lane paint and take the mouse in roll units, shared by painting
// and note editing: the design units of the window where the edit panel sits today, so the roll
// is drawn from the very numbers it always was and every antialiased edge stays where it was.
// Each of the two parts turns them into its own coordinates by one fixed offset, its top left
// corner in roll units, so it goes wherever the edit panel places it.
constexpr int rollLeft = 92;
constexpr int rollTop = 562;
constexpr int rollWidth = 1060;
constexpr int rollHeight = 230;
constexpr int rollBottom = rollTop + rollHeight; // 792, one past the last row of units

inline juce::Rectangle<int> rollRectangle()
{
    return {rollLeft, rollTop, rollWidth, rollHeight};
}

// The part that holds the roll also holds the note names to its left and the bar and beat
// numbers above it.
constexpr int noteNamesWidth = 68;
constexpr int columnLabelsHeight = 17;
constexpr int rollPartWidth = noteNamesWidth + rollWidth;
constexpr int rollPartHeight = columnLabelsHeight + rollHeight;
constexpr juce::Point<int> rollPartCorner{rollLeft - noteNamesWidth, rollTop - columnLabelsHeight};

// A position, in roll units, to the nearest unit: where a mouse event edits.
inline juce::Point<int> nearestUnit(juce::Point<float> p)
{
    return {juce::roundToInt(p.x), juce::roundToInt(p.y)};
}

// Painting: one column per live step, one row per selectable degree.
float columnWidth(const tavr::Melody& m);
float rowHeight(const tavr::Melody& m);
float columnX(const tavr::Melody& m, int step);

// Drawn length of a step's note as a fraction of its column, at most 1: the slide overlap or the
// step's gate, as playback lays it out, but without the same-pitch rule.
float noteFraction(const tavr::Melody& m, int step);

// The note block of live step i at its own degree.
juce::Rectangle<float> noteBlock(const tavr::Melody& m, int step);

// The blocks of a ratchet's hits at the step's own degree, side by side in its column, each as
// long as its hit (the last one with the slide); one block, the note block, without a ratchet.
struct HitBlocks
{
    std::array<juce::Rectangle<float>, tavr::maxRatchet> blocks{};
    int count = 0;

    const juce::Rectangle<float>* begin() const { return blocks.data(); }
    const juce::Rectangle<float>* end() const { return blocks.data() + count; }
};
HitBlocks hitBlocks(const tavr::Melody& m, int step);

// The rows of the voices a live step sounds above its own note, exactly the pitches playback
// sends for it; a rest has none, and voices above the roll's top row are left out.
struct VoiceRows
{
    std::array<int, 3> rows{};
    int count = 0;

    const int* begin() const { return rows.data(); }
    const int* end() const { return rows.data() + count; }
};
VoiceRows voiceRows(const tavr::Melody& m, int step);

// Step i's note block, of the same length, in another row.
juce::Rectangle<float> voiceBlock(const tavr::Melody& m, int step, int row);

// x of the play line for a position in beats; negative positions draw none (returns -1).
int playLineX(const tavr::Melody& m, double position);

// Note editing, on integer points in roll units: the roll covers x 92..1151 and y 562..791 inclusive.
bool insideRoll(juce::Point<int> p);
int stepAt(const tavr::Melody& m, int x);
int degreeAt(const tavr::Melody& m, int y);

// The step lane under the roll, in the roll's columns: one bar per live step.
constexpr int laneTop = 798;
constexpr int laneHeight = 44;
constexpr int laneBottom = laneTop + laneHeight; // 842, one past the last row of units
// The lane's part spans the roll's part, the note names' column included.
constexpr juce::Point<int> lanePartCorner{rollLeft - noteNamesWidth, laneTop};

// Height of a value's bar as a fraction of the lane: 0 at the field's lowest value, 1 at its
// highest (an octave's bar grows from the middle, 0.5, up or down).
float laneFraction(tavr::StepField f, int32_t value);

// Editing on integer points in roll units: the lane covers x 92..1151 and y 798..841 inclusive; its foot
// row is the field's lowest value, its top row the highest, and the rows between share the
// values between evenly.
bool insideLane(juce::Point<int> p);
int32_t laneValueAt(tavr::StepField f, int y);

} // namespace velto
