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
double turnAngle(double step, int samples)
{
    const double cycles = samples * step;
    return twoPi * (cycles - std::floor(cycles));
}
} // namespace

// The waveform from the phasor (s, c) = (sin x, cos x) of the fundamental, without further sines:
// sin x + h2 sin 2x + h3 sin 3x = s (1 - h3 + 2 h2 c + 4 h3 c^2), as sin 2x = 2 s c and
// sin 3x = s (3 - 4 s^2) = s (4 c^2 - 1); the quadratic in c completed to a square.
Waveform waveformOf(int tone)
{
    const auto shape = [](double second, double third)
    {
        const double alpha = 1.0 - third;
        const double beta = 2.0 * second;
        const double gamma = 4.0 * third;
        const double root = std::sqrt(gamma);
        return Waveform{static_cast<float>(root), static_cast<float>(beta / (2.0 * root)),
                        static_cast<float>(alpha - beta * beta / (4.0 * gamma)), false};
    };
    if (tone == 0)
        return shape(0.24, 0.12); // soft pluck
    if (tone == 2)
        return {0.0f, 0.0f, 1.0f, true}; // pure sine
    return shape(0.5, 0.12);             // bright pluck, also for any unknown index
}

SmootherTables::SmootherTables()
{
    double up = 0.0;
    double down = 1.0;
    for (size_t i = 0; i < rise.size(); ++i)
    {
        up = std::min(1.0, up + (1.0 - up) * attackRate);
        down = down - down * releaseRate;
        rise[i] = up;
        fall[i] = down;
    }
    for (int j = 0; j < runBlocks; ++j)
    {
        attackBlockDecay[static_cast<size_t>(j)] = static_cast<float>(std::pow(1.0 - attackRate, lanes * j));
        releaseBlockDecay[static_cast<size_t>(j)] =
            static_cast<float>(std::pow(1.0 - releaseRate, lanes * j));
    }
    for (int k = 0; k < lanes; ++k)
    {
        attackLaneDecay[static_cast<size_t>(k)] = static_cast<float>(std::pow(1.0 - attackRate, k + 1));
        releaseLaneDecay[static_cast<size_t>(k)] = static_cast<float>(std::pow(1.0 - releaseRate, k + 1));
    }
}

void RotationTables::fill(double sampleRate)
{
    for (int n = 0; n < 128; ++n)
    {
        const auto i = static_cast<size_t>(n);
        frequency[i] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        const double step = sampleRate > 0.0 ? frequency[i] / sampleRate : 0.0;
        phaseStep[i] = step;
        for (int j = 0; j <= runBlocks; ++j)
        {
            const double angle = turnAngle(step, lanes * j);
            blockTurn[i][static_cast<size_t>(j)] = {std::cos(angle), std::sin(angle)};
            if (j < runBlocks)
            {
                blockCos[i][static_cast<size_t>(j)] = static_cast<float>(std::cos(angle));
                blockSin[i][static_cast<size_t>(j)] = static_cast<float>(std::sin(angle));
            }
        }
        for (int k = 0; k < lanes; ++k)
        {
            const auto at = static_cast<size_t>(k);
            const double angle = turnAngle(step, k);
            sampleTurn[i][at] = {std::cos(angle), std::sin(angle)};
            const double next = turnAngle(step, k + 1);
            laneCos[i][at] = static_cast<float>(std::cos(next));
            laneSin[i][at] = static_cast<float>(std::sin(next));
        }
    }
}

} // namespace velto::audition
