#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace velto_test
{

// A new folder in the system's temporary folder, named for this process and a random number:
// test processes run side by side, and a name merely free a moment ago may be taken by another
// one before it is created.
inline juce::File uniqueTempFolder(const juce::String& prefix)
{
    for (;;)
    {
        const juce::File folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile(prefix + "-" + juce::String(getpid()) + "-" +
                              juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        if (!folder.exists() && folder.createDirectory())
            return folder;
    }
}

} // namespace velto_test
