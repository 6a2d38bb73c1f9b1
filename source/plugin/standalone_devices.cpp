#include "plugin/standalone_devices.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#if JucePlugin_Build_Standalone
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#endif

namespace velto
{

bool standaloneAudioDeviceOpen()
{
#if JucePlugin_Build_Standalone
    // The holder of the application's one window; the device can be closed and another opened
    // at any time through Options > Audio/MIDI Settings, so it is asked every time.
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
    {
        auto* device = holder->deviceManager.getCurrentAudioDevice();
        return device != nullptr && device->isOpen() && device->isPlaying();
    }
#endif
    return true;
}

} // namespace velto
