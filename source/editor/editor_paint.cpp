// The painted part of the window: background, panels, headings, captions, footer and the roll.
#include "editor/palette.h"
#include "editor/roll_geometry.h"
#include "editor/scaling.h"
#include "editor/velto_editor.h"
#include "engine/processor.h"
#include "model/tables.h"

using velto::accent;
using velto::bg;
using velto::ink;
using velto::panel;

namespace
{
const juce::Colour captionColour{0xffaebfce};

// Draws one line and shortens it with an ellipsis if it does not fit. Passing only a height to
// setFont keeps the current typeface and style, so a bold font set earlier stays bold here.
void text(juce::Graphics& g, const juce::String& s, juce::Colour c, float height, juce::Rectangle<int> r,
          juce::Justification j)
{
    g.setColour(c);
    g.setFont(height);
    g.drawText(s, r, j, true);
}

// Works in design coordinates, so the caller must have added the view transform first.
void paintFrame(juce::Graphics& g)
{
    const auto left = juce::Justification::centredLeft;
    const auto right = juce::Justification::centredRight;

    // Both ends share x 0, which makes the gradient vertical. It reaches the background colour at
    // y 420 and stays there below.
    g.setGradientFill(juce::ColourGradient(juce::Colour{0xff142738}, 0.0f, 0.0f, bg, 0.0f, 420.0f, false));
    g.fillRect(0, 0, velto::designWidth, velto::designHeight);

    // Sets the style for what follows: the text calls change only the size, so the headings and
    // captions after this are bold too.
    g.setFont(juce::Font(36.0f, juce::Font::bold));
    text(g, "VELTO", accent, 36.0f, {24, 18, 184, 44}, left);
    text(g, "TAVRIN", ink, 15.0f, {212, 22, 270, 22}, left);
    text(g, "Trance & Goa melody instrument", captionColour, 14.0f, {212, 46, 370, 22}, left);
    text(g, "DISPLAY SIZE", captionColour, 12.0f, {1004, 12, 172, 18}, left);

    struct Panel
    {
        juce::Rectangle<int> area;
        const char* heading;
    };
    // Areas are given as x, y, width and height in design coordinates. The top panel has a null
    // heading, which the loop skips.
    const std::array<Panel, 4> panels{{{{24, 80, 1152, 104}, nullptr},
                                       {{24, 196, 1152, 172}, "01  Compose a melody"},
                                       {{24, 384, 1152, 104}, "02  Shape the groove"},
                                       {{24, 496, 1152, 354}, "03  Edit notes"}}};
    for (const auto& p : panels)
    {
        const auto area = p.area.toFloat();
        g.setColour(panel);
        g.fillRoundedRectangle(area, 10.0f);
        g.setColour(juce::Colour{0xff2d455b});
        g.drawRoundedRectangle(area, 10.0f, 1.0f);
        if (p.heading != nullptr)
            text(g, p.heading, ink, 17.0f, {40, p.area.getY() + 10, 460, 26}, left);
    }

    text(g, "STARTING POINT", captionColour, 12.0f, {418, 210, 110, 22}, right);
    text(g, "PREVIEW SOUND", captionColour, 12.0f, {788, 124, 174, 16}, left);
    text(g, "VOLUME", captionColour, 12.0f, {972, 124, 180, 16}, left);
    text(g, "Locked notes stay in place", captionColour, 13.0f, {788, 868, 368, 26}, right);
}

void paintFooter(juce::Graphics& g)
{
    const auto left = juce::Justification::centredLeft;
    // Sets the style again, so the footer looks the same whatever was drawn before it.
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    text(g, "04  Save & export", ink, 15.0f, {40, 896, 280, 22}, left);
    text(g, "Drag MIDI to your instrument track", captionColour, 13.0f, {630, 896, 326, 22},
         juce::Justification::centredRight);
    text(g, "0.1.1  /  PRODUCER PREVIEW    |    MIDI OUT: CHANNEL 1    |    960 PPQ", captionColour, 12.0f,
         {40, 1004, 900, 22}, left);
}

// Pitch rows with their note names: these depend only on the key, register, scale and range.
void paintRows(juce::Graphics& g, const tavr::Melody& m)
{
    const int count = tavr::melodyScales[static_cast<size_t>(m.scale)].count;
    const int degrees = tavr::degreeCount(m);
    const float h = velto::rowHeight(m);
    const auto bottom = static_cast<float>(velto::rollBottom);

    for (int r = 0; r < degrees; ++r)
    {
        // Rows are counted upwards from the roll's bottom edge: row 0 has its top one row height
        // above it, row 1 two.
        const float y = bottom - static_cast<float>(r + 1) * h;
        // Brightens the row where the scale starts over. In a scale of 7 notes those are rows 0, 7
        // and 14, as far as the range goes.
        g.setColour(r % count == 0 ? panel.brighter(0.15f) : panel);
        // Drawn one unit shorter than the row, which leaves a thin gap as the line between rows.
        g.fillRect(juce::Rectangle<float>(static_cast<float>(velto::rollLeft), y,
                                          static_cast<float>(velto::rollWidth), h - 1.0f));
        // The last argument is the octave number given to middle C, so note 60 reads C4.
        const auto name = juce::MidiMessage::getMidiNoteName(tavr::degreePitch(m, r), true, true, 4);
        // The text shrinks with the rows but never exceeds 12: a row 9 high gets size 8, a row 20
        // high gets 12.
        text(g, name, juce::Colour{0xff91a8b9}, juce::jmin(h - 1.0f, 12.0f),
             {24, static_cast<int>(y), 46, static_cast<int>(h)}, juce::Justification::centredRight);
    }
}

void paintColumnLabel(juce::Graphics& g, const tavr::Melody& m, int i)
{
    if (i % 4 != 0)
        return;
    const bool bar = i % 16 == 0;
    // Bars are 16 steps and beats 4, both counted from 1. Step 16 reads BAR 2, and step 20 gives
    // 20 / 4 = 5, 5 % 4 + 1 = 2, so it reads 2.
    text(g, bar ? "BAR " + juce::String(i / 16 + 1) : juce::String((i / 4) % 4 + 1), ink, 12.0f,
         {static_cast<int>(velto::columnX(m, i)), 545, bar ? 66 : 30, 16}, juce::Justification::centredLeft);
}

// One step's column line, selection, note block, lock outline and slide line.
void paintStep(juce::Graphics& g, const tavr::Melody& m, int i, int selectedStep)
{
    const auto& step = m.steps[static_cast<size_t>(i)];
    const float w = velto::columnWidth(m);
    const float h = velto::rowHeight(m);
    const float x = velto::columnX(m, i);
    const auto bottom = static_cast<float>(velto::rollBottom);
    const auto rollTop = static_cast<float>(velto::rollTop);
    // The same upward count as in paintRows, so the slide line falls in the row of the step's
    // degree.
    const float top = bottom - static_cast<float>(step.degree + 1) * h;

    // Three strengths of line: the start of a bar, the start of a beat, and the background colour
    // for the steps between.
    g.setColour(i % 16 == 0 ? juce::Colour{0xff658092} : i % 4 == 0 ? juce::Colour{0xff344d60} : bg);
    g.drawVerticalLine(static_cast<int>(x), rollTop, bottom);

    // Painted before the note block, so the tint lies behind the note and does not wash out its
    // colour.
    if (i == selectedStep)
    {
        g.setColour(accent.withAlpha(0.08f));
        g.fillRect(juce::Rectangle<float>(x, rollTop, w, static_cast<float>(velto::rollHeight)));
    }

    const auto block = velto::noteBlock(m, i);
    if (step.rest)
    {
        // A rest keeps its block as an outline, so the pitch it would sound at remains visible.
        g.setColour(juce::Colour{0xff486071});
        g.drawRoundedRectangle(block, 2.0f, 1.0f);
    }
    else
    {
        g.setColour(step.accent ? juce::Colour{0xfff7c979} : accent);
        g.fillRoundedRectangle(block, 2.0f);
    }

    // Lock and slide marks come after the block, otherwise the filled note would cover them. A
    // step can carry both.
    if (step.locked)
    {
        g.setColour(juce::Colours::white);
        g.drawRect(block, 1.0f);
    }
    if (step.slide)
    {
        g.setColour(juce::Colours::white);
        // Rises from the lower left to the upper right of the step's cell, a few units inside its
        // edges.
        g.drawLine(x + 3.0f, top + h - 3.0f, x + w - 2.0f, top + 2.0f, 1.0f);
    }
}

void paintPlayLine(juce::Graphics& g, const tavr::Melody& m, double position)
{
    const int playX = velto::playLineX(m, position);
    // A negative position means there is no line to draw.
    if (playX >= 0)
    {
        g.setColour(juce::Colour{0xffecf8ff});
        g.drawVerticalLine(playX, static_cast<float>(velto::rollTop), static_cast<float>(velto::rollBottom));
    }
}

// Everything that only a new window size or a new row or column layout changes. None of it
// overlaps what is drawn per frame, so drawing it first from an image gives the same pixels.
void paintStill(juce::Graphics& g, const tavr::Melody& m)
{
    paintFrame(g);
    paintRows(g, m);
    for (int i = 0; i < m.length; ++i)
        paintColumnLabel(g, m, i);
    paintFooter(g);
}
} // namespace

