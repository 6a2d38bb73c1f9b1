#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velto
{

// When the standalone application writes its state to the settings file: soon after a change,
// once the state has held still for a moment, and at the latest a second after the first
// change not yet written, so that a crash or a kill loses at most that second. The keeper sees
// a change up to one idle poll late, which the latest write allows for.
class SaveSchedule
{
  public:
    static constexpr int idlePollMs = 250;
    static constexpr double quietMs = 300.0;
    static constexpr double latestMs = 1000.0 - idlePollMs;

    explicit SaveSchedule(const juce::String& written) : lastWritten(written), lastSeen(written) {}

    // Given the state as it is now: true when it should be written now.
    bool due(const juce::String& state, double nowMs);
    // The state that was written.
    void written(const juce::String& state);
    // Whether a state seen is not written yet.
    bool pending() const { return lastSeen != lastWritten; }

  private:
    juce::String lastWritten, lastSeen;
    double firstChangeMs = 0.0, lastChangeMs = 0.0;
};

// The poll on the message thread that keeps the settings file in step with the plug-in state,
// through the functions it is given: one tells cheaply whether what the state is made of may
// have changed since it last asked, one reads the state (the base64 text the settings file
// holds), one writes it. The state is read only after a possible change: written out in full
// at every poll, it would cost the idle window more than all its painting. It polls quickly only
// while a change waits to be written, and four times a second otherwise, on the frames of the
// window's display, which the framework runs anyway: a timer of its own would wake the whole
// message loop at every poll.
class StandaloneStateKeeper
{
  public:
    static constexpr int pollMs = 100;

    StandaloneStateKeeper(juce::Component& window, std::function<bool()> mayHaveChanged,
                          std::function<juce::String()> readState,
                          std::function<void(const juce::String&)> writeState, const juce::String& written);

    // One poll at this time (milliseconds); the frames make it once its interval has passed.
    void poll(double nowMs);

  private:
    void displayFrame();

    std::function<bool()> changed;
    std::function<juce::String()> read;
    std::function<void(const juce::String&)> write;
    SaveSchedule schedule;
    juce::String current; // the state as last read
    double nextPollMs = 0.0;
    juce::VBlankAttachment frames;
};

} // namespace velto
