// For the DAW checks, as JSON on standard output.
//
//   velto-phrase-notes            one cycle of the phrase a fresh instrument plays, laid out by the
//                                 playback code itself: {"beats": phrase length, "steps": [onset of
//                                 every step], "notes": [[pitch, velocity, start, end]]}, in beats
//   velto-phrase-notes FILE       the four parameters of the plug-in state saved in FILE (the
//                                 host's text form of the state), as an instance restored from it
//                                 holds them: {"follow": 0..1, ...}, each as a fraction of its range

#include "model/host_parameters.h"
#include "model/initial_melody.h"
#include "model/melody.h"
#include "plugin/velto_processor.h"

#include <cstdio>

namespace
{
int printPhrase()
{
    const tavr::Melody melody = tavr::initialMelody();
    std::printf("{\"beats\": %.17g, \"steps\": [", melody.length * 0.25);
    for (int step = 0; step < melody.length; ++step)
        std::printf("%s%.17g", step == 0 ? "" : ", ", tavr::stepOnset(melody, step));
    std::printf("], \"notes\": [");
    const char* separator = "";
    for (int step = 0; step < melody.length; ++step)
        for (const tavr::NoteSpan& note : tavr::stepNotes(melody, step))
        {
            std::printf("%s[%d, %d, %.17g, %.17g]", separator, note.pitch, note.velocity, note.start,
                        note.end);
            separator = ", ";
        }
    std::printf("]}\n");
    return 0;
}

int printParameters(const char* path)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding(juce::File(path).loadFileAsString().trim()))
    {
        std::fprintf(stderr, "velto-phrase-notes: %s holds no state\n", path);
        return 1;
    }
    // A refused state leaves the defaults, which the checks tell from the values they set.
    VeltoProcessor processor;
    processor.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    const char* separator = "{";
    for (const auto& p : tavr::hostParameterTable)
    {
        std::printf("%s\"%s\": %.6f", separator, p.id,
                    processor.parameterState().getParameter(p.id)->getValue());
        separator = ", ";
    }
    std::printf("}\n");
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    return argc > 1 ? printParameters(argv[1]) : printPhrase();
}
