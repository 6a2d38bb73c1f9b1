#include "editor/drag_button.h"

void VeltoDragButton::mouseDown(const juce::MouseEvent& e)
{
    started = false;
    juce::TextButton::mouseDown(e);
}

void VeltoDragButton::mouseDrag(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag(e);
    // The external drag must start from inside the framework's mouse handling, as here.
    if (!started && e.getDistanceFromDragStart() > 5)
    {
        started = true;
        if (onDragOut)
            onDragOut();
    }
}
