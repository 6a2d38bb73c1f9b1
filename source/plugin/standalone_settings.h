#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace velto
{

// Where the standalone application keeps its settings file ("Tavrin VELTO.settings").
juce::PropertiesFile::Options standaloneSettingsOptions();

} // namespace velto
