/*
 * Maps a melody onto roll units for painting, and turns mouse points back into steps, degrees and
 * lane values for editing. Painting derives its blocks from one column width and one row height,
 * so notes, ratchet hits and harmony voices line up. Finding a step or degree uses integer
 * arithmetic and expects a point that insideRoll has accepted. Results depend only on the
 * arguments, so a changed length or range shows at the next call.
 */
#include "editor/roll_geometry.h"

#include <algorithm>

namespace velto
{

float columnWidth(const tavr::Melody& m)
{
    return static_cast<float>(rollWidth) / static_cast<float>(m.length);
}

float rowHeight(const tavr::Melody& m)
{
    return static_cast<float>(rollHeight) / static_cast<float>(tavr::degreeCount(m));
}

float columnX(const tavr::Melody& m, int step)
{
    return static_cast<float>(rollLeft) + static_cast<float>(step) * columnWidth(m);
}

// Onsets are in beats and a column stands for a quarter beat, hence the factor 4. A gate of 50
// lasts 50 * 0.25 * 0.01 = 0.125 beats, which is 0.5 of a column, unless the next onset comes
// sooner. For the last step, stepOnset is asked for the onset at m.length, one past the final
// index.
float noteFraction(const tavr::Melody& m, int i)
{
    const double start = tavr::stepOnset(m, i);
    const double next = tavr::stepOnset(m, i + 1);
    const auto& step = m.steps[static_cast<size_t>(i)];
    // A slide needs a sounding step after it: the last step, or one before a rest, is drawn by its
    // gate instead.
    const bool slides = step.slide && i + 1 < m.length && !m.steps[static_cast<size_t>(i + 1)].rest;
    const double gate = tavr::playedValue(m, step, tavr::StepField::gate);
    const double end = slides ? next + 0.0125 : std::min(next, start + gate * 0.25 * 0.01);
    return static_cast<float>(std::min((end - start) * 4.0, 1.0));
}

namespace
{
// Step i's block of note length in the row of a degree.
juce::Rectangle<float> blockInRow(const tavr::Melody& m, int i, int degree)
{
    // Degree 0 is the bottom row. The insets leave gaps between neighbours, and the minimum of 2
    // by 3 units keeps very short notes and thin rows visible.
    const float w = columnWidth(m);
    const float h = rowHeight(m);
    const float x = columnX(m, i);
    const float top = static_cast<float>(rollBottom) - static_cast<float>(degree + 1) * h;
    return {x + 2.0f, top + 2.0f, std::max(noteFraction(m, i) * w - 3.0f, 2.0f), std::max(h - 4.0f, 3.0f)};
}
} // namespace

juce::Rectangle<float> noteBlock(const tavr::Melody& m, int i)
{
    return blockInRow(m, i, m.steps[static_cast<size_t>(i)].degree);
}

HitBlocks hitBlocks(const tavr::Melody& m, int i)
{
    HitBlocks out;
    const auto& step = m.steps[static_cast<size_t>(i)];
    const juce::Rectangle<float> block = noteBlock(m, i);
    if (step.ratchet <= 1)
    {
        out.blocks[0] = block;
        out.count = 1;
        return out;
    }
    // Hits divide the column evenly. With 16 steps a column is 66.25 units, so a ratchet of 2
    // starts its hits 33.125 apart, and a gate of 50 makes each about 13.6 wide after the gap of
    // 3.
    const float hit = columnWidth(m) / static_cast<float>(step.ratchet);
    const float gate = static_cast<float>(tavr::playedValue(m, step, tavr::StepField::gate)) * 0.01f;
    const bool slides = step.slide && i + 1 < m.length && !m.steps[static_cast<size_t>(i + 1)].rest;
    for (int j = 0; j < step.ratchet; ++j)
    {
        const float length = j == step.ratchet - 1 && slides ? hit : hit * gate;
        out.blocks[static_cast<size_t>(out.count++)] = {block.getX() + static_cast<float>(j) * hit,
                                                        block.getY(), std::max(length - 3.0f, 2.0f),
                                                        block.getHeight()};
    }
    return out;
}

VoiceRows voiceRows(const tavr::Melody& m, int i)
{
    VoiceRows out;
    const auto& step = m.steps[static_cast<size_t>(i)];
    if (step.rest)
        return out;
    const int own = step.degree;
    const int degrees = tavr::degreeCount(m);
    const tavr::Voices voices = tavr::harmonyVoices(m, own);
    for (int v = 1; v < voices.count; ++v)
    {
        const int pitch = voices.pitches[static_cast<size_t>(v)];
        // A voice the octave shift moves past MIDI's top note does not sound.
        if (pitch + 12 * step.octave > 127)
            continue;
        // Every voice is a pitch of the scale at or above the note's own degree ("Octaves" one
        // scale octave up), so its row is the first degree at or above it with that pitch.
        int row = own + 1;
        // This search relies on pitch rising with the degree. The equality test below then drops a
        // pitch that has no row, and the count test keeps within the three slots of the array.
        while (row < degrees && tavr::degreePitch(m, row) < pitch)
            ++row;
        if (row < degrees && tavr::degreePitch(m, row) == pitch && out.count < 3)
            out.rows[static_cast<size_t>(out.count++)] = row;
    }
    return out;
}

juce::Rectangle<float> voiceBlock(const tavr::Melody& m, int i, int row)
{
    return blockInRow(m, i, row);
}

int playLineX(const tavr::Melody& m, double position)
{
    if (position < 0.0)
        return -1;
    // The phrase lasts length / 4 beats: with 16 steps, beat 2 falls at 92 + 1060 * 2 / 4 = 622.
    // The fraction is cut off, giving a whole unit that callers can compare.
    return static_cast<int>(rollLeft + rollWidth * position / (m.length * 0.25));
}

bool insideRoll(juce::Point<int> p)
{
    return p.x >= rollLeft && p.x <= rollLeft + rollWidth - 1 && p.y >= rollTop &&
           p.y <= rollTop + rollHeight - 1;
}

int stepAt(const tavr::Melody& m, int x)
{
    // Multiplying before dividing keeps the integer result exact: with 16 steps, x 158 gives 66 *
    // 16 / 1060 = 0 and x 159 gives step 1.
    return std::min(((x - rollLeft) * m.length) / rollWidth, m.length - 1);
}

int degreeAt(const tavr::Melody& m, int y)
{
    const int degrees = tavr::degreeCount(m);
    // Counts upwards from the bottom row of units, so y 791 is degree 0.
    return std::min(((rollBottom - 1 - y) * degrees) / rollHeight, degrees - 1);
}

float laneFraction(tavr::StepField f, int32_t value)
{
    const auto& field = tavr::info(f);
    const int32_t v = std::clamp(value, field.low, field.high);
    return static_cast<float>(v - field.low) / static_cast<float>(field.high - field.low);
}

bool insideLane(juce::Point<int> p)
{
    return p.x >= rollLeft && p.x <= rollLeft + rollWidth - 1 && p.y >= laneTop && p.y <= laneBottom - 1;
}

int32_t laneValueAt(tavr::StepField f, int y)
{
    const auto& field = tavr::info(f);
    // The foot row is the lowest value and the top row the highest, as the bars are drawn.
    const int rows = laneHeight - 1;
    const int from = std::clamp(laneBottom - 1 - y, 0, rows);
    // Adding half the divisor rounds to the nearest value. Only the offset from low is divided,
    // and it is never negative, so fields with negative values round the same way. For a field
    // from -1 to 1, 10 units up still gives -1 and 11 gives 0.
    return field.low + (from * (field.high - field.low) + rows / 2) / rows;
}

} // namespace velto
