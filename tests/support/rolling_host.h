#pragma once

// A host rolling at 120 BPM from beat 3, for the engine's rig and the processor's alike.

#include "support/midi_capture.h"

#include <vector>

namespace velto_test
{

// Plays `blocks` blocks of 512 samples at 48 kHz. With sparseReports the host reports its
// position in the first block only, as LV2 hosts do while the transport runs on unchanged.
template <typename AnyRig> std::vector<MidiNote> rollingHost(AnyRig& rig, int blocks, bool sparseReports)
{
    constexpr int blockSize = 512;
    std::vector<MidiNote> all;
    rig.head.isPlaying = true;
    rig.head.bpm = 120.0;
    for (int b = 0; b < blocks; ++b)
    {
        rig.head.reportsPosition = b == 0 || !sparseReports;
        rig.head.ppq = 3.0 + b * blockSize * 120.0 / (60.0 * 48000.0);
        const auto notes = rig.block(blockSize, b * blockSize);
        all.insert(all.end(), notes.begin(), notes.end());
    }
    return all;
}

} // namespace velto_test
