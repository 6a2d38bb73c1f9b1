#pragma once

#include "host_checks.h"

namespace velto_host
{

// A keyboard played into the instance through the VST3 event input: with TRANSPOSE on "Follow
// keys" a note-on of A transposes the C phrase 3 semitones down from its sample on, with "Off"
// it changes nothing, and the key itself never reaches the output.
void checkKeys(const juce::File& bundle, CheckLog& log);

} // namespace velto_host
