#include "engine/processor.h"

#include "engine/transport.h"
#include "io/phrase_file.h"
#include "io/plugin_state.h"

// Plug-in state and phrase files: thin members over the formats in source/io.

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
    const juce::ValueTree parameterState = valueTreeState.copyState();
    const int width = editorWidth.load();
    const int height = editorHeight.load();
    const tavr::Melody current = melody();
    tavr::packState(tavr::stateTree(parameterState, width, height, current), destData);
}

void VeltoProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    tavr::RestoredState restored;
    if (!tavr::readState(data, sizeInBytes, stateParameters(valueTreeState), restored))
        return;
    valueTreeState.replaceState(restored.parameters);
    setMelody(restored.melody); // the reader accepts only melodies that setMelody accepts
    editorWidth.exchange(restored.editorWidth);
    editorHeight.exchange(restored.editorHeight);
    transportRequest.exchange(velto::requestFollowHost);
    playing.exchange(false);
    localOverride.exchange(false);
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
