/*
 * Wraps JUCE's device selector in a dialog window and launches it without waiting for it to close.
 * The caller's device manager is used by reference, so it must outlive the window.
 */
#include "plugin/standalone_audio_dialog.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace velto
{

juce::DialogWindow* openAudioSettingsDialog(juce::AudioDeviceManager& devices, int outputChannels)
{
    // No audio input (the instrument takes none); MIDI inputs, whose keys transpose the phrase.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(devices, 0, 0, 0, outputChannels,
                                                                         true, true, true, false);
    selector->setSize(500, 450);

    juce::DialogWindow::LaunchOptions options;
    // Ownership passes to the options here, which leaves selector null; the background colour
    // below is therefore looked up through options.content.
    options.content.setOwned(selector.release());
    options.dialogTitle = audioSettingsTitle;
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    return options.launchAsync();
}

} // namespace velto
