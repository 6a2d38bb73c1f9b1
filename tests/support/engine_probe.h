#pragma once

// The declared ways tests look into the engine: what the audio thread keeps, and the melody
// lock held as another thread would hold it.

#include "engine/playback_engine.h"

namespace velto
{

struct PlaybackEngineProbe
{
    static const tavr::Melody& playMelody(const PlaybackEngine& e) { return e.playMelody; }
    // Writable, for a test that makes the audio thread's copy differ from the shared melody.
    static tavr::Melody& playMelody(PlaybackEngine& e) { return e.playMelody; }
    static int32_t playedVersion(const PlaybackEngine& e) { return e.playedVersion; }
    static Sequencer& sequencer(PlaybackEngine& e) { return e.sequencer; }
    static const AuditionVoices& voices(const PlaybackEngine& e) { return e.voices; }
    static const TransportMemory& transport(const PlaybackEngine& e) { return e.transport; }
    static double internalPosition(const PlaybackEngine& e) { return e.internalPosition; }
    static double sampleRate(const PlaybackEngine& e) { return e.sampleRate; }
};

struct MelodyExchangeProbe
{
    static void lock(MelodyExchange& m) { m.lock.enter(); }
    static void unlock(MelodyExchange& m) { m.lock.exit(); }
};

} // namespace velto
