/*
 * Builds a caption and a slider for each entry of a shared table and keeps them in step with the
 * session's melody. A user's change goes from the slider through apply into the session, while
 * show brings values back without notification, so a refresh is not taken for an edit. The start
 * and end of a drag bracket its changes as one gesture.
 */
#include "editor/groove_panel.h"

#include "editor/palette.h"

namespace velto
{

GroovePanel::GroovePanel(EditingSession& editing) : SectionPanel("02  Shape the groove"), session(editing)
{
    for (size_t k = 0; k < sliders.size(); ++k)
    {
        const auto& control = settingSliders[k];
        const auto& setting = tavr::info(control.setting);
        addAndMakeVisible(captions[k]);
        styleCaption(captions[k], control.caption);
        captions[k].setComponentID(juce::String(setting.name) + "Caption");
        auto& slider = sliders[k];
        addAndMakeVisible(slider);
        slider.setComponentID(setting.name);
        slider.setName(control.caption);
        slider.setTooltip(control.tooltip);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 48, 26);
        slider.setRange(setting.low, setting.high, 1.0);
        slider.setColour(juce::Slider::thumbColourId, accent);
        slider.onDragStart = [this] { session.beginGesture(); };
        slider.onDragEnd = [this] { session.endGesture(); };
        // The slider is an element of a member array, so the reference stays valid as long as the
        // callback. The setting id is copied, which ties each callback to its own field of the
        // melody.
        slider.onValueChange = [this, &slider, id = control.setting]
        {
            const auto value = static_cast<int32_t>(slider.getValue());
            session.apply([id, value](tavr::Melody& m) { tavr::valueOf(m, id) = value; },
                          EditingSession::Record::ifChanged);
        };
    }
}

void GroovePanel::resized()
{
    // The sliders side by side at an even pitch, each under its caption.
    constexpr int pitch = 187;
    for (size_t k = 0; k < sliders.size(); ++k)
    {
        // Widths are 11 less than the pitch, which leaves the gap between neighbours: the third
        // slider, k = 2, starts 374 past the margin and is 176 wide.
        const int x = margin + pitch * static_cast<int>(k);
        captions[k].setBounds(x, 40, pitch - 11, 20);
        sliders[k].setBounds(x, 62, pitch - 11, 28);
    }
}

void GroovePanel::show(const tavr::Melody& m)
{
    for (size_t k = 0; k < sliders.size(); ++k)
        sliders[k].setValue(tavr::valueOf(m, settingSliders[k].setting), juce::dontSendNotification);
}

void GroovePanel::setManualTempoEnabled(bool enabled)
{
    // The tempo slider is found by its setting, not its position, so the table can be reordered
    // without disabling another one.
    for (size_t k = 0; k < sliders.size(); ++k)
        if (settingSliders[k].setting == tavr::Setting::tempo)
        {
            sliders[k].setEnabled(enabled);
            captions[k].setEnabled(enabled);
        }
}

} // namespace velto
