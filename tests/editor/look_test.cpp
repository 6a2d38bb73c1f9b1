/*
 * Checks the colours, fonts and button painting of the window's look without opening a window. The
 * colour, geometry and font rules are asked of VeltoLook directly, while the icon and the fading
 * of disabled buttons are read back as single pixels from a button background painted into an
 * image. Each test builds its own look and buttons, so no state passes between tests. The pixel
 * positions depend on the button sizes set in the tests, and have to move with them.
 */
#include "editor/palette.h"
#include "editor/play_button.h"
#include "editor/velto_look.h"

#include <gtest/gtest.h>

namespace
{
// Paints only the background, so no label covers the pixels that are read. The image starts out
// fully transparent, which lets a test see the button's own alpha. Highlighted and down are passed
// as false; the enabled state has no argument and comes from the button itself.
juce::Image drawButton(VeltoLook& look, juce::TextButton& b)
{
    juce::Image image(juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g(image);
    look.drawButtonBackground(g, b, b.findColour(juce::TextButton::buttonColourId), false, false);
    return image;
}
} // namespace

TEST(VeltoLook, SetsTheWindowColourScheme)
{
    VeltoLook look;
    const std::pair<int, juce::uint32> table[] = {
        {juce::TextButton::buttonColourId, 0xff25394d},
        {juce::TextButton::textColourOffId, 0xffd9e7ef},
        {juce::TextButton::textColourOnId, 0xffd9e7ef},
        {juce::ComboBox::backgroundColourId, 0xff101c2a},
        {juce::ComboBox::textColourId, 0xffd9e7ef},
        {juce::ComboBox::outlineColourId, 0xff466076},
        {juce::PopupMenu::backgroundColourId, 0xff162333},
        {juce::PopupMenu::textColourId, 0xffd9e7ef},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff2a5262},
        {juce::ToggleButton::textColourId, 0xffd9e7ef},
        {juce::ToggleButton::tickColourId, 0xff66e5c0},
        {juce::ToggleButton::tickDisabledColourId, 0xff8ea5b7},
        {juce::TextEditor::backgroundColourId, 0xff101c2a},
        {juce::TextEditor::textColourId, 0xffd9e7ef},
        {juce::TextEditor::outlineColourId, 0xff466076},
        {juce::TextEditor::focusedOutlineColourId, 0xff66e5c0},
        {juce::Slider::textBoxBackgroundColourId, 0xff101c2a},
        {juce::Slider::textBoxTextColourId, 0xffd9e7ef},
        {juce::Slider::textBoxOutlineColourId, 0xff466076},
        {juce::Slider::trackColourId, 0xff456b78},
    };
    // The id is printed in hex, the form in which JUCE's headers list colour ids.
    for (const auto& [id, argb] : table)
        EXPECT_EQ(look.findColour(id).getARGB(), argb) << std::hex << id;

    // Panel, ink and accent also occur in the table above, as the popup background, text and tick
    // colours; bg has no entry there.
    EXPECT_EQ(velto::bg.getARGB(), 0xff0d141eu);
    EXPECT_EQ(velto::panel.getARGB(), 0xff162333u);
    EXPECT_EQ(velto::ink.getARGB(), 0xffd9e7efu);
    EXPECT_EQ(velto::accent.getARGB(), 0xff66e5c0u);
}

TEST(VeltoLook, ButtonFaceIsInsetByOneUnitAndNeverNegative)
{
    // One unit goes from each side, so 172 x 60 gives 170 x 58. A width of 1 would come to -1 and
    // is held at 0, while a width of 2 comes to exactly 0.
    EXPECT_EQ(VeltoLook::buttonFace({0, 0, 172, 60}), juce::Rectangle<float>(1, 1, 170, 58));
    EXPECT_EQ(VeltoLook::buttonFace({0, 0, 1, 1}), juce::Rectangle<float>(1, 1, 0, 0));
    EXPECT_EQ(VeltoLook::buttonFace({0, 0, 2, 30}), juce::Rectangle<float>(1, 1, 0, 28));
}

