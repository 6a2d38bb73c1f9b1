// A text field that holds a text editor only while it is typed in: idle, it keeps the desktop's
// pointer poll stopped and paints exactly what the text editor would.
#include "workarounds/text_field_on_demand.h"

#include "support/text_fields.h"

#include <gtest/gtest.h>

using velto_test::desktopPollsThePointer;
using velto_test::endTyping;
using velto_test::TypingEnds;

namespace
{
// Both fields in the pixel comparison get this font, so a difference there can't come from the
// font.
const juce::Font fieldFont(14.0f, juce::Font::plain);

// The component painted inside a holder that sits at a window's offset, under a window's scale.
juce::Image paintedAt(juce::Component& field, float scale)
{
    juce::Component holder;
    holder.setBounds(0, 0, 140, 40);
    holder.addAndMakeVisible(field);
    // The odd offset puts the field between pixels at some scales: 13, 7 at 0.75 is 9.75, 5.25, so
    // the rounding of edges is compared too.
    field.setBounds(13, 7, 108, 28);
    // The image starts cleared, so whatever a field leaves unpainted is equal in both pictures.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(140 * scale), juce::roundToInt(40 * scale), true);
    {
        // The graphics context ends with this block, before the image is handed back.
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        holder.paintEntireComponent(g, false);
    }
    // The field belongs to the caller, so it is taken out before the local holder goes.
    holder.removeChildComponent(&field);
    return image;
}

// The size comes from the first image alone and a pixel counts as four bytes, so both images must
// have the same size and be ARGB, as paintedAt makes them. Rows are compared one by one because a
// row in memory may be longer than its pixels.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), static_cast<size_t>(a.getWidth()) * 4) !=
            0)
            return false;
    return true;
}
} // namespace

TEST(TextFieldOnDemand, APlainTextEditorStillKeepsTheDesktopPollingThePointer)
{
    // A poll already running here would let the next check pass without the editor causing it, so
    // the test stops.
    ASSERT_FALSE(desktopPollsThePointer());
    {
        juce::TextEditor plain;
        EXPECT_TRUE(desktopPollsThePointer());
    }
    EXPECT_FALSE(desktopPollsThePointer());
}

TEST(TextFieldOnDemand, PollsThePointerOnlyWhileTypedIn)
{
    velto::TextFieldOnDemand field;
    EXPECT_FALSE(desktopPollsThePointer());
    field.showEditor();
    ASSERT_NE(field.getCurrentTextEditor(), nullptr);
    EXPECT_TRUE(desktopPollsThePointer());
    // Typing that ends takes the editor away, so the field is asked again afterwards and no
    // pointer is kept.
    endTyping(*field.getCurrentTextEditor(), TypingEnds::returnKey);
    EXPECT_EQ(field.getCurrentTextEditor(), nullptr);
    EXPECT_FALSE(desktopPollsThePointer());
}

TEST(TextFieldOnDemand, IdlePaintsTheTextEditorsPixelsAtEveryScale)
{
    for (const auto* text : {"4294967295", "7", ""})
        for (const float scale : {1.0f, 0.6f, 0.75f, 1.25f, 1.5f, 2.0f})
        {
            SCOPED_TRACE(juce::String(text) + " at " + juce::String(scale));
            juce::TextEditor plain;
            plain.setFont(fieldFont);
            plain.setText(text, false);
            velto::TextFieldOnDemand field;
            field.setFont(fieldFont);
            field.setText(text, juce::dontSendNotification);
            EXPECT_TRUE(samePixels(paintedAt(field, scale), paintedAt(plain, scale)));
        }
}

TEST(TextFieldOnDemand, ReturnOrFocusLossEntersTheTypingAndEscapeDropsIt)
{
    // Each row gives a way to end the typing, the text the field shows then and how often it
    // reports a change.
    const struct
    {
        TypingEnds how;
        const char* shown;
        int changes;
    } cases[] = {{TypingEnds::returnKey, "123", 1},
                 {TypingEnds::focusLost, "123", 1},
                 {TypingEnds::escapeKey, "9", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.how));
        velto::TextFieldOnDemand field;
        field.setInputRestrictions(4, "0123456789");
        field.setText("9", juce::dontSendNotification);
        int changes = 0;
        // The counter is attached after the first text is set, so it counts what the typing
        // causes.
        field.onTextChange = [&] { ++changes; };
        field.showEditor();
        auto* typing = field.getCurrentTextEditor();
        ASSERT_NE(typing, nullptr);
        EXPECT_FLOAT_EQ(typing->getFont().getHeight(), field.getFont().getHeight());
        const juce::TextEditor plain;
        for (const auto id : {juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId,
                              juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId})
            EXPECT_EQ(typing->findColour(id), plain.findColour(id)) << std::hex << id;
        // The letters go before the limit of four applies: cutting "12ab3" to four characters
        // first would leave "12".
        typing->insertTextAtCaret("12ab3"); // replaces the selected "9"; letters are refused
        EXPECT_EQ(typing->getText(), "123");
        endTyping(*typing, c.how);
        EXPECT_EQ(field.getCurrentTextEditor(), nullptr);
        // The editor is gone by now, so the remaining checks use the field and not the typing
        // pointer.
        EXPECT_EQ(field.getText(), c.shown);
        EXPECT_EQ(changes, c.changes);
    }
}
