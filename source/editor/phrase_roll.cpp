#include "editor/phrase_roll.h"

#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "model/note_names.h"
#include "model/tables.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto
{
namespace
{
void text(juce::Graphics& g, const juce::String& s, juce::Colour c, float height, juce::Rectangle<int> r,
          juce::Justification j)
{
    g.setColour(c);
    g.setFont(height);
    g.drawText(s, r, j, true);
}

// Pitch rows with their note names: these depend only on the key, register, scale and range.
void paintRows(juce::Graphics& g, const tavr::Melody& m)
{
    const int count = tavr::melodyScales[static_cast<size_t>(m.scale)].count;
    const int degrees = tavr::degreeCount(m);
    const float h = rowHeight(m);
    const auto bottom = static_cast<float>(rollBottom);

    for (int r = 0; r < degrees; ++r)
    {
        const float y = bottom - static_cast<float>(r + 1) * h;
        g.setColour(r % count == 0 ? panel.brighter(0.15f) : panel);
        g.fillRect(
            juce::Rectangle<float>(static_cast<float>(rollLeft), y, static_cast<float>(rollWidth), h - 1.0f));
        const auto name = tavr::noteName(m, tavr::degreePitch(m, r));
        text(g, name, scaleText, juce::jmin(h - 1.0f, 12.0f),
             {rollPartCorner.x, static_cast<int>(y), noteNamesWidth - 22, static_cast<int>(h)},
             juce::Justification::centredRight);
    }
}

void paintColumnLabel(juce::Graphics& g, const tavr::Melody& m, int i)
{
    if (i % 4 != 0)
        return;
    const bool bar = i % 16 == 0;
    text(g, bar ? "BAR " + juce::String(i / 16 + 1) : juce::String((i / 4) % 4 + 1), ink, 12.0f,
         {static_cast<int>(columnX(m, i)), rollPartCorner.y, bar ? 66 : 30, columnLabelsHeight - 1},
         juce::Justification::centredLeft);
}

// The harmony voices of a sounding step, fainter than its note, each in its own row; the note
// itself is drawn over them and is what editing answers to.
void paintVoices(juce::Graphics& g, const tavr::Melody& m, int i, juce::Colour note)
{
    constexpr float voiceAlpha = 0.4f;
    g.setColour(note.withAlpha(voiceAlpha));
    for (const int row : voiceRows(m, i))
        g.fillRoundedRectangle(voiceBlock(m, i, row), 2.0f);
}

// One step's column line, selection, note block, lock outline and slide line.
void paintStep(juce::Graphics& g, const tavr::Melody& m, int i, int selectedStep)
{
    const auto& step = m.steps[static_cast<size_t>(i)];
    const float w = columnWidth(m);
    const float h = rowHeight(m);
    const float x = columnX(m, i);
    const auto bottom = static_cast<float>(rollBottom);
    const auto top = static_cast<float>(rollTop);
    const float noteTop = bottom - static_cast<float>(step.degree + 1) * h;

    g.setColour(i % 16 == 0 ? barLine : i % 4 == 0 ? beatLine : bg);
    g.drawVerticalLine(static_cast<int>(x), top, bottom);

    if (i == selectedStep)
    {
        g.setColour(accent.withAlpha(0.08f));
        g.fillRect(juce::Rectangle<float>(x, top, w, static_cast<float>(rollHeight)));
    }

    const auto block = noteBlock(m, i);
    if (step.rest)
    {
        g.setColour(restColour);
        g.drawRoundedRectangle(block, 2.0f, 1.0f);
    }
    else
    {
        const juce::Colour note = step.accent ? accentedNote : accent;
        paintVoices(g, m, i, note);
        g.setColour(note);
        // A ratchet's hits side by side in the column.
        for (const auto& hit : hitBlocks(m, i))
            g.fillRoundedRectangle(hit, 2.0f);
    }

    if (step.locked)
    {
        g.setColour(lockAndSlide);
        g.drawRect(block, 1.0f);
    }
    if (step.slide)
    {
        g.setColour(lockAndSlide);
        g.drawLine(x + 3.0f, noteTop + h - 3.0f, x + w - 2.0f, noteTop + 2.0f, 1.0f);
    }
}

void drawNote(tavr::Melody& m, int step, int y)
{
    auto& s = m.steps[static_cast<size_t>(step)];
    s.rest = false;
    s.degree = degreeAt(m, y);
}
} // namespace

PhraseRoll::PhraseRoll(EditingSession& editing, StepSelection& selected)
    : session(editing), selection(selected)
{
    setInterceptsMouseClicks(true, false);
    setTooltip(legend);
}

void PhraseRoll::paint(juce::Graphics& g)
{
    const tavr::Melody& m = session.melody();
    // Drawn in roll units, which the part's corner maps onto its own coordinates.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-rollPartCorner.x),
                                                      static_cast<float>(-rollPartCorner.y)));
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    paintRows(g, m);
    for (int i = 0; i < m.length; ++i)
    {
        paintStep(g, m, i, selection.index());
        paintColumnLabel(g, m, i);
    }
    if (lineX >= 0)
    {
        g.setColour(playLine);
        g.drawVerticalLine(lineX, static_cast<float>(rollTop), static_cast<float>(rollBottom));
    }
}