TEST(VeltoLook, FaceColourBrightensThenDarkensThenFadesWhenDisabled)
{
    const juce::Colour base{0xff25394d};
    struct Case
    {
        bool highlighted, down, enabled;
        juce::Colour expected;
    };
    // The last case sets all three conditions at once: the colour is brightened, then darkened,
    // and only then given an alpha of 0.35.
    const Case cases[] = {
        {false, false, true, base},
        {true, false, true, base.brighter(0.13f)},
        {false, true, true, base.darker(0.18f)},
        {true, true, false, base.brighter(0.13f).darker(0.18f).withAlpha(0.35f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeltoLook::buttonFaceColour(base, c.highlighted, c.down, c.enabled), c.expected);
    // If brightening and darkening cancelled out, the last case could not tell a face that had
    // both from one that had neither.
    EXPECT_NE(base.brighter(0.13f).darker(0.18f), base);
}

TEST(VeltoLook, OnlyThePlayButtonAsksForTheLargeFont)
{
    VeltoLook look;
    velto::PlayButton play;
    juce::TextButton other("GENERATE");
    // The font height stays the same at all three button heights, so it depends on the kind of
    // button and not on its size.
    for (const int height : {20, 44, 60})
    {
        EXPECT_FLOAT_EQ(look.getTextButtonFont(play, height).getHeight(), 20.0f);
        EXPECT_FLOAT_EQ(look.getTextButtonFont(other, height).getHeight(), 14.0f);
        EXPECT_TRUE(look.getTextButtonFont(play, height).isBold());
        EXPECT_TRUE(look.getTextButtonFont(other, height).isBold());
    }
    juce::ComboBox box;
    EXPECT_FLOAT_EQ(look.getComboBoxFont(box).getHeight(), 14.0f);
    EXPECT_FALSE(look.getComboBoxFont(box).isBold());
}

TEST(VeltoLook, PlayButtonShowsTheSquareExactlyWhilePlaying)
{
    VeltoLook look;
    velto::PlayButton play;
    play.setColour(juce::TextButton::buttonColourId, velto::accent);
    play.setSize(172, 60);

    // (33, 26) lies inside the stop square (x 22..36, y 23..37) and outside the triangle;
    // (24, 30) lies inside both. What the button shows decides, and its text follows; a text set
    // from elsewhere changes no icon.
    struct Case
    {
        bool playing;
        const char* text;
        bool square;
    };
    // A null text leaves the one showPlaying() has set. The last two cases set a text that
    // contradicts the state, and the icon must still follow the state. Playing alternates from
    // case to case, so the one button is switched each time.
    const Case cases[] = {{true, "STOP", true},    {false, "PLAY", false}, {true, nullptr, true},
                          {false, nullptr, false}, {true, "PLAY", true},   {false, "STOP", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.playing ? "playing " : "stopped ") + (c.text ? c.text : "-"));
        play.showPlaying(c.playing);
        // Has to be read before the case puts its own text on the button.
        EXPECT_EQ(play.getButtonText(), c.playing ? "STOP" : "PLAY");
        if (c.text != nullptr)
            play.setButtonText(c.text);
        const auto image = drawButton(look, play);
        EXPECT_EQ(image.getPixelAt(33, 26), c.square ? velto::bg : velto::accent);
        // Background colour here in both states shows that an icon was drawn at all; the pixel
        // above tells which one.
        EXPECT_EQ(image.getPixelAt(24, 30), velto::bg);
    }

    // Any other button gets no icon at all, whatever its text.
    juce::TextButton plain("STOP");
    // Same colour and size as the play button, so the pixel that lies inside both icons there has
    // to show the bare face here.
    plain.setColour(juce::TextButton::buttonColourId, velto::accent);
    plain.setSize(172, 60);
    EXPECT_EQ(drawButton(look, plain).getPixelAt(24, 30), velto::accent);
}

TEST(VeltoLook, DisabledButtonFadesItsFaceAndOutline)
{
    VeltoLook look;
    juce::TextButton b("UNDO");
    b.setSize(82, 30);
    const juce::Colour face{0xff25394d};
    b.setColour(juce::TextButton::buttonColourId, face);

    const auto enabled = drawButton(look, b);
    b.setEnabled(false);
    const auto disabled = drawButton(look, b);

    EXPECT_EQ(enabled.getPixelAt(40, 15), face);
    // Only the alpha is compared: an ARGB image stores colours premultiplied, so the colour
    // channels of a faint pixel can come back slightly rounded.
    EXPECT_EQ(disabled.getPixelAt(40, 15).getAlpha(), face.withAlpha(0.35f).getAlpha());
    // The outline on the top edge is more transparent when disabled.
    EXPECT_GT(enabled.getPixelAt(40, 1).getAlpha(), disabled.getPixelAt(40, 1).getAlpha());
}
