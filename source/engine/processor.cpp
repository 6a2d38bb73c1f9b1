/*
 * Turns the phrase into MIDI notes and an audible preview, block by block, on the host's clock or
 * an internal one. Other threads replace the shared melody under a lock; at the start of a block
 * the audio thread tries to copy it into its own melody, then picks the clock, publishes the
 * playback state and works through the block in chunks. For each chunk the sequencer fills its
 * event list first, and the rendering step then sends those events to the MIDI buffer and the
 * preview voices. Requests and playback state cross threads as atomics.
 */
#include "engine/processor.h"

#include "editor/velto_editor.h"
#include "engine/initial_melody.h"
#include "engine/parameters.h"

#include <algorithm>
#include <cmath>

VeltoProcessor::VeltoProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Preview", juce::AudioChannelSet::stereo(), true)),
      valueTreeState(*this, nullptr, "VELTO", parameters()), sharedMelody(velto::initialMelody()),
      playMelody(sharedMelody)
{
    // The pointers lead to atomics that the value tree state owns, so a block reads its parameters
    // without a lookup by name.
    followParam = valueTreeState.getRawParameterValue(velto::param::follow);
    monitorParam = valueTreeState.getRawParameterValue(velto::param::monitor);
    levelParam = valueTreeState.getRawParameterValue(velto::param::level);
    toneParam = valueTreeState.getRawParameterValue(velto::param::tone);
    sequencer.resetPending = true;
}

VeltoProcessor::~VeltoProcessor() = default;

// Static because the constructor's initialiser list calls it while the object is still being
// built.
juce::AudioProcessorValueTreeState::ParameterLayout VeltoProcessor::parameters()
{
    return velto::parameterLayout();
}

const juce::String VeltoProcessor::getName() const
{
    return "Tavrin VELTO";
}

double VeltoProcessor::getTailLengthSeconds() const
{
    return 0.05;
}

bool VeltoProcessor::acceptsMidi() const
{
    return false;
}

bool VeltoProcessor::producesMidi() const
{
    return true;
}

bool VeltoProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VeltoProcessor::createEditor()
{
    return new VeltoEditor(*this);
}

bool VeltoProcessor::hasEditor() const
{
    return true;
}

int VeltoProcessor::getNumPrograms()
{
    return 1;
}

int VeltoProcessor::getCurrentProgram()
{
    return 0;
}

void VeltoProcessor::setCurrentProgram(int) {}

const juce::String VeltoProcessor::getProgramName(int)
{
    return "Phrase";
}

void VeltoProcessor::changeProgramName(int, const juce::String&) {}

