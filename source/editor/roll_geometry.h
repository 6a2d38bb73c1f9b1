#pragma once

#include "model/melody.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace velto
{

// The phrase roll in design units, shared by painting and note editing.
constexpr int rollLeft = 92;
constexpr int rollTop = 562;
constexpr int rollWidth = 1060;
constexpr int rollHeight = 230;
constexpr int rollBottom = rollTop + rollHeight; // 792, one past the last row of units

inline juce::Rectangle<int> rollRectangle()
{
    return {rollLeft, rollTop, rollWidth, rollHeight};
}

// Painting: one column per live step, one row per selectable degree.
float columnWidth(const tavr::Melody& m);
float rowHeight(const tavr::Melody& m);
float columnX(const tavr::Melody& m, int step);

// Drawn length of a step's note as a fraction of its column, at most 1: the slide overlap or the
// gate, as playback lays it out, but without the same-pitch rule.
float noteFraction(const tavr::Melody& m, int step);

// The note block of live step i at its own degree.
juce::Rectangle<float> noteBlock(const tavr::Melody& m, int step);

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

// Note editing, on integer design points: the roll covers x 92..1151 and y 562..791 inclusive.
bool insideRoll(juce::Point<int> p);
int stepAt(const tavr::Melody& m, int x);
int degreeAt(const tavr::Melody& m, int y);

} // namespace velto
