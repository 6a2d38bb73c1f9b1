#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The DRAG MIDI button: pulling the phrase out of the window as a MIDI file starts here. It has
// no click action; a drag of more than 5 pixels runs onDragOut, once per press.
class VeltoDragButton : public juce::TextButton
{
  public:
    explicit VeltoDragButton(const juce::String& buttonText) : juce::TextButton(buttonText) {}

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    // What to do when a drag starts; the editor sets it once, to its drag-out.
    std::function<void()> onDragOut;
    // Whether the current press has already started a drag.
    bool dragStarted = false;
};
