#pragma once

#include <array>

namespace velto
{

// The output pitch each sounding note of the phrase went out on, so that it ends there whatever
// the transposition has become since. Audio thread only.
class TransposedNotes
{
  public:
    // A note of the phrase starts: its output pitch, or -1 when the transposition puts it outside
    // 0..127 (it is dropped, and so is its end). When another note of the phrase already sounds
    // on that output pitch, `endFirst` is that pitch: end it there first, it will not end again.
    int start(int note, int transposition, int& endFirst)
    {
        endFirst = -1;
        const int out = note + transposition;
        if (out < 0 || out > 127)
        {
            outOf[index(note)] = -1;
            return -1;
        }
        const int owner = ownerOf[index(out)];
        if (owner >= 0 && owner != note && outOf[index(owner)] == out)
        {
            endFirst = out;
            outOf[index(owner)] = -1;
        }
        outOf[index(note)] = out;
        ownerOf[index(out)] = note;
        return out;
    }

    // A note of the phrase ends: the output pitch to end, or -1 when it never went out.
    int end(int note)
    {
        const int out = outOf[index(note)];
        outOf[index(note)] = -1;
        return out;
    }

  private:
    static size_t index(int pitch) { return static_cast<size_t>(pitch & 0x7f); }

    std::array<int, 128> outOf = filled();   // by the phrase's pitch
    std::array<int, 128> ownerOf = filled(); // by the output pitch

    static std::array<int, 128> filled()
    {
        std::array<int, 128> a{};
        a.fill(-1);
        return a;
    }
};

} // namespace velto
