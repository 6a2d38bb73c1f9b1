#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's dark scheme and its own drawing of text buttons and combo boxes.
class VeltoLook : public juce::LookAndFeel_V4
{
  public:
    VeltoLook();
    ~VeltoLook() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonWidth, int buttonHeight, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;

    // The face of a button with these local bounds: inset by one unit, never negative.
    static juce::Rectangle<float> buttonFace(juce::Rectangle<int> bounds);
    // The face colour after hover, press and disabled state, applied in that order.
    static juce::Colour buttonFaceColour(juce::Colour base, bool highlighted, bool down, bool enabled);
};