void PhraseRoll::show()
{
    // The play line keeps its place in the phrase, which may now be shorter or longer.
    lineX = playLineX(session.melody(), position);
    repaint();
}

void PhraseRoll::setPlayPosition(double beats)
{
    if (beats == position)
        return;
    position = beats;
    const int x = playLineX(session.melody(), position);
    if (x == lineX)
        return;
    // Only the strips of the old and the new line: the rest of the roll stays as it was.
    repaintPlayLine();
    lineX = x;
    repaintPlayLine();
}

void PhraseRoll::repaintPlayLine()
{
    if (lineX >= 0)
        repaint(juce::Rectangle<int>{lineX - 1, rollTop, 3, rollHeight} - rollPartCorner);
}

void PhraseRoll::mouseDown(const juce::MouseEvent& e)
{
    // The arrow keys edit the pitch again, not the lane that may have had them.
    if (auto* window = findParentComponentOfClass<juce::AudioProcessorEditor>())
        window->grabKeyboardFocus();
    stroke = false;
    edit(e, true);
}

void PhraseRoll::mouseDrag(const juce::MouseEvent& e)
{
    if (stroke)
        edit(e, false);
}

void PhraseRoll::mouseUp(const juce::MouseEvent&)
{
    if (stroke)
        session.endGesture();
    stroke = false;
}

void PhraseRoll::edit(const juce::MouseEvent& e, bool press)
{
    const juce::Point<int> p = nearestUnit(e.position + rollPartCorner.toFloat());
    if (!insideRoll(p))
        return;

    // A stroke is one undo step, recorded when it begins.
    if (press)
    {
        session.beginGesture();
        stroke = true;
    }
    const tavr::Melody& m = session.melody();
    const int step = stepAt(m, p.x);
    selection.select(step, m.length);
    const bool locked = m.steps[static_cast<size_t>(step)].locked;
    const auto& mods = e.mods;

    if (press)
    {
        // The first matching rule wins; a locked step only ever answers to Alt.
        session.apply(
            [&](tavr::Melody& next)
            {
                auto& s = next.steps[static_cast<size_t>(step)];
                if (mods.isAltDown())
                    s.locked = !s.locked;
                else if (locked)
                    return;
                else if (mods.isShiftDown())
                    s.rest = !s.rest;
                else if (mods.isRightButtonDown())
                    s.accent = !s.accent;
                else if (mods.isCtrlDown())
                    s.slide = !s.slide;
                else
                    drawNote(next, step, p.y);
            });
        // Only Alt reaches a locked step: every other click says why nothing happened.
        if (locked && !mods.isAltDown())
            session.notice(EditingSession::lockedStepNotice);
    }
    else if (!locked && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() &&
             !mods.isRightButtonDown())
    {
        // A drag over notes already as drawn hands nothing over, so playback goes on untouched.
        session.apply([&](tavr::Melody& next) { drawNote(next, step, p.y); },
                      EditingSession::Record::ifChanged);
    }
    repaint();
}

} // namespace velto
