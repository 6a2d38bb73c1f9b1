#include "engine/playback_engine.h"

#include "engine/phrase_position.h"

#include <algorithm>
#include <cmath>

namespace velto
{

PlaybackEngine::PlaybackEngine(const tavr::Melody& initial, const ParameterValues& parameters)
    : exchange(initial), params(parameters), playMelody(initial)
{
    sequencer.requestReset();
}

void PlaybackEngine::prepare(double newSampleRate)
{
    sequencer.requestReset();
    playedVersion = 0;
    sampleRate = newSampleRate;
    internalPosition = 0.0;
    transport = {};
    transportRequests.clear();
    published.isPlaying.store(false);
    published.overriding.store(false);
    voices.prepare(sampleRate);
    keptPlayHead.reset();
}

void PlaybackEngine::release()
{
    transportRequests.post(TransportRequest::stop);
    published.isPlaying.store(false);
    sequencer.requestReset();
}

void PlaybackEngine::takeOverMelody()
{
    // One try: when another thread holds the lock, this block plays the previous melody.
    if (exchange.takeChanged(playMelody, playedVersion))
        sequencer.melodyChanged();
}

Clock PlaybackEngine::decideClock(juce::AudioPlayHead* playHead, int numSamples, bool keepsHostPosition,
                                  double& slack)
{
    if (keepsHostPosition)
        playHead = keptPlayHead.forBlock(playHead, numSamples, sampleRate);
    const HostInfo host = readHostInfo(playHead);
    const bool follow = params[tavr::HostParameter::follow] > 0.5f;
    const Clock clock =
        chooseClock(transport, host, follow, transportRequests.take(), internalPosition, playMelody.tempo);
    if (clock.resetSequencer)
        sequencer.requestReset();
    const double hostSlack = continuitySlack(transport, host, numSamples, sampleRate);
    slack = clock.sync && !transport.localActive ? hostSlack : 0.0;
    if (clock.restartLocalClock)
        internalPosition = 0.0;
    return clock;
}

void PlaybackEngine::publish(const Clock& clock)
{
    // Each value stands on its own for the window: release stores, plain moves on x86, where a
    // sequentially consistent store would drain the store buffer five times a block.
    constexpr auto order = std::memory_order_release;
    published.following.store(clock.sync, order);
    published.tempo.store(clock.tempo, order);
    published.isPlaying.store(clock.playing, order);
    published.overriding.store(transport.localActive, order);
    published.position.store(clock.playing ? phrasePosition(clock.position, playMelody.length) : -1.0, order);
    published.transposed.store(keys.transposition(), order);
}

void PlaybackEngine::process(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                             juce::AudioPlayHead* playHead, bool keepsHostPosition)
{
    const juce::ScopedNoDenormals noDenormals;
    takeOverMelody();
    // What the host hands in: note-ons may transpose the phrase, the rest passes through.
    keys.read(midi, params[tavr::HostParameter::transpose] > 0.5f, tavr::degreePitch(playMelody, 0));
    const int total = buffer.getNumSamples();
    double slack = 0.0;
    const Clock clock = decideClock(playHead, total, keepsHostPosition, slack);
    publish(clock);

    const double beatsPerSample = clock.tempo / (60.0 * sampleRate);
    const double gain = params[tavr::HostParameter::monitor] > 0.5f
                            ? static_cast<double>(params[tavr::HostParameter::level])
                            : 0.0;
    const int tone = static_cast<int>(params[tavr::HostParameter::tone]);

    for (int chunkStart = 0; chunkStart < total; chunkStart += chunkSamples)
    {
        const int chunkSize = std::min(chunkSamples, total - chunkStart);
        sequencer.process(playMelody, clock.position + beatsPerSample * chunkStart, beatsPerSample, chunkSize,
                          clock.playing, chunkStart == 0 ? slack : 0.0);
        renderChunk(buffer, midi, chunkStart, chunkSize, tone, gain);
    }

    if (clock.advances)
        internalPosition += total * beatsPerSample;
}

void PlaybackEngine::renderChunk(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int chunkStart,
                                 int chunkSize, int tone, double gain)
{
    // Every sample of the chunk is written here: the voices' output wherever one may sound (the
    // voices write zeros where none does), else silence, which a buffer already marked clear
    // keeps without touching a sample.
    const int channels = buffer.getNumChannels();
    const bool sound = voices.anyActive() || sequencer.eventCount() > 0;
    float scratch[chunkSamples];
    float* out = scratch;
    float* copy = nullptr;
    if (!sound)
        buffer.clear(chunkStart, chunkSize);
    else if (channels > 0)
    {
        out = buffer.getWritePointer(0, chunkStart);
        copy = channels > 1 ? buffer.getWritePointer(1, chunkStart) : nullptr;
    }

    // Between two event positions the voices render as one run; the events of a sample reach
    // the voices before that sample is rendered.
    int rendered = 0;
    int e = 0;
    while (rendered < chunkSize)
    {
        while (e < sequencer.eventCount() && sequencer.event(e).sample == rendered)
        {
            const Event& event = sequencer.event(e++);
            emit(midi, event, chunkStart + event.sample);
        }
        const int next =
            e < sequencer.eventCount() ? std::min(sequencer.event(e).sample, chunkSize) : chunkSize;
        if (sound)
            voices.render(out + rendered, copy != nullptr ? copy + rendered : nullptr, next - rendered, tone,
                          gain);
        rendered = next;
    }

    if (sound)
        for (int ch = 2; ch < channels; ++ch)
            buffer.copyFrom(ch, chunkStart, buffer, 0, chunkStart, chunkSize);
}

void PlaybackEngine::emit(juce::MidiBuffer& midi, const Event& event, int at)
{
    if (event.controller)
    {
        midi.addEvent(juce::MidiMessage::controllerEvent(1, event.note, event.velocity), at);
        return;
    }
    // The MIDI output and the preview play the same, transposed, notes.
    const auto end = [&](int pitch)
    {
        midi.addEvent(juce::MidiMessage::noteOff(1, pitch), at);
        voices.noteEvent(pitch, 0);
    };
    if (event.velocity == 0)
    {
        if (const int out = sounding.end(event.note); out >= 0)
            end(out);
        return;
    }
    int endFirst = -1;
    const int out = sounding.start(event.note, keys.transpositionAt(at), endFirst);
    if (endFirst >= 0)
        end(endFirst);
    if (out < 0)
        return;
    midi.addEvent(juce::MidiMessage::noteOn(1, out, static_cast<juce::uint8>(event.velocity)), at);
    voices.noteEvent(out, event.velocity);
}

} // namespace velto