bool VeltoProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    // A disabled output is neither mono nor stereo, so it is refused as well.
    return input.size() == 0 &&
           (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

void VeltoProcessor::prepareToPlay(double newSampleRate, int)
{
    sequencer.resetPending = true;
    // melodyVersion starts at 1 and counts up, so 0 matches no version and the next block that
    // gets the lock copies the shared melody again.
    playedVersion = 0;
    sampleRate = newSampleRate;
    internalPosition = 0.0;
    transport = {};
    // Drops a request left from before, such as the stop that releaseResources stores.
    transportRequest.store(velto::requestNone);
    playing.store(false);
    localOverride.store(false);
    voices.prepare(sampleRate);
    lv2PlayHead.reset();
}

void VeltoProcessor::releaseResources()
{
    transportRequest.store(velto::requestStop);
    playing.store(false);
    sequencer.resetPending = true;
}

tavr::Melody VeltoProcessor::melody() const
{
    const juce::SpinLock::ScopedLockType lock(melodyLock);
    // The returned copy is complete before the lock's destructor runs, so a caller can't get a
    // half-replaced melody.
    return sharedMelody;
}

bool VeltoProcessor::setMelody(const tavr::Melody& newMelody)
{
    // Checked before the lock is taken, to keep the time short in which the audio thread's try can
    // fail.
    if (!tavr::isValid(newMelody))
        return false;
    const juce::SpinLock::ScopedLockType lock(melodyLock);
    // The same phrase again changes nothing, so the audio thread has nothing to take over.
    if (newMelody == sharedMelody)
        return true;
    sharedMelody = newMelody;
    // Raised under the same lock as the melody, so the audio thread can't see a new version with
    // the old notes.
    ++melodyVersion;
    return true;
}

void VeltoProcessor::takeOverMelody()
{
    // One try: when an editor or the host holds the lock, this block plays the previous melody.
    if (!melodyLock.tryEnter())
        return;
    // Several changes between two blocks collapse into one takeover of the latest. After a failed
    // try playedVersion is still behind, so a later block catches up.
    if (melodyVersion != playedVersion)
    {
        playMelody = sharedMelody;
        playedVersion = melodyVersion;
        sequencer.changePending = true;
    }
    melodyLock.exit();
}

void VeltoProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    midi.clear();

    // Must come before the clock is chosen: the tempo and phrase length used below are read from
    // playMelody.
    takeOverMelody();

    // The LV2 wrapper reports the host's position only in blocks where the transport changed.
    juce::AudioPlayHead* head = getPlayHead();
    if (wrapperType == wrapperType_LV2)
        head = lv2PlayHead.forBlock(head, buffer.getNumSamples(), sampleRate);
    const velto::HostInfo host = velto::readHostInfo(head);
    const bool follow = followParam->load() > 0.5f;
    // The exchange takes a request exactly once; of two requests stored between blocks, the later
    // one wins.
    const int32_t request = transportRequest.exchange(velto::requestNone);
    const velto::Clock clock =
        velto::chooseClock(transport, host, follow, request, internalPosition, playMelody.tempo);
    // Only ever sets the flag, so a reset still pending from prepareToPlay or releaseResources
    // isn't lost.
    if (clock.resetSequencer)
        sequencer.resetPending = true;
    const double hostSlack = velto::continuitySlack(transport, host, buffer.getNumSamples(), sampleRate);
    const double slack = clock.sync && !transport.localActive ? hostSlack : 0.0;
    if (clock.restartLocalClock)
        internalPosition = 0.0;

    const double phraseBeats = playMelody.length * 0.25;
    dawSync.store(clock.sync);
    currentBpm.store(clock.tempo);
    playing.store(clock.playing);
    localOverride.store(transport.localActive);
    // The second fmod brings negative positions into the phrase: with 4 beats, -1 gives -1, then
    // 3; 9.5 gives 1.5, then 5.5, then 1.5 again.
    phrasePosition.store(
        clock.playing ? std::fmod(std::fmod(clock.position, phraseBeats) + phraseBeats, phraseBeats) : -1.0);

    // At 120 BPM and 48000 Hz this is 1/24000 beat per sample.
    const double beatsPerSample = clock.tempo / (60.0 * sampleRate);
    // With the monitor off only the gain drops to zero; the notes still go out as MIDI and still
    // reach the voices.
    const double gain = monitorParam->load() > 0.5f ? static_cast<double>(levelParam->load()) : 0.0;
    const int tone = static_cast<int>(toneParam->load());

    const int total = buffer.getNumSamples();
    // A block of 1200 samples runs as 512, 512 and 176. Each chunk's beat is computed from the
    // block's start, so rounding doesn't add up, and only the first chunk needs the slack because
    // the others follow directly on their predecessor.
    for (int chunkStart = 0; chunkStart < total; chunkStart += velto::chunkSamples)
    {
        const int chunkSize = std::min(velto::chunkSamples, total - chunkStart);
        sequencer.process(playMelody, clock.position + beatsPerSample * chunkStart, beatsPerSample, chunkSize,
                          clock.playing, chunkStart == 0 ? slack : 0.0);
        renderChunk(buffer, midi, chunkStart, chunkSize, tone, gain);
    }

    if (clock.advances)
        internalPosition += total * beatsPerSample;
}

void VeltoProcessor::renderChunk(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int chunkStart,
                                 int chunkSize, int tone, double gain)
{
    // Every sample of the chunk is written here: the voices' output wherever one may sound (the
    // voices write zeros where none does), else silence, which a buffer already marked clear
    // keeps without touching a sample.
    const int channels = buffer.getNumChannels();
    // Decided before the events are handed over, so a chunk that is silent until a note starts
    // halfway through still counts as sounding.
    const bool sound = voices.anyActive() || sequencer.eventCount > 0;
    // With no output channels the voices render into this array, so their state still advances.
    float scratch[velto::chunkSamples];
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
        while (e < sequencer.eventCount && sequencer.events[static_cast<size_t>(e)].sample == rendered)
        {
            const velto::Event& event = sequencer.events[static_cast<size_t>(e++)];
            // Event positions count from the chunk, MIDI positions from the block: sample 40 of
            // the chunk at 512 is sent at 552.
            const int at = chunkStart + event.sample;
            if (event.velocity > 0)
                midi.addEvent(
                    juce::MidiMessage::noteOn(1, event.note, static_cast<juce::uint8>(event.velocity)), at);
            else
                midi.addEvent(juce::MidiMessage::noteOff(1, event.note), at);
            voices.noteEvent(event.note, event.velocity);
        }
        // The events are sorted by sample, so the next one lies past `rendered` and each run has
        // at least one sample. Events at 0 and 100 in a chunk of 512 give runs of 100 and 412
        // samples.
        const int next = e < sequencer.eventCount
                             ? std::min(sequencer.events[static_cast<size_t>(e)].sample, chunkSize)
                             : chunkSize;
        if (sound)
            voices.render(out + rendered, copy != nullptr ? copy + rendered : nullptr, next - rendered, tone,
                          gain);
        rendered = next;
    }

    // The voices write two channels at most; further ones repeat the first. A silent chunk has
    // already been cleared on all channels.
    if (sound)
        for (int ch = 2; ch < channels; ++ch)
            buffer.copyFrom(ch, chunkStart, buffer, 0, chunkStart, chunkSize);
}
