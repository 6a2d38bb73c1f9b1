/*
 * Fills the envelope and phasor tables for one sample rate. Smoothers::fill scales both rates
 * first, since its recurrences and powers read them. Oscillators::fill computes a note's block and
 * sample turns by trigonometry, then combines them through turn() into the single-precision
 * tables, so those two must be complete before turn() is called.
 */
#include "engine/audition_tables.h"

#include <algorithm>
#include <cmath>

namespace velto::audition
{

namespace
{
constexpr double twoPi = 6.283185307179586;

// The turn by `samples` samples of a phase that advances by `step` cycles a sample, reduced to
// one cycle first as the phase itself is.
Rotation turnBy(double step, int samples)
{
    // Only the fraction of a cycle matters to the angle: 512 samples of 440 Hz at 48 kHz are 4.693
    // cycles, reduced to 0.693.
    const double cycles = samples * step;
    const double angle = twoPi * (cycles - std::floor(cycles));
    return {std::cos(angle), std::sin(angle)};
}
} // namespace

double Smoothers::scaled(double atReference, double sampleRate)
{
    // expm1 and log1p undo each other exactly for these rates, so 48 kHz keeps them to the bit.
    return -std::expm1(std::log1p(-atReference) * (referenceRate / sampleRate));
}

void Smoothers::fill(double sampleRate)
{
    attackRate = scaled(attackAtReference, sampleRate);
    releaseRate = scaled(releaseAtReference, sampleRate);
    double up = 0.0;
    double down = 1.0;
    for (size_t i = 0; i < rise.size(); ++i)
    {
        up = std::min(1.0, up + (1.0 - up) * attackRate);
        down = down - down * releaseRate;
        rise[i] = up;
        fall[i] = down;
    }
    for (size_t i = 0; i < attackDecay.size(); ++i)
    {
        const double samples = static_cast<double>(i + 1);
        attackDecay[i] = static_cast<float>(std::pow(1.0 - attackRate, samples));
        releaseDecay[i] = static_cast<float>(std::pow(1.0 - releaseRate, samples));
    }
}

void Oscillators::fill(double sampleRate)
{
    for (size_t n = 0; n < 128; ++n)
    {
        // Note 69 gives 440 Hz and note 57 gives 220 Hz; n is cast because an unsigned n - 69
        // would wrap below note 69.
        frequency[n] = 440.0 * std::pow(2.0, (static_cast<int>(n) - 69) / 12.0);
        // Without a positive rate the step is 0 and every turn leaves the phasor as it is.
        const double step = sampleRate > 0.0 ? frequency[n] / sampleRate : 0.0;
        phaseStep[n] = step;
        for (size_t j = 0; j < blockTurn[n].size(); ++j)
            blockTurn[n][j] = turnBy(step, turnBlock * static_cast<int>(j));
        for (size_t m = 0; m < sampleTurn[n].size(); ++m)
            sampleTurn[n][m] = turnBy(step, static_cast<int>(m));
        for (size_t i = 0; i < turnCos[n].size(); ++i)
        {
            const Rotation t = turn(n, static_cast<int>(i + 1));
            turnCos[n][i] = static_cast<float>(t.cos);
            turnSin[n][i] = static_cast<float>(t.sin);
        }
    }
}

Rotation Oscillators::turn(size_t n, int samples) const
{
    // Angles add: 13 samples are blockTurn[1] and sampleTurn[5]; 512 are blockTurn[64] and
    // sampleTurn[0], hence the extra block entry.
    const Rotation& block = blockTurn[n][static_cast<size_t>(samples / turnBlock)];
    const Rotation& rest = sampleTurn[n][static_cast<size_t>(samples % turnBlock)];
    return {block.cos * rest.cos - block.sin * rest.sin, block.sin * rest.cos + block.cos * rest.sin};
}

} // namespace velto::audition
