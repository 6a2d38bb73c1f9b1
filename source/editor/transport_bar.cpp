/*
 * Shows the playback state and passes on the user's play and stop requests. Playback is never
 * changed directly: play() posts a request, and the button and headline follow once show() reads
 * the new status. The toggles, sound box and volume slider bypass both, being bound to the host
 * parameters by attachments. The second text line is shared: showNotice writes it and sets a time
 * until which show() leaves it alone.
 */
#include "editor/transport_bar.h"

#include "editor/palette.h"
#include "model/host_parameters.h"
#include "model/settings.h"

namespace velto
{
namespace
{
using tavr::HostParameter;

// Controls carry their parameter's ID as component ID.
juce::String idOf(HostParameter p)
{
    // The attachments look their parameters up by this same ID.
    return tavr::info(p).id;
}

// The level is doubled for display: 0.5 reads 100% and 0.25 reads 50%. volumeValue must stay the
// exact inverse, or typing a shown text back would move the slider.
juce::String volumeText(double value)
{
    return juce::String(juce::roundToInt(value * 200.0)) + "%";
}

double volumeValue(const juce::String& text)
{
    // getDoubleValue stops at the percent sign, so "50%" and "50" both give 0.25; text without a
    // number gives 0.
    return text.getDoubleValue() / 200.0;
}
} // namespace

// Status and requests are kept as references, so both must outlive the panel.
TransportBar::TransportBar(juce::AudioProcessorValueTreeState& parameters, const PlaybackStatus& playback,
                           TransportRequests& transport, std::function<bool()> deviceQuery)
    : SectionPanel(nullptr), status(playback), requests(transport), audioDeviceOpen(std::move(deviceQuery))
{
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&playButton, &statusLabel, &noticeLabel, &followButton,
                                                 &monitorButton, &soundBox, &volumeSlider})
        addAndMakeVisible(c);
    setUpPlayAndStatus();
    setUpParameterControls(parameters);
}

// Members go in reverse order of declaration. The attachments are declared after the controls and
// so let go of them before the controls are destroyed.
TransportBar::~TransportBar() = default;

void TransportBar::setUpPlayAndStatus()
{
    playButton.setComponentID("transportPlay");
    playButton.setName("Play or stop melody");
    playButton.setWantsKeyboardFocus(true);
    playButton.setTooltip("Play or stop VELTO. Audition at the DAW tempo even when its transport is stopped. "
                          "Space also toggles playback.");
    playButton.setColour(juce::TextButton::buttonColourId, accent);
    playButton.setColour(juce::TextButton::textColourOffId, bg);
    playButton.onClick = [this] { play(); };

    statusLabel.setComponentID("status");
    statusLabel.setColour(juce::Label::textColourId, ink);
    statusLabel.setFont(juce::Font(21.0f, juce::Font::bold));
    noticeLabel.setComponentID("notice");
    noticeLabel.setColour(juce::Label::textColourId, infoColour);
    noticeLabel.setFont(juce::Font(14.0f, juce::Font::plain));
}

void TransportBar::setUpParameterControls(juce::AudioProcessorValueTreeState& parameters)
{
    followButton.setComponentID(idOf(HostParameter::follow));
    followButton.setTooltip("Use DAW tempo and follow its playback. Local PLAY/STOP temporarily overrides "
                            "transport until the next DAW start/stop.");
    monitorButton.setComponentID(idOf(HostParameter::monitor));
    monitorButton.setTooltip("Listen through VELTO's internal audition sound. Switching this off keeps MIDI "
                             "output active.");

    soundBox.setComponentID(idOf(HostParameter::tone));
    // The items must be in the box before its attachment is made, because the attachment selects
    // the current one at once. It spreads the items evenly over the parameter's range, so their
    // number and order must match the parameter's choices.
    soundBox.addItemList({"Soft lead", "Bright lead", "Pure sine"}, 1);
    soundBox.setName("Audition sound");
    soundBox.setTooltip("Audition sound only. MIDI export works with any destination synth.");

    volumeSlider.setComponentID(idOf(HostParameter::level));
    volumeSlider.setName("Audition volume");
    volumeSlider.setTooltip("Internal audition volume only. Does not change MIDI velocities.");
    volumeSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 50, 26);
    volumeSlider.setColour(juce::Slider::thumbColourId, accent);

    followAttachment =
        std::make_unique<ButtonAttachment>(parameters, idOf(HostParameter::follow), followButton);
    monitorAttachment =
        std::make_unique<ButtonAttachment>(parameters, idOf(HostParameter::monitor), monitorButton);
    toneAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
        parameters, idOf(HostParameter::tone), soundBox);
    levelAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        parameters, idOf(HostParameter::level), volumeSlider);
    // The attachment installs the parameter's own texts; the user sees percentages of the range.
    volumeSlider.textFromValueFunction = volumeText;
    volumeSlider.valueFromTextFunction = volumeValue;
    // Replacing the functions does not rewrite the text already in the box.
    volumeSlider.updateText();
}

