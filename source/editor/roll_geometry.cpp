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

float noteFraction(const tavr::Melody& m, int i)
{
    const double start = tavr::stepOnset(m, i);
    const double next = tavr::stepOnset(m, i + 1);
    const auto& step = m.steps[static_cast<size_t>(i)];
    const bool slides = step.slide && i + 1 < m.length && !m.steps[static_cast<size_t>(i + 1)].rest;
    const double end = slides ? next + 0.0125 : std::min(next, start + m.gate * 0.25 * 0.01);
    return static_cast<float>(std::min((end - start) * 4.0, 1.0));
}

namespace
{
// Step i's block of note length in the row of a degree.
juce::Rectangle<float> blockInRow(const tavr::Melody& m, int i, int degree)
{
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

VoiceRows voiceRows(const tavr::Melody& m, int i)
{
    VoiceRows out;
    const int own = m.steps[static_cast<size_t>(i)].degree;
    const int degrees = tavr::degreeCount(m);
    for (const tavr::NoteSpan& note : tavr::stepNotes(m, i))
    {
        // Every voice is a pitch of the scale at or above the note's own degree ("Octaves" one
        // scale octave up), so its row is the first degree at or above it with that pitch.
        int row = own + 1;
        while (row < degrees && tavr::degreePitch(m, row) < note.pitch)
            ++row;
        if (row < degrees && tavr::degreePitch(m, row) == note.pitch && out.count < 3)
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
    return static_cast<int>(rollLeft + rollWidth * position / (m.length * 0.25));
}

bool insideRoll(juce::Point<int> p)
{
    return p.x >= rollLeft && p.x <= rollLeft + rollWidth - 1 && p.y >= rollTop &&
           p.y <= rollTop + rollHeight - 1;
}

int stepAt(const tavr::Melody& m, int x)
{
    return std::min(((x - rollLeft) * m.length) / rollWidth, m.length - 1);
}

int degreeAt(const tavr::Melody& m, int y)
{
    const int degrees = tavr::degreeCount(m);
    return std::min(((rollBottom - 1 - y) * degrees) / rollHeight, degrees - 1);
}

} // namespace velto
