/*
 * Checks the engine's phrase position against a plain double-fmod reference, bit for bit, over
 * hand-picked, near-boundary and random beats combined with several phrase lengths.
 */
#include "engine/phrase_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The inner fmod keeps the sign of beat, so adding P lifts a negative remainder, and the outer
// fmod brings the sum back below P. With 16 steps P is 4: beat -0.1 gives -0.1, then 3.9, then
// 3.9. For -1e-300 the sum rounds to P itself, which the outer fmod turns into 0. Zero steps or an
// infinite beat give NaN.
double nested(double beat, int steps)
{
    const double P = steps * 0.25;
    return std::fmod(std::fmod(beat, P) + P, P);
}

// Comparing bytes tells 0.0 from -0.0, which == does not; NaNs may differ in their bits, so any
// two of them count as equal.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}
} // namespace

TEST(PhrasePosition, EqualsTheNestedRemainderToTheLastBit)
{
    // Beats on and next to whole phrases, where a rounded quotient lands on the wrong side of an
    // integer; far beats; negative ones; and beats of every magnitude at random.
    std::mt19937_64 rng(7);
    std::vector<double> beats{0.0,
                              -0.0,
                              3.9,
                              -0.1,
                              1e-300,
                              -1e-300,
                              999999999.9,
                              -999999999.9,
                              4.0e11,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    const auto nearWholePhrases = [&](double P)
    {
        for (const double k : {1.0, 2.0, 3.0, 7.0, 1000.0, 123456789.0, 3.0e11})
            for (const double sign : {1.0, -1.0})
            {
                const double on = sign * k * P;
                // The whole phrase and its two neighbouring doubles, one nearer zero and one
                // farther away, whichever the sign.
                beats.insert(beats.end(), {on, std::nextafter(on, 0.0), std::nextafter(on, 2.0 * on)});
            }
    };
    for (const double P : {0.25, 0.75, 4.0, 4.75, 16.0, 63.75})
        nearWholePhrases(P);
    for (int i = 0; i < 20000; ++i)
    {
        // Drawing the exponent evenly gives tiny and huge beats the same share; drawing the beat
        // itself would leave hardly any small ones.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-12.0, 13.0)(rng));
        beats.push_back((i % 2 == 0 ? 1.0 : -1.0) * magnitude *
                        std::uniform_real_distribution<double>(0.5, 1.0)(rng));
    }

    for (const int steps : {1, 3, 16, 19, 64, 256, 257, 1000, 0})
        for (const double beat : beats)
        {
            const double got = velto::phrasePosition(beat, steps);
            const double expected = nested(beat, steps);
            ASSERT_TRUE(sameBits(got, expected))
                << "beat " << beat << " steps " << steps << ": " << got << " instead of " << expected;
        }
}
