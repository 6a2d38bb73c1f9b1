#pragma once

#include "engine/playback_engine.h"
#include "session/editing_session.h"
#include "session/export_cycles.h"
#include "session/file_memory.h"
#include "session/window_size.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace velto
{

// What the window works with, all owned by the processor and outliving the window: the editing
// session, playback (its published status and transport requests), the host parameters, the
// stored window size, what the file commands remember and the export's cycle count.
struct EditorContext
{
    EditingSession& session;
    PlaybackEngine& playback;
    juce::AudioProcessorValueTreeState& parameters;
    WindowSize& windowSize;
    FileMemory& files;
    ExportCycles& exportCycles;
    // Whether an audio device is open to run playback; asked on the message thread at every
    // poll. Only the standalone application sets it: a host always runs its plug-ins, so none
    // means there is.
    std::function<bool()> audioDeviceOpen = {};
    // Why the last host state handed to the instrument could not be read, once; empty when none
    // was refused since. Asked on the message thread at every poll.
    std::function<juce::String()> refusedStateNotice = {};
};

} // namespace velto
