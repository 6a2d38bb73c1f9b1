#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

namespace velto
{

// What the file commands remember for as long as the instrument lives: the folder of the last
// file chosen, which the host project keeps too, and the phrase file last opened or saved with
// the melody it then held (message thread only).
class FileMemory
{
  public:
    // Any thread: hosts save and restore the state on a thread of their own.
    juce::File folder() const
    {
        const juce::SpinLock::ScopedLockType hold(lock);
        return lastFolder;
    }
    void setFolder(const juce::File& f)
    {
        const juce::SpinLock::ScopedLockType hold(lock);
        lastFolder = f;
    }

    juce::File phrase;
    tavr::Melody phraseMelody;

  private:
    mutable juce::SpinLock lock;
    juce::File lastFolder;
};

} // namespace velto
