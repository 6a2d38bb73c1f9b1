#pragma once

// Pins: JUCE 7.0.5 from Debian, its juce::TextEditor and juce::Desktop.
//
// Without it: every juce::TextEditor listens to the whole desktop's mouse for as long as it
// exists, and while any component does, the desktop asks the display where the pointer is ten
// times a second, an X round trip each time, however idle the window is. A field made with this
// holds a juce::TextEditor only while it is typed in.
//
// No longer needed when a juce::TextEditor that is not being typed in leaves the desktop's pointer
// poll stopped: the check in tests/workarounds/text_field_on_demand_test.cpp that a plain text
// editor starts the poll then fails.

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// A one-line text field: a label drawn exactly as the text editor that takes its place when it is
// clicked or reached with Tab. Return or a click elsewhere enters the typed text (the label's text
// then changes and `onTextChange` runs), Escape drops it.
class TextFieldOnDemand : public juce::Label
{
  public:
    TextFieldOnDemand();

    // What the typing may hold, as juce::TextEditor::setInputRestrictions takes it.
    void setInputRestrictions(int maxLength, const juce::String& allowedCharacters);

    void paint(juce::Graphics& g) override;

  protected:
    juce::TextEditor* createEditorComponent() override;

  private:
    int maxLength = 0;
    juce::String allowedCharacters;
};

} // namespace velto
