#include "engine/audition_mix.h"

#include <algorithm>
#include <cmath>

// Each loop here is built twice, for x86-64-v3 (AVX2 with fused multiply-add) and for the
// baseline (SSE2); the program's loader picks the clone the processor runs, once. The loader
// runs that choice before a sanitizer's runtime is up, so a sanitized build has the baseline only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&      \
    !defined(__SANITIZE_ADDRESS__)
#define VELTO_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VELTO_VECTOR_CLONES
#endif

namespace velto::audition
{

namespace
{
// tanh near zero, where the mix nearly always is: a rational form within 1.2e-8 of tanh for
// |x| <= 2, and within 2e-7 in single precision; larger values take the library's tanh.
constexpr float gentleLimit = 2.0f;
} // namespace

// The waveform from the phasor (s, c) of the fundamental, without further sines:
// sin x + h2 sin 2x + h3 sin 3x = s (1 - h3 + 2 h2 c + 4 h3 c^2), as sin 2x = 2 s c and
// sin 3x = s (4 c^2 - 1); the quadratic in c completed to a square.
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
        return {0.0f, 0.0f, 1.0f, true}; // pure sine: s alone
    return shape(0.5, 0.12);             // bright pluck, also for any unknown index
}

namespace
{
// One voice's samples added to the mix; the pure sine needs no cosine.
template <bool pure> inline void addVoice(const MixVoice v, Waveform w, float* __restrict mix)
{
    for (int i = 0; i < v.audible; ++i)
    {
        const float s = v.sin0 * v.turnCos[i] + v.cos0 * v.turnSin[i];
        float shape = 1.0f;
        if constexpr (!pure)
        {
            const float c = v.cos0 * v.turnCos[i] - v.sin0 * v.turnSin[i];
            const float u = w.root * c + w.shift;
            shape = u * u + w.offset;
        }
        mix[i] += s * shape * (v.base + v.scale * v.decay[i]);
    }
}
} // namespace

VELTO_VECTOR_CLONES void mixVoices(const MixVoice* voices, int voiceCount, int count, Waveform w,
                                   float* __restrict mix)
{
    std::fill(mix, mix + count, 0.0f);
    for (int n = 0; n < voiceCount; ++n)
    {
        if (w.pure)
            addVoice<true>(voices[n], w, mix);
        else
            addVoice<false>(voices[n], w, mix);
    }
}

VELTO_VECTOR_CLONES void softClip(const float* __restrict mix, float* __restrict out, int count, float gain)
{
    int loud = 0;
    for (int i = 0; i < count; ++i)
    {
        const float x = mix[i];
        const float x2 = x * x;
        loud |= x2 > gentleLimit * gentleLimit;
        const float num = ((x2 + 378.0f) * x2 + 17325.0f) * x2 + 135135.0f;
        const float den = ((28.0f * x2 + 3150.0f) * x2 + 62370.0f) * x2 + 135135.0f;
        out[i] = gain * x * num / den;
    }
    if (loud == 0)
        return;
    for (int i = 0; i < count; ++i)
        if (mix[i] * mix[i] > gentleLimit * gentleLimit)
            out[i] = static_cast<float>(std::tanh(static_cast<double>(mix[i])) * gain);
}

} // namespace velto::audition
