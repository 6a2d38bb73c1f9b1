#pragma once

#include "model/transforms.h"
#include "session/editing_session.h"
#include "workarounds/text_field_on_demand.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// The SEED field and the four transforms (REVERSE, ROTATE, + DEGREE, - DEGREE), each one undo
// step that leaves locked notes in place: a row of controls that the panel holding them shows
// as its own children, so that they paint exactly as the panel's other controls do.
class SeedAndTransforms
{
  public:
    explicit SeedAndTransforms(EditingSession& session);

    void addTo(juce::Component& parent);
    // Places the controls in this row of the panel.
    void setBounds(juce::Rectangle<int> row);
    // The row's hint, painted by the panel under its controls.
    void paint(juce::Graphics& g) const;
    void show(const tavr::Melody& m);

    void transform(tavr::Transform t);

  private:
    void seedEntered();

    EditingSession& session;
    juce::Rectangle<int> area;
    juce::Label seedCaption;
    TextFieldOnDemand seedField;
    juce::TextButton reverseButton{"REVERSE"};
    juce::TextButton rotateButton{"ROTATE"};
    juce::TextButton degreeUpButton{"+ DEGREE"};
    juce::TextButton degreeDownButton{"- DEGREE"};
};

} // namespace velto