void TransportBar::resized()
{
    playButton.setBounds(margin, 20, 172, 60);
    const int textX = playButton.getRight() + 20;
    statusLabel.setBounds(textX, 16, 526, 32);
    noticeLabel.setBounds(textX, 54, 526, 26);
    // Two columns against the right edge: the toggles above, the sound and its volume below.
    const int right = getWidth() - margin - 192;
    // On the window's 1152-wide panel left is 776 - margin, while the texts end at margin + 718.
    // They stay apart as long as the margin is below 29.
    const int left = right - 10 - 174;
    followButton.setBounds(left, 12, 174, 30);
    monitorButton.setBounds(right, 12, 192, 30);
    soundBox.setBounds(left, 62, 174, 30);
    volumeSlider.setBounds(right, 62, 192, 30);
}

void TransportBar::paint(juce::Graphics& g)
{
    SectionPanel::paint(g);
    // Captions just above the boxes they name.
    const auto left = juce::Justification::centredLeft;
    // The positions come from the laid-out boxes, so captions move with them. With the box at 62 a
    // caption spans 44 to 60, just below the toggles' end at 42.
    text(g, "PREVIEW SOUND", captionColour, 12.0f, {soundBox.getX() + 4, soundBox.getY() - 18, 174, 16},
         left);
    text(g, "VOLUME", captionColour, 12.0f, {volumeSlider.getX() + 4, volumeSlider.getY() - 18, 180, 16},
         left);
}

void TransportBar::show(const tavr::Melody& melody)
{
    // Without a device no block runs, so what playback last published is stale.
    const bool device = deviceOpen();
    const bool playing = device && status.playing();
    const bool dawSync = status.dawSync();
    playButton.showPlaying(playing);

    juce::String headline = device ? "Ready to play" : "No audio device";
    // A local override counts as a preview even while synced to the DAW. With no device, playing
    // is false and the headline above stands.
    if (playing)
        headline = (status.localOverride() || !dawSync) ? "Preview playing" : "Playing with your DAW";
    statusLabel.setText(headline, juce::dontSendNotification);

    // noticeUntil starts at 0, so the tempo line appears without waiting for a first notice.
    if (clock() > noticeUntil)
        noticeLabel.setText(juce::String(status.tempoInUse(melody.tempo), 1) + " BPM  /  " +
                                (dawSync ? "DAW tempo" : "Internal tempo") + "  /  " +
                                juce::String(tavr::lengthText(melody.length)) + transposeText(melody),
                            juce::dontSendNotification);
}

juce::String TransportBar::transposeText(const tavr::Melody& melody) const
{
    const int t = status.transposition();
    if (t == 0)
        return {};
    // The key the phrase sounds in now.
    const auto keys = tavr::labels(tavr::Setting::key);
    // The remainder of a negative number is negative in C++, hence the added 12: key 2 transposed
    // by -5 gives -3, then 9, a valid index.
    return juce::String("  /  Transpose ") + (t > 0 ? "+" : "") + juce::String(t) + " (" +
           keys.names[((melody.key + t) % 12 + 12) % 12] + ")";
}

void TransportBar::showNotice(const juce::String& text)
{
    noticeLabel.setText(text, juce::dontSendNotification);
    // A newer notice replaces the text and restarts the full hold. The window reads this time too
    // and keeps polling quickly until it has passed.
    noticeUntil = clock() + 5000.0;
}

void TransportBar::play()
{
    if (!deviceOpen())
    {
        showNotice(noDeviceNotice);
        return;
    }
    // The choice rests on the status published at this moment, so a second press before playback
    // has reacted posts the same request again.
    requests.post(status.playing() ? TransportRequest::stop : TransportRequest::play);
}

} // namespace velto
