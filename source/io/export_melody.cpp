/*
 * Gives a copy of the melody the tempo in use for export, and picks unused file names for the
 * drag-out.
 */
#include "io/export_melody.h"

#include <cmath>

namespace tavr
{

int exportTempo(double beatsPerMinute)
{
    return static_cast<int>(std::round(juce::jlimit(40.0, 240.0, beatsPerMinute)));
}

Melody melodyForExport(const Melody& melody, double beatsPerMinute)
{
    Melody copy = melody;
    // Converting a NaN to int is undefined, so it must not reach exportTempo. Finite values do:
    // 127.5 becomes 128.
    if (std::isfinite(beatsPerMinute))
        copy.tempo = exportTempo(beatsPerMinute);
    return copy;
}

juce::File dragOutFile(const juce::File& folder, juce::int64 number)
{
    return folder.getNonexistentChildFile("Tavrin VELTO - " + juce::String::toHexString(number), ".mid",
                                          true);
}

juce::File newDragOutFile()
{
    return dragOutFile(juce::File::getSpecialLocation(juce::File::tempDirectory),
                       juce::Random::getSystemRandom().nextInt64());
}

} // namespace tavr
