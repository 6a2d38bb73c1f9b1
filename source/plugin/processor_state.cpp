// The plug-in state of the processor: thin members over the format in io.
#include "io/plugin_state.h"
#include "plugin/velto_processor.h"

void VeltoProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto size = window.size();
    tavr::packState(tavr::stateTree(state.copyState(), size.width, size.height, melody(), cycles.cycles(),
                                    files.folder().getFullPathName()),
                    destData);
}

void VeltoProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    tavr::RestoredState restored;
    const tavr::ReadResult read = tavr::readState(data, sizeInBytes, restored);
    if (!read)
    {
        // Nothing changes; the window tells why once it is open.
        refused.record(read);
        return;
    }
    state.replaceState(restored.parameters);
    // On whatever thread the host calls: it plays from the next block on, and the window has it
    // from the message thread. The reader accepts only melodies that playback accepts.
    editing.restore(restored.melody);
    window.store(restored.editorWidth, restored.editorHeight);
    cycles.store(restored.exportCycles);
    // Only a full path names a folder; the dialogs check it still is one when they open.
    files.setFolder(juce::File::isAbsolutePath(restored.lastFolder) ? juce::File(restored.lastFolder)
                                                                    : juce::File());
    // Playback follows the host again; the engine publishes that at its next block.
    playback.requests().post(velto::TransportRequest::followHost);
}
