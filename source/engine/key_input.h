#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace velto
{

// The MIDI a host hands the instrument, on the audio thread. With "Follow keys" each note-on
// transposes the phrase: the played note's distance from the phrase's root, folded into -6..+5
// semitones, for every note that starts at or after it, until the next note-on. Incoming notes
// never reach the output (the instrument is the melody's source); every other event passes
// through unchanged and in order. Never allocates, locks or waits: the events kept for passing
// through have fixed room of their own.
class KeyInput
{
  public:
    // Room for the events passed through in one block (thousands of them); beyond it the rest
    // of a block's are dropped.
    static constexpr size_t passThroughBytes = 65536;

    // Reads the block's input and leaves in `midi` only the events that pass through. With
    // followKeys off the transposition returns to 0 at once; rootPitch is the phrase's root.
    void read(juce::MidiBuffer& midi, bool followKeys, int rootPitch);

    // The transposition of a note that starts at this sample of the block just read.
    int transpositionAt(int sample) const;
    // The transposition after the whole block: where the next block starts.
    int transposition() const { return current; }

    // The played note's distance from the root, folded into -6..+5.
    static int fold(int playedNote, int rootPitch);

  private:
    struct Change
    {
        int sample;
        int transposition;
    };
    // The transposition at the block's start and its changes in the block, in sample order; a
    // block with more note-ons than this keeps the latest in the last entry.
    static constexpr int maxChanges = 256;
    std::array<Change, maxChanges> changes{};
    int changeCount = 0;
    int atStart = 0;
    int current = 0;
    // The passed events in the buffer's own layout: sample, size, bytes.
    std::array<uint8_t, passThroughBytes> kept{};
    size_t keptBytes = 0;
};

} // namespace velto
