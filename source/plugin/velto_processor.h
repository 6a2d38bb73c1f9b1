#pragma once

#include "engine/playback_engine.h"
#include "model/melody.h"
#include "plugin/refused_state.h"
#include "session/editing_session.h"
#include "session/export_cycles.h"
#include "session/file_memory.h"
#include "session/window_size.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor, as both wrappers and the standalone create it: the host
// contract, the four parameters and the bus layout around the playback engine, the editing
// session the window works with, and the plug-in state.
class VeltoProcessor : public juce::AudioProcessor
{
  public:
    VeltoProcessor();
    ~VeltoProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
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

    // The melody that plays, or one just restored on its way to the window; any thread but the
    // audio thread. Every change goes through the session.
    tavr::Melody melody() const;

    juce::AudioProcessorValueTreeState& parameterState() { return state; }
    velto::PlaybackEngine& engine() { return playback; }
    const velto::PlaybackEngine& engine() const { return playback; }
    velto::EditingSession& session() { return editing; }
    velto::WindowSize& windowSize() { return window; }
    const velto::WindowSize& windowSize() const { return window; }
    velto::FileMemory& fileMemory() { return files; }
    velto::ExportCycles& exportCycles() { return cycles; }
    const velto::ExportCycles& exportCycles() const { return cycles; }
    const velto::FileMemory& fileMemory() const { return files; }

  private:
    juce::AudioProcessorValueTreeState state;
    velto::PlaybackEngine playback;
    velto::EditingSession editing;
    velto::WindowSize window;
    velto::ExportCycles cycles;
    velto::RefusedState refused;
    // The file dialogs' folder (kept in the state too) and the open phrase file.
    velto::FileMemory files;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VeltoProcessor)
};
