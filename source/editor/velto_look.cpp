/*
 * Fills the colour table that stock controls look up with the window's palette, and paints text
 * buttons and combo boxes to match. The drawing methods keep no state of their own: they work from
 * their arguments and the palette. Button painting gets its geometry and state colour from two
 * static helpers, which can also be called without painting anything. A PlayButton is recognised
 * by its type and gets a larger font and a transport icon.
 */
#include "editor/velto_look.h"

#include "editor/palette.h"
#include "editor/play_button.h"

using namespace velto;

// These are defaults: a colour set on a control itself takes precedence when it is looked up with
// findColour.
VeltoLook::VeltoLook()
{
    setColour(juce::TextButton::buttonColourId, buttonColour);
    setColour(juce::TextButton::textColourOffId, ink);
    setColour(juce::TextButton::textColourOnId, ink);
    setColour(juce::ComboBox::backgroundColourId, fieldColour);
    setColour(juce::ComboBox::textColourId, ink);
    setColour(juce::ComboBox::outlineColourId, fieldOutline);
    setColour(juce::PopupMenu::backgroundColourId, panel);
    setColour(juce::PopupMenu::textColourId, ink);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, menuHighlight);
    setColour(juce::ToggleButton::textColourId, ink);
    setColour(juce::ToggleButton::tickColourId, accent);
    setColour(juce::ToggleButton::tickDisabledColourId, tickDisabled);
    setColour(juce::TextEditor::backgroundColourId, fieldColour);
    setColour(juce::TextEditor::textColourId, ink);
    setColour(juce::TextEditor::outlineColourId, fieldOutline);
    setColour(juce::TextEditor::focusedOutlineColourId, accent);
    setColour(juce::Slider::textBoxBackgroundColourId, fieldColour);
    setColour(juce::Slider::textBoxTextColourId, ink);
    setColour(juce::Slider::textBoxOutlineColourId, fieldOutline);
    setColour(juce::Slider::trackColourId, sliderTrack);
}

VeltoLook::~VeltoLook() = default;

juce::Rectangle<float> VeltoLook::buttonFace(juce::Rectangle<int> bounds)
{
    // A 100 x 30 button at the origin gives a face at (1, 1) of 98 x 28; a width of 1 gives 0
    // instead of -1.
    return {static_cast<float>(bounds.getX() + 1), static_cast<float>(bounds.getY() + 1),
            static_cast<float>(juce::jmax(0, bounds.getWidth() - 2)),
            static_cast<float>(juce::jmax(0, bounds.getHeight() - 2))};
}

juce::Colour VeltoLook::buttonFaceColour(juce::Colour base, bool highlighted, bool down, bool enabled)
{
    auto c = base;
    if (highlighted)
        c = c.brighter(0.13f);
    if (down)
        c = c.darker(0.18f);
    // withAlpha replaces the base colour's alpha instead of multiplying it, so a disabled face has
    // the same opacity whatever the base had.
    if (!enabled)
        c = c.withAlpha(0.35f);
    return c;
}

void VeltoLook::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                     const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    const auto face = buttonFace(button.getLocalBounds());
    const bool enabled = button.isEnabled();

    g.setColour(buttonFaceColour(backgroundColour, isHighlighted, isDown, enabled));
    g.fillRoundedRectangle(face, 7.0f);

    // The ring is stroked centred on the face's edge, so half of its 2 units lies outside, filling
    // exactly the inset that buttonFace leaves.
    if (button.hasKeyboardFocus(true))
    {
        g.setColour(focusRing);
        g.drawRoundedRectangle(face, 7.0f, 2.0f);
    }
    else
    {
        g.setColour(buttonOutline.withAlpha(enabled ? 0.8f : 0.3f));
        g.drawRoundedRectangle(face, 7.0f, 1.0f);
    }

    const auto* play = dynamic_cast<const PlayButton*>(&button);
    if (play == nullptr)
        return;

    // The transport icon sits at a fixed distance from the left edge, whatever the width.
    const float cy = face.getY() + face.getHeight() * 0.5f;
    g.setColour(bg);
    // Both icons are centred on cy: in a button 40 high cy is 20, so the square spans 13 to 27 and
    // the triangle 11 to 29.
    if (play->showsPlaying())
    {
        g.fillRoundedRectangle(22.0f, cy - 7.0f, 14.0f, 14.0f, 2.0f);
    }
    else
    {
        juce::Path triangle;
        triangle.addTriangle(22.0f, cy - 9.0f, 22.0f, cy + 9.0f, 37.0f, cy);
        g.fillPath(triangle);
    }
}

juce::Font VeltoLook::getTextButtonFont(juce::TextButton& button, int)
{
    return juce::Font(dynamic_cast<const PlayButton*>(&button) != nullptr ? 20.0f : 14.0f, juce::Font::bold);
}

void VeltoLook::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                             juce::ComboBox& box)
{
    // The half-unit inset keeps the 1-unit outline, centred on this edge, within the box.
    const juce::Rectangle<float> face{0.5f, 0.5f, static_cast<float>(width) - 1.0f,
                                      static_cast<float>(height) - 1.0f};

    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(face, 6.0f);

    if (box.hasKeyboardFocus(true))
    {
        g.setColour(accent);
        g.drawRoundedRectangle(face, 6.0f, 2.0f);
    }
    else
    {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle(face, 6.0f, 1.0f);
    }

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    juce::Path arrow;
    // The arrow keeps its distance from the right edge while its height follows the box: at 100 x
    // 30 it runs from (77, 13.2) down to (83, 18) and up to (89, 13.2).
    arrow.startNewSubPath(w - 23.0f, 0.44f * h);
    arrow.lineTo(w - 17.0f, 0.6f * h);
    arrow.lineTo(w - 11.0f, 0.44f * h);
    g.setColour(ink);
    g.strokePath(arrow, juce::PathStrokeType(1.6f));
}

juce::Font VeltoLook::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(14.0f, juce::Font::plain);
}
