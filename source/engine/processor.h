#pragma once

#include "engine/audition.h"
#include "engine/kept_play_head.h"
#include "engine/sequencer.h"
#include "engine/transport.h"
#include "model/melody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// The plug-in's audio processor: parameters, bus layout and host contract, the melody that plays
// and its shared copy, the sequencer, the preview voices and the published playback state.
class VeltoProcessor : public juce::AudioProcessor
{
  public:
    VeltoProcessor();
    ~VeltoProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout parameters();

    // A copy of the shared melody, taken under the melody lock. Any thread but the audio thread.
    tavr::Melody melody() const;
    // Accepts a valid melody as the new shared melody (the audio thread takes it over at a later
    // block); refuses an invalid one with false and changes nothing.
    bool setMelody(const tavr::Melody& newMelody);

    // Phrase files: writes the shared melody to exactly this file; reads one and, when it holds
    // a valid melody, makes it the shared melody. Parameters, editor size and transport stay.
    bool savePhrase(const juce::File& file);
    bool loadPhrase(const juce::File& file);

    juce::AudioProcessorValueTreeState valueTreeState;

    // Published by the audio thread once per block; the editor only reads them.
    std::atomic<bool> playing{false};
    std::atomic<bool> localOverride{false};
    std::atomic<bool> dawSync{false};
    std::atomic<double> currentBpm{145.0};
    std::atomic<double> phrasePosition{-1.0};

    // Last editor size, kept with the plug-in state.
    std::atomic<int32_t> editorWidth{1080};
    std::atomic<int32_t> editorHeight{936};

    // Requests to the audio thread (velto::TransportRequest), taken once per block.
    std::atomic<int32_t> transportRequest{0};

    // The melody exchange. Other threads hold the lock for one whole-record copy; the audio
    // thread only ever tries it.
    mutable juce::SpinLock melodyLock;
    tavr::Melody sharedMelody;
    int32_t melodyVersion = 1;

    // Audio-thread state. Public for inspection by the tests; nothing else touches it while
    // processing runs.
    tavr::Melody playMelody;
    int32_t playedVersion = 0;
    velto::Sequencer sequencer;
    double sampleRate = 48000.0;
    double internalPosition = 0.0;
    velto::TransportMemory transport;
    velto::AuditionVoices voices;
    velto::KeptPlayHead lv2PlayHead; // LV2 build only: the host's position between its reports

  private:
    void takeOverMelody();
    void renderChunk(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int chunkStart, int chunkSize,
                     int tone, double gain);

    std::atomic<float>* followParam = nullptr;
    std::atomic<float>* monitorParam = nullptr;
    std::atomic<float>* levelParam = nullptr;
    std::atomic<float>* toneParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeltoProcessor)
};
