#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// Options > "Audio/MIDI Settings..." of the standalone application: the audio device (ALSA or
// JACK, its outputs, rate and block size) and the MIDI output, in a window of its own that draws
// its title and close button itself, so both show with or without a window manager. Escape
// closes it too. Returns the window, which deletes itself when closed.
juce::DialogWindow* openAudioSettingsDialog(juce::AudioDeviceManager& devices, int outputChannels);

constexpr const char* audioSettingsTitle = "Audio/MIDI Settings";

} // namespace velto
