#include "workarounds/text_field_on_demand.h"

namespace velto
{

namespace
{
// Where juce::TextEditor puts its text: inside its border (top, left, bottom, right), then its
// indents.
const juce::BorderSize<int> editorBorder{1, 1, 1, 3};
constexpr int editorIndent = 4;
} // namespace

TextFieldOnDemand::TextFieldOnDemand()
{
    setEditable(true, false, false);
    // A label makes its text editor transparent; this one is drawn, and then typed in, with the
    // look's text editor colours.
    for (const auto id : {juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId,
                          juce::TextEditor::outlineColourId})
        removeColour(id);
}

void TextFieldOnDemand::setInputRestrictions(int length, const juce::String& characters)
{
    maxLength = length;
    allowedCharacters = characters;
}

juce::TextEditor* TextFieldOnDemand::createEditorComponent()
{
    auto* typing = juce::Label::createEditorComponent();
    typing->setInputRestrictions(maxLength, allowedCharacters);
    return typing;
}

// The text editor's own painting, step by step: its background, its text moved by the border and
// then by the indents as its children's painting moves the origin (so that the glyphs land on the
// same fractions of a pixel at every scale), and its outline over both.
void TextFieldOnDemand::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
    {
        const juce::Graphics::ScopedSaveState inside(g);
        const auto shown = getFont();
        g.reduceClipRegion(editorBorder.subtractedFrom(getLocalBounds()));
        g.setOrigin({editorBorder.getLeft(), editorBorder.getTop()});
        g.setOrigin({editorIndent, editorIndent});
        g.setColour(findColour(juce::TextEditor::textColourId));
        g.setFont(shown);
        g.drawSingleLineText(getText(), 0, juce::roundToInt(shown.getHeight() - shown.getDescent()));
    }
    if (isEnabled())
    {
        g.setColour(findColour(juce::TextEditor::outlineColourId));
        g.drawRect(getLocalBounds());
    }
}

} // namespace velto
