// loadPhrase on arbitrary file content: a refused file changes nothing in the processor; an
// accepted one makes a valid melody the processor's, which saves and loads back unchanged.

#include "processor_fuzz.h"

#include <cstdint>

using velto_fuzz::require;
using velto_fuzz::Snapshot;

namespace
{
// A folder of our own for the files, removed when the run ends.
struct ScratchFolder
{
    juce::TemporaryFile folder{"velto-phrase-fuzz"};
    ScratchFolder() { folder.getFile().createDirectory(); }
    ~ScratchFolder() { folder.getFile().deleteRecursively(); }
};

juce::File scratch(const char* name)
{
    static ScratchFolder scratchFolder;
    return scratchFolder.folder.getFile().getChildFile(name);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velto_fuzz::startFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000)
        return 0;
    static auto& processor = *new VeltoProcessor;
    const juce::File input = scratch("input.velto");
    require(input.replaceWithData(data, size));
    const Snapshot before(processor);

    if (!processor.loadPhrase(input))
    {
        require(Snapshot(processor) == before);
        return 0;
    }
    const tavr::Melody loaded = processor.melody();
    require(tavr::isValid(loaded));
    // The phrase that was already there again changes nothing the audio thread would take over.
    require(processor.engine().melodies().version() ==
            before.melodyVersion + (loaded == before.melody ? 0 : 1));
    require(size <= 65536);

    const juce::File output = scratch("output.velto");
    require(processor.savePhrase(output));
    VeltoProcessor fresh;
    require(fresh.loadPhrase(output));
    require(fresh.melody() == loaded);
    return 0;
}
