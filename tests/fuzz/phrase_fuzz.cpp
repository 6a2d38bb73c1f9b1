// A phrase file of arbitrary content, read and handed to the processor's session as a melody
// from outside: a refused file changes nothing in the processor; an accepted one makes a valid
// melody the one that plays, which saves and loads back unchanged.

#include "io/phrase_file.h"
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

// Restored rather than opened, so that ten million runs keep no history.
bool load(VeltoProcessor& processor, const juce::File& file)
{
    tavr::Melody loaded;
    return tavr::loadPhraseFile(file, loaded) && processor.session().restore(loaded);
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

    if (!load(processor, input))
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
    require(tavr::savePhraseFile(processor.melody(), output));
    VeltoProcessor fresh;
    require(load(fresh, output));
    require(fresh.melody() == loaded);
    return 0;
}
