#pragma once

#include "editor/compose_panel.h"
#include "editor/edit_panel.h"
#include "editor/editor_context.h"
#include "editor/file_bar.h"
#include "editor/groove_panel.h"
#include "editor/step_selection.h"
#include "editor/transport_bar.h"
#include "editor/velto_look.h"
#include "workarounds/x_event_wake.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window: the frame around its parts. It scales the fixed design space onto the
// window, places the parts, paints the header and the footer line, routes notices and keys,
// and polls playback: twenty times a second from a timer while something moves, four times a
// second on the display's frames otherwise. The parts edit through the session.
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
    // The window's and all its parts' pointer events: tooltips while the pointer is over the
    // window, the quick poll while it acts there.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // One poll of playback and of what changed outside the window, reading only what playback
    // and the host's state publish in atomics; it then sets the interval of the next one.
    void timerCallback() override;
    // The poll's interval: moving while playback runs, a notice holds the tempo line, a gesture
    // runs or the window was touched a moment ago; idle otherwise, quick enough to see a host's
    // transport start or a restored project, and costing nothing measurable.
    static constexpr int movingPollMs = 50, idlePollMs = 250;
    int pollInterval() const { return isTimerRunning() ? getTimerInterval() : idlePollMs; }
    // A frame of the window's display, which the framework runs anyway (at the display's rate,
    // 100 Hz when it has none). While nothing moves the timer stops and the idle poll rides the
    // frames: a timer of its own would wake the whole message loop four times a second.
    void displayFrame();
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
    // Polls at the moving interval for a moment from now.
    void wake();
    bool moving() const;
    // Where the display says the pointer is: one round trip.
    bool pointerOver() const;

    velto::EditorContext context;
    VeltoLook look;
    // Only while the pointer is over the window: the framework's tooltip window asks the display
    // where the pointer is several times a second for as long as it exists.
    std::unique_ptr<juce::TooltipWindow> tooltips;
    double wokenUntil = 0.0;
    double lastPollAt = 0.0;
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
    velto::XEventWake xEventWake{*this};
    juce::VBlankAttachment frames{this, [this] { displayFrame(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeltoEditor)
};
