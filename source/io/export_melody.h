#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

namespace tavr
{

// The tempo an exported file carries: the tempo in use, rounded to the nearest whole beat per
// minute (halves away from zero) and kept within the melody's tempo range 40..240.
int exportTempo(double beatsPerMinute);

// The melody as SAVE MIDI and the drag-out write it: the given one with the tempo in use. A
// tempo that is not a number at all leaves the melody's own.
Melody melodyForExport(const Melody& melody, double beatsPerMinute);

// "Tavrin VELTO - <number in lower-case hex>.mid" in the folder, never an existing file.
juce::File dragOutFile(const juce::File& folder, juce::int64 number);

// A new drag-out file name in the system temporary folder, from a random 64-bit number.
juce::File newDragOutFile();

} // namespace tavr
