#pragma once

#include "editor/section_panel.h"
#include "editor/setting_controls.h"
#include "session/editing_session.h"

#include <array>

namespace velto
{

// "02  Shape the groove": the six setting sliders. A drag is one undo step.
class GroovePanel : public SectionPanel
{
  public:
    explicit GroovePanel(EditingSession& session);

    void resized() override;

    void show(const tavr::Melody& m);
    // MANUAL TEMPO is used only while the host gives no tempo.
    void setManualTempoEnabled(bool enabled);

  private:
    EditingSession& session;
    std::array<juce::Label, settingSliders.size()> captions;
    std::array<juce::Slider, settingSliders.size()> sliders;
};

} // namespace velto
