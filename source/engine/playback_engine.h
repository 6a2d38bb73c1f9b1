#pragma once

#include "engine/audition.h"
#include "engine/kept_play_head.h"
#include "engine/key_input.h"
#include "engine/melody_exchange.h"
#include "engine/playback_status.h"
#include "engine/sequencer.h"
#include "engine/transport.h"
#include "engine/transport_requests.h"
#include "engine/transposed_notes.h"
#include "model/host_parameters.h"
#include "model/melody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace velto
{

// The host parameters as the audio thread reads them: the raw values the host's parameter state
// keeps (0 or 1 for a switch, a choice's index, a level itself), one per table row.
struct ParameterValues
{
    std::array<std::atomic<float>*, tavr::hostParameterCount> raw{};

    float operator[](tavr::HostParameter p) const { return raw[static_cast<size_t>(p)]->load(); }
};

// Playback without a plug-in around it: takes the melody over, decides the clock from the host
// and the transport requests, publishes the playback status, sequences the block's notes as MIDI
// on channel 1 and renders the preview sound. process() runs on the audio thread and never
// allocates, locks or waits.
class PlaybackEngine
{
  public:
    PlaybackEngine(const tavr::Melody& initial, const ParameterValues& parameters);

    // A new playback session at this sample rate: the melody is copied again, the clock restarts,
    // the voices fall silent and any local override ends. Never while process() runs.
    void prepare(double sampleRate);
    // Playback pauses: a local stop, taken at the next block. Never while process() runs.
    void release();

    // One host block. With keepsHostPosition the host reports its position only in blocks where
    // its transport changed (LV2), and the engine moves the last report on in between.
    void process(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                 bool keepsHostPosition);

    MelodyExchange& melodies() { return exchange; }
    const MelodyExchange& melodies() const { return exchange; }
    const PlaybackStatus& status() const { return published; }
    TransportRequests& requests() { return transportRequests; }
    const TransportRequests& requests() const { return transportRequests; }

  private:
    void takeOverMelody();
    Clock decideClock(juce::AudioPlayHead* playHead, int numSamples, bool keepsHostPosition, double& slack);
    void publish(const Clock& clock);
    void renderChunk(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int chunkStart, int chunkSize,
                     int tone, double gain);
    // One event of the sequencer to the MIDI output and the preview, at this sample of the block.
    void emit(juce::MidiBuffer& midi, const Event& event, int at);

    MelodyExchange exchange;
    PlaybackStatus published;
    TransportRequests transportRequests;
    ParameterValues params;

    // Audio thread only, once processing has started.
    tavr::Melody playMelody;
    int32_t playedVersion = 0;
    Sequencer sequencer;
    AuditionVoices voices;
    TransportMemory transport;
    KeptPlayHead keptPlayHead;
    // Kept across stops, starts and new playback sessions: a played key holds until the next.
    KeyInput keys;
    TransposedNotes sounding;
    double sampleRate = 48000.0;
    double internalPosition = 0.0;

    friend struct PlaybackEngineProbe; // tests read the audio thread's state
};

} // namespace velto
