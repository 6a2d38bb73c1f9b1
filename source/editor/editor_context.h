#pragma once

#include "editor/editing_session.h"
#include "editor/window_size.h"
#include "engine/playback_engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto
{

// What the window works with, all owned by the processor and outliving the window: the editing
// session, playback (its published status and transport requests), the host parameters and
// the stored window size.
struct EditorContext
{
    EditingSession& session;
    PlaybackEngine& playback;
    juce::AudioProcessorValueTreeState& parameters;
    WindowSize& windowSize;
};

} // namespace velto
