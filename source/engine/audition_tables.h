#pragma once

#include <array>
#include <cstddef>

// What the preview voices compute their runs from, for one sample rate.
namespace velto::audition
{

// Samples one run may span.
constexpr int runLength = 512;
// A phasor is carried to the end of a run by a turn of 8j samples and one of m < 8 more.
constexpr int turnBlock = 8;
constexpr int runBlocks = runLength / turnBlock;

// A turn of a voice's phasor.
struct Rotation
{
    double cos;
    double sin;
};

// The envelope's one-pole smoothers. Their rates are given per sample at 48 kHz and scaled to
// the sample rate, so that attack and release take the same time at every rate.
struct Smoothers
{
    static constexpr double referenceRate = 48000.0;
    static constexpr double attackAtReference = 0.003;   // time constant about 7 ms
    static constexpr double releaseAtReference = 0.0015; // about 14 ms

    // The rate per sample at `sampleRate` that decays as `atReference` does at 48 kHz:
    // 1 - (1 - atReference)^(48000 / sampleRate), exactly `atReference` at 48 kHz.
    static double scaled(double atReference, double sampleRate);

    void fill(double sampleRate);

    double attackRate = attackAtReference;
    double releaseRate = releaseAtReference;
    // rise[i]: a held envelope started from 0 after i + 1 samples; fall[i]: a released one
    // started from 1. Built from the smoothers' own recurrences, so that a run from silence or
    // from full level follows the per-sample formula to the last bit.
    std::array<double, runLength> rise{};
    std::array<double, runLength> fall{};
    // The decays (1 - rate)^(i + 1) at run sample i, in single precision.
    std::array<float, runLength> attackDecay{};
    std::array<float, runLength> releaseDecay{};
};

// Per MIDI note: its frequency, its phase step, the turns of its phasor by 8j samples
// (j = 0..64) and by m samples (m = 0..7), and in single precision by i + 1 samples for every
// run sample i.
struct Oscillators
{
    void fill(double sampleRate);

    // Note n's phasor turned by `samples` samples, 0 <= samples <= runLength.
    Rotation turn(size_t n, int samples) const;

    std::array<double, 128> frequency{};
    std::array<double, 128> phaseStep{}; // cycles a sample
    std::array<std::array<Rotation, runBlocks + 1>, 128> blockTurn{};
    std::array<std::array<Rotation, turnBlock>, 128> sampleTurn{};
    std::array<std::array<float, runLength>, 128> turnCos{};
    std::array<std::array<float, runLength>, 128> turnSin{};
};

} // namespace velto::audition
