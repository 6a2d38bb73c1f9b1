#pragma once

#include "engine/audition_kernels.h"

#include <array>

namespace velto::audition
{

// The envelope smoothers, run sample by run sample: what carries a voice's state across a run
// (in double precision) and what its samples are computed from (in single precision).
struct SmootherTables
{
    static constexpr double attackRate = 0.003;
    static constexpr double releaseRate = 0.0015;

    // Built from the smoothers' own recurrences, so that a run from silence or from full level
    // follows the plain per-sample formula to the last bit.
    SmootherTables();

    // rise[i]: a held envelope started from 0 after i + 1 samples; fall[i]: a released one
    // started from 1.
    std::array<double, runLength> rise{};
    std::array<double, runLength> fall{};
    // The decays (1 - rate)^(i + 1) at run sample i = 8j + k, split into a block and a lane factor.
    alignas(64) std::array<float, runBlocks> attackBlockDecay{};
    alignas(64) std::array<float, runBlocks> releaseBlockDecay{};
    alignas(32) std::array<float, lanes> attackLaneDecay{};
    alignas(32) std::array<float, lanes> releaseLaneDecay{};
};

// Per MIDI note, for one sample rate: the rotation by 8j samples (j = 0..64) and by m samples
// (m = 0..7) that carry a phasor to the end of a run; the rotations by 8j samples and by k + 1
// samples (k = 0..7) that give a run's samples, in single precision.
struct RotationTables
{
    struct Rotation
    {
        double cos;
        double sin;
    };

    void fill(double sampleRate);

    std::array<double, 128> frequency{};
    std::array<double, 128> phaseStep{}; // cycles a sample
    std::array<std::array<Rotation, runBlocks + 1>, 128> blockTurn{};
    std::array<std::array<Rotation, lanes>, 128> sampleTurn{};
    alignas(64) std::array<std::array<float, runBlocks>, 128> blockCos{};
    alignas(64) std::array<std::array<float, runBlocks>, 128> blockSin{};
    alignas(32) std::array<std::array<float, lanes>, 128> laneCos{};
    alignas(32) std::array<std::array<float, lanes>, 128> laneSin{};
};

// The waveform of a preview tone: 0 soft pluck, 2 pure sine, anything else bright pluck.
Waveform waveformOf(int tone);

} // namespace velto::audition
