#pragma once

#include "editor/compose_panel.h"
#include "editor/edit_panel.h"
#include "editor/editor_context.h"
#include "editor/file_bar.h"
#include "editor/groove_panel.h"
#include "editor/step_selection.h"
#include "editor/transport_bar.h"
#include "editor/velto_look.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window: the frame around its parts. It scales the fixed design space onto the
// window, places the parts, paints the header and the footer line, routes notices and keys,
// and polls playback twenty times a second. The parts edit through the session.
class VeltoEditor : public juce::AudioProcessorEditor,
                    private juce::Timer,
                    private velto::EditingSession::Listener
{
  public:
    VeltoEditor(juce::AudioProcessor& owner, velto::EditorContext context);
    ~VeltoEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // One poll of playback; the session tells of melodies changed outside the window.
    void timerCallback() override;
    // A short message in the notice line for five seconds.
    void showNotice(const juce::String& text);

    void setViewScale(float scale);
    void fitScreen(bool onlyShrink);
    float viewScale() const { return scale; }
    const juce::AffineTransform& view() const { return transform; }

    int selectedStep() const { return selection.index(); }
    velto::TransportBar& transportBar() { return transport; }
    velto::PhraseRoll& phraseRoll() { return notes.roll(); }
    velto::FileBar& fileBar() { return files; }

  private:
    void sessionChanged() override;
    void sessionNotice(const juce::String& text) override;
    void showMelody();
    bool editSelectedPitch(int direction);

    velto::EditorContext context;
    VeltoLook look;
    juce::TooltipWindow tooltips{this, 650};
    float scale = 1.0f;
    juce::AffineTransform transform;
    velto::StepSelection selection;

    juce::ComboBox sizeBox;
    velto::TransportBar transport;
    velto::ComposePanel compose;
    velto::GroovePanel groove;
    velto::EditPanel notes;
    velto::FileBar files;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeltoEditor)
};
