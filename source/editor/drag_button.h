#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The DRAG MIDI button: pulling the phrase out of the window as a MIDI file starts here.
class VeltoDragButton : public juce::TextButton
{
  public:
    explicit VeltoDragButton(const juce::String& buttonText) : juce::TextButton(buttonText) {}
};
