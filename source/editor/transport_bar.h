#pragma once

#include "editor/play_button.h"
#include "editor/section_panel.h"
#include "engine/playback_status.h"
#include "engine/transport_requests.h"
#include "model/melody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace velto
{

// The top panel: PLAY, the playback headline, the tempo line that notices take over for a
// while, SYNC TO DAW, MONITOR SOUND, the preview sound and its volume.
class TransportBar : public SectionPanel
{
  public:
    // With no audio device open (audioDeviceOpen says so; none given means one is) nothing
    // would play: PLAY says so instead of posting a request nobody takes.
    TransportBar(juce::AudioProcessorValueTreeState& parameters, const PlaybackStatus& status,
                 TransportRequests& requests, std::function<bool()> audioDeviceOpen = {});
    ~TransportBar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Twenty times a second: the button, the headline and, unless a notice holds it, the tempo
    // line follow what playback published: the tempo in use and the transposition a keyboard set.
    void show(const tavr::Melody& melody);
    // A short message in the tempo line, held for five seconds.
    void showNotice(const juce::String& text);
    // PLAY and Space: start local playback, or stop it while playing.
    void play();

    static constexpr const char* noDeviceNotice =
        "No audio device: choose one under Options > Audio/MIDI Settings.";

    // Milliseconds for the notice hold: the framework's high-resolution counter unless replaced.
    void setClock(std::function<double()> milliseconds) { clock = std::move(milliseconds); }
    double now() const { return clock(); }
    double noticeHeldUntil() const { return noticeUntil; }

  private:
    void setUpPlayAndStatus();
    void setUpParameterControls(juce::AudioProcessorValueTreeState& parameters);
    juce::String transposeText(const tavr::Melody& melody) const;
    bool deviceOpen() const { return !audioDeviceOpen || audioDeviceOpen(); }

    const PlaybackStatus& status;
    TransportRequests& requests;
    std::function<bool()> audioDeviceOpen;
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    double noticeUntil = 0.0;

    PlayButton playButton;
    juce::Label statusLabel;
    juce::Label noticeLabel;
    juce::ToggleButton followButton{"SYNC TO DAW"};
    juce::ToggleButton monitorButton{"MONITOR SOUND"};
    juce::ComboBox soundBox;
    juce::Slider volumeSlider;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> followAttachment, monitorAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> toneAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> levelAttachment;
};

} // namespace velto
