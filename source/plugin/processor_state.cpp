// The plug-in state and phrase files of the processor: thin members over the formats in io.
#include "io/phrase_file.h"
#include "io/plugin_state.h"
#include "plugin/velto_processor.h"

namespace
{
// The parameters as the state reader judges them, with the ranges their objects report.
tavr::StateParameters stateParameters(const juce::AudioProcessorValueTreeState& state)
{
    tavr::StateParameters out;
    const char* const ids[] = {"follow", "monitor", "level", "tone"};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto range = state.getParameterRange(ids[i]);
        // Only the preview level is continuous; switches and the tone choice take whole numbers.
        out[i] = {ids[i], range.start, range.end, juce::String(ids[i]) != "level"};
    }
    return out;
}
} // namespace

void VeltoProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    tavr::packState(tavr::stateTree(state.copyState(), window.width(), window.height(), melody()), destData);
}

void VeltoProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    tavr::RestoredState restored;
    if (!tavr::readState(data, sizeInBytes, stateParameters(state), restored))
        return;
    state.replaceState(restored.parameters);
    setMelody(restored.melody); // the reader accepts only melodies that setMelody accepts
    window.store(restored.editorWidth, restored.editorHeight);
    // Playback follows the host again; the engine publishes that at its next block.
    playback.requests().post(velto::TransportRequest::followHost);
}

bool VeltoProcessor::savePhrase(const juce::File& file)
{
    return tavr::savePhraseFile(melody(), file);
}

bool VeltoProcessor::loadPhrase(const juce::File& file)
{
    tavr::Melody loaded;
    return tavr::loadPhraseFile(file, loaded) && setMelody(loaded);
}
