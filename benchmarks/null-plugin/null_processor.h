/*
 * Answers the host with constants and empty bodies, apart from two clears per block and a check of
 * the bus layout. With no fields of its own, the class carries nothing from one call to the next.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The floor the benchmarks measure VELTO against: the same buses (a stereo or mono "Preview"
// output, no input), MIDI out, and nothing but silence and an empty MIDI buffer in every block.
class NullProcessor : public juce::AudioProcessor
{
  public:
    NullProcessor()
        : juce::AudioProcessor(BusesProperties().withOutput("Preview", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "VELTO Null"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // The caller's samples may still be in here, and would be heard if left.
        buffer.clear();
        // Incoming and outgoing events share this buffer, so uncleared input would pass through as
        // output.
        midi.clear();
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One, not zero, because some hosts cope badly with no programs.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        const auto output = layouts.getMainOutputChannelSet();
        // A disabled output is neither mono nor stereo, so it is refused, as is a main input with
        // channels.
        return layouts.getMainInputChannelSet().size() == 0 &&
               (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
    }

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NullProcessor)
};
