#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

namespace velto
{

// What the file commands remember for as long as the instrument lives, in memory only (not in
// the host project): the folder of the last file chosen, and the phrase file last opened or
// saved with the melody it then held.
struct FileMemory
{
    juce::File folder;
    juce::File phrase;
    tavr::Melody phraseMelody;
};

} // namespace velto
