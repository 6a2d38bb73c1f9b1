#pragma once

#include "editor/section_panel.h"
#include "editor/setting_controls.h"
#include "session/editing_session.h"

#include <array>

namespace velto
{

// "01  Compose a melody": STARTING POINT, GENERATE, VARIATION, the eight setting boxes and the
// phrase length's step count.
class ComposePanel : public SectionPanel
{
  public:
    explicit ComposePanel(EditingSession& session);

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Shows the melody's settings; writes into no control that is not already showing it.
    void show(const tavr::Melody& m);

    void generate();
    void vary();
    void applyStartingPoint();

  private:
    // PHRASE LENGTH: the box names one, two or four bars, the step count beside it takes any
    // length.
    static constexpr int lengthBoxWidth = 184;
    void setUpSettingBoxes();
    void setUpStepCount();
    void setUpCommands();

    EditingSession& session;
    std::array<juce::Label, settingBoxes.size()> captions;
    std::array<juce::ComboBox, settingBoxes.size()> boxes;
    juce::Slider stepCount;
    juce::ComboBox startBox;
    juce::TextButton generateButton{"GENERATE"};
    juce::TextButton variationButton{"VARIATION"};
    int shownStartingPoint = 1;
};

} // namespace velto
