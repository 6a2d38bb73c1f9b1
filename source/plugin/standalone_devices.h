#pragma once

namespace velto
{

// Whether the standalone application has an audio device open and running: without one no
// block is processed and nothing plays. True when there is no standalone window to ask.
bool standaloneAudioDeviceOpen();

} // namespace velto