void VeltoEditor::paint(juce::Graphics& g)
{
    const double position = processor.phrasePosition.load();

    // The still layers are reused only when they can be copied pixel for pixel.
    const bool oneToOne = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    // Drawing directly is the fallback for when the cache is off or the display scale is not 1. At
    // a scale of 1.5, for example, a copied image would be stretched and blur the text.
    if (!(cacheStill && oneToOne))
    {
        g.fillAll(bg);
        g.addTransform(view);
        paintFrame(g);
        paintRows(g, working);
        for (int i = 0; i < working.length; ++i)
        {
            paintStep(g, working, i, selectedStep);
            paintColumnLabel(g, working, i);
        }
        paintPlayLine(g, working, position);
        paintFooter(g);
        return;
    }

    // Holds what the still layers depend on: the window size, the values that shape the rows, and
    // the length for the column labels. Anything added to paintStill that reads another value
    // needs that value here too, or the old image stays on screen. Steps and selection are left
    // out because they are painted on each call.
    const std::array<int, 7> key{getWidth(),    getHeight(),   working.key,   working.octave,
                                 working.scale, working.range, working.length};
    if (!stillImage.isValid() || key != stillKey)
    {
        // The size is kept to at least 1 by 1, since an image without area is not valid. It need
        // not be cleared, as fillAll covers it at once.
        stillImage = juce::Image(juce::Image::RGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()),
                                 false, juce::SoftwareImageType());
        juce::Graphics still(stillImage);
        still.fillAll(bg);
        // The image gets the same transform as the window, so its pixels already have their final
        // size and place.
        still.addTransform(view);
        paintStill(still, working);
        stillKey = key;
    }

    // Copied before the transform is added, because the image is already in window pixels and
    // would otherwise be transformed twice. The steps and play line that follow are in design
    // coordinates and do need it.
    g.drawImageAt(stillImage, 0, 0);
    g.addTransform(view);
    for (int i = 0; i < working.length; ++i)
        paintStep(g, working, i, selectedStep);
    paintPlayLine(g, working, position);
}
