#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The DRAG MIDI button: pulling the phrase out of the window as a MIDI file starts here. It has
// no click action; a drag of more than 5 pixels runs its drag-out, once per press.
class VeltoDragButton : public juce::TextButton
{
  public:
    VeltoDragButton(const juce::String& buttonText, std::function<void()> dragOut)
        : juce::TextButton(buttonText), onDragOut(std::move(dragOut))
    {
    }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    // Whether the current press has already started a drag.
    bool dragStarted() const { return started; }

  private:
    std::function<void()> onDragOut;
    bool started = false;
};
