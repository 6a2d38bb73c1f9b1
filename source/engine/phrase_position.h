#pragma once

#include <cmath>
#include <cstdint>

namespace velto
{

// Where a beat lies in the looping phrase of `steps` sixteenth steps, in [0, steps / 4): the
// value of fmod(fmod(beat, P) + P, P) with P = steps / 4, to the last bit.
//
// The library's fmod loops over the quotient's bits; here the quotient is truncated once. Every
// step is exact: P has at most nine significant bits, so k P is exact for |k| below 2^44, and
// beat - k P is exact as the two lie within a factor of two of each other (or k is 0). A
// quotient rounded across an integer leaves the remainder one P outside, set right by one
// exact addition. Beats too far out, or an unusual phrase, take the library's way.
inline double phrasePosition(double beat, int32_t steps)
{
    const double P = steps * 0.25;
    if (steps <= 0 || steps > 256 || !(std::abs(beat) < 1.0e12))
        return std::fmod(std::fmod(beat, P) + P, P);
    double r = beat - static_cast<double>(static_cast<int64_t>(beat / P)) * P;
    // fmod(beat, P): the sign of beat, below P in magnitude.
    if (beat >= 0.0 ? r < 0.0 : r > 0.0)
        r += beat >= 0.0 ? P : -P;
    else if (std::abs(r) >= P)
        r -= beat >= 0.0 ? P : -P;
    // fmod(r + P, P), where r + P lies in [0, 2P].
    double t = r + P;
    if (t >= P)
        t -= P;
    if (t >= P)
        t -= P;
    return t;
}

} // namespace velto
