#include "engine/audition.h"

#include <algorithm>
#include <cmath>

namespace velto
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 0.00001;

struct Harmonics
{
    double second;
    double third;
};

// tanh near zero, where the mix nearly always is: a rational form that stays within 4e-10 of
// the library's tanh for |x| <= 1.5 at a fraction of its cost. Branch-free, so the compiler can
// run it over a whole run at once; larger values take the library's tanh afterwards.
constexpr double gentleLimit = 1.5;

double gentleTanh(double x)
{
    const double x2 = x * x;
    return x * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2))) /
           (135135.0 + x2 * (62370.0 + x2 * (3150.0 + 28.0 * x2)));
}

Harmonics harmonicsOf(int tone)
{
    if (tone == 0)
        return {0.24, 0.12}; // soft pluck
    if (tone == 2)
        return {0.0, 0.0}; // pure sine
    return {0.5, 0.12};    // bright pluck, also for any unknown index
}
} // namespace

void AuditionVoices::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    voicePhase.fill(0.0);
    voiceEnvelope.fill(0.0);
    voiceAmplitude.fill(0.0);
    voiceGate.fill(false);
    activeMask = {};
    for (int n = 0; n < 128; ++n)
    {
        const auto i = static_cast<size_t>(n);
        noteFrequency[i] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        phaseStep[i] = sampleRate > 0.0 ? noteFrequency[i] / sampleRate : 0.0;
        stepSin[i] = std::sin(twoPi * phaseStep[i]);
        stepCos[i] = std::cos(twoPi * phaseStep[i]);
    }
}

void AuditionVoices::noteEvent(int note, int velocity)
{
    if (note < 0 || note > 127)
        return;
    const auto i = static_cast<size_t>(note);
    if (velocity > 0)
    {
        voiceGate[i] = true;
        voicePhase[i] = 0.0;
        voiceEnvelope[i] = 0.0;
        voiceAmplitude[i] = velocity / 127.0;
        activeMask[i >> 6] |= uint64_t{1} << (i & 63);
    }
    else
    {
        voiceGate[i] = false;
    }
}

float AuditionVoices::renderSample(int tone, double gain)
{
    float out = 0.0f;
    render(&out, 1, tone, gain);
    return out;
}

void AuditionVoices::render(float* out, int count, int tone, double gain)
{
    // Each run starts its oscillators afresh from the stored phases, which keeps the rotation's
    // rounding drift far below anything audible (and below 1e-12 of the exact waveform).
    for (int done = 0; done < count; done += runLength)
        renderRun(out + done, std::min(runLength, count - done), tone, gain);
}

void AuditionVoices::renderRun(float* out, int count, int tone, double gain)
{
    if (!anyActive())
    {
        // Idle voices only keep decaying below the silence threshold: nothing to compute.
        std::fill(out, out + count, 0.0f);
        return;
    }

    const Harmonics h = harmonicsOf(tone);
    const bool audible = gain != 0.0;
    std::fill(mix.begin(), mix.begin() + count, 0.0);

    for (int word = 0; word < 2; ++word)
    {
        uint64_t bits = activeMask[static_cast<size_t>(word)];
        while (bits != 0)
        {
            const int bit = __builtin_ctzll(bits);
            bits &= bits - 1;
            const auto n = static_cast<size_t>(word * 64 + bit);

            const bool gate = voiceGate[n];
            const double amplitude = voiceAmplitude[n];
            const double step = phaseStep[n];
            const bool wrapBySubtraction = step < 1.0;
            const double rotSin = stepSin[n];
            const double rotCos = stepCos[n];
            double e = voiceEnvelope[n];
            double p = voicePhase[n];
            double s = std::sin(twoPi * p);
            double c = std::cos(twoPi * p);
            bool silent = false;

            for (int i = 0; i < count; ++i)
            {
                e = gate ? std::min(1.0, e + (1.0 - e) * 0.003) : e - e * 0.0015;
                if (e < silence)
                {
                    // A released voice stays silent for the rest of the run: only a note-on,
                    // which comes between runs, raises its envelope again.
                    silent = true;
                    for (int j = i + 1; j < count; ++j)
                        e = e - e * 0.0015;
                    break;
                }
                p += step;
                // The same as p - floor(p) while a step is below one cycle: p stays below 2.
                p = wrapBySubtraction ? (p >= 1.0 ? p - 1.0 : p) : p - std::floor(p);
                if (audible)
                {
                    const double sNext = s * rotCos + c * rotSin;
                    c = c * rotCos - s * rotSin;
                    s = sNext;
                    // sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x)
                    const double w = s + h.second * 2.0 * s * c + h.third * s * (3.0 - 4.0 * s * s);
                    mix[static_cast<size_t>(i)] += w * e * amplitude;
                }
            }

            voiceEnvelope[n] = e;
            voicePhase[n] = p;
            if (silent && !gate)
                activeMask[static_cast<size_t>(word)] &= ~(uint64_t{1} << bit);
        }
    }

    if (!audible)
    {
        std::fill(out, out + count, 0.0f);
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(gentleTanh(0.25 * mix[static_cast<size_t>(i)]) * gain);
    for (int i = 0; i < count; ++i)
    {
        const double x = 0.25 * mix[static_cast<size_t>(i)];
        if (std::abs(x) > gentleLimit)
            out[i] = static_cast<float>(std::tanh(x) * gain);
    }
}

} // namespace velto
