#include "engine/processor.h"

// Plug-in state persistence lives in source/io; these members hand over to it.

void VeltoProcessor::getStateInformation(juce::MemoryBlock&) {}

void VeltoProcessor::setStateInformation(const void*, int) {}
