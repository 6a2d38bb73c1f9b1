#include "engine/audition.h"

#include <algorithm>
#include <cmath>

namespace velto
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 0.00001;
constexpr double attackRate = 0.003;
constexpr double releaseRate = 0.0015;

// A phasor is set afresh from the phase after this many samples of rotation; its rounding drift
// by then is about 1e-13, far below anything audible or measurable against the plain formula.
constexpr int resyncSamples = 4096;

// The waveform from the phasor (s, c) = (sin x, cos x) of the fundamental, without further sines:
// sin x + h2 sin 2x + h3 sin 3x = s (1 - h3 + 2 h2 c + 4 h3 c^2), as sin 2x = 2 s c and
// sin 3x = s (3 - 4 s^2) = s (4 c^2 - 1); the quadratic in c completed to a square.
audition::Waveform waveformOf(int tone)
{
    const auto shape = [](double second, double third)
    {
        const double alpha = 1.0 - third;
        const double beta = 2.0 * second;
        const double gamma = 4.0 * third;
        const double root = std::sqrt(gamma);
        return audition::Waveform{static_cast<float>(root), static_cast<float>(beta / (2.0 * root)),
                                  static_cast<float>(alpha - beta * beta / (4.0 * gamma)), false};
    };
    if (tone == 0)
        return shape(0.24, 0.12); // soft pluck
    if (tone == 2)
        return {0.0f, 0.0f, 1.0f, true}; // pure sine
    return shape(0.5, 0.12);             // bright pluck, also for any unknown index
}

// The turn by `samples` samples of a phase that advances by `step` cycles a sample, reduced to
// one cycle first as the phase itself is.
double turnAngle(double step, int samples)
{
    const double cycles = samples * step;
    return twoPi * (cycles - std::floor(cycles));
}

} // namespace

bool AuditionVoices::canRun(Vectors vectors)
{
    switch (vectors)
    {
    case Vectors::widest:
    case Vectors::baseline:
        return true;
#if defined(__x86_64__) || defined(__i386__)
    case Vectors::fma:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Vectors::avx:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx");
#else
    case Vectors::fma:
    case Vectors::avx:
        return false;
#endif
    }
    return false;
}

AuditionVoices::AuditionVoices(Vectors vectors)
{
    if (vectors == Vectors::widest)
        vectors = canRun(Vectors::fma)   ? Vectors::fma
                  : canRun(Vectors::avx) ? Vectors::avx
                                         : Vectors::baseline;
    if (!canRun(vectors))
        vectors = Vectors::baseline;
    chosen = vectors;
    kernels = &audition::baselineKernels();
#if defined(__x86_64__) || defined(__i386__)
    if (chosen == Vectors::fma)
        kernels = &audition::fmaKernels();
    else if (chosen == Vectors::avx)
        kernels = &audition::avxKernels();
#endif

    // The smoothers' own recurrences, so that a run from silence or from full level follows the
    // plain per-sample formula to the last bit.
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

void AuditionVoices::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    voicePhase.fill(0.0);
    voiceEnvelope.fill(0.0);
    voiceAmplitude.fill(0.0);
    voiceGate.fill(false);
    phasorSin.fill(0.0);
    phasorCos.fill(1.0);
    sinceSync.fill(0);
    activeMask = {};
    for (int n = 0; n < 128; ++n)
    {
        const auto i = static_cast<size_t>(n);
        noteFrequency[i] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        const double step = sampleRate > 0.0 ? noteFrequency[i] / sampleRate : 0.0;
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
        phasorSin[i] = 0.0;
        phasorCos[i] = 1.0;
        sinceSync[i] = 0;
        activeMask[i >> 6] |= uint64_t{1} << (i & 63);
    }
    else
    {
        voiceGate[i] = false;
    }
}

AuditionVoices::VoiceProbe AuditionVoices::probe(int note) const
{
    const auto i = static_cast<size_t>(std::clamp(note, 0, 127));
    return {voicePhase[i], voiceEnvelope[i], voiceAmplitude[i], noteFrequency[i], voiceGate[i]};
}

float AuditionVoices::renderSample(int tone, double gain)
{
    float out = 0.0f;
    render(&out, 1, tone, gain);
    return out;
}

void AuditionVoices::render(float* out, float* copy, int count, int tone, double gain)
{
    for (int done = 0; done < count; done += runLength)
        renderRun(out + done, copy != nullptr ? copy + done : nullptr, std::min(runLength, count - done),
                  tone, gain);
}

int AuditionVoices::audibleSamples(double envelope, int count) const
{
    // The released envelope only falls: the first run sample below the silence threshold ends
    // the voice's sound. Most runs end above it.
    if (envelope * fall[static_cast<size_t>(count - 1)] >= silence)
        return count;
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int mid = (low + high) / 2;
        if (envelope * fall[static_cast<size_t>(mid)] < silence)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

void AuditionVoices::renderRun(float* out, float* copy, int count, int tone, double gain)
{
    const auto silent = [&]
    {
        std::fill(out, out + count, 0.0f);
        if (copy != nullptr)
            std::fill(copy, copy + count, 0.0f);
    };
    if (!anyActive())
    {
        // Idle voices only keep decaying below the silence threshold: nothing to compute.
        silent();
        return;
    }

    const bool audible = gain != 0.0;
    const auto lastSample = static_cast<size_t>(count - 1);
    int voiceCount = 0;
    for (int word = 0; word < 2; ++word)
    {
        uint64_t bits = activeMask[static_cast<size_t>(word)];
        while (bits != 0)
        {
            const int bit = __builtin_ctzll(bits);
            bits &= bits - 1;
            const auto n = static_cast<size_t>(word * 64 + bit);

            const bool held = voiceGate[n];
            const double e = voiceEnvelope[n];
            const int sounding = held ? count : audibleSamples(e, count);

            if (sounding > 0 && audible)
            {
                if (sinceSync[n] >= resyncSamples)
                {
                    phasorSin[n] = std::sin(twoPi * voicePhase[n]);
                    phasorCos[n] = std::cos(twoPi * voicePhase[n]);
                    sinceSync[n] = 0;
                }
                const double s = phasorSin[n];
                const double c = phasorCos[n];
                // The mix is the soft clip's input: a quarter of the plain sum, exactly.
                const double a = 0.25 * voiceAmplitude[n];
                audition::MixVoice& r = runVoices[static_cast<size_t>(voiceCount++)];
                r.blockCos = blockCos[n].data();
                r.blockSin = blockSin[n].data();
                r.laneCos = laneCos[n].data();
                r.laneSin = laneSin[n].data();
                r.blockDecay = held ? attackBlockDecay.data() : releaseBlockDecay.data();
                r.laneDecay = held ? attackLaneDecay.data() : releaseLaneDecay.data();
                r.sin0 = static_cast<float>(s);
                r.cos0 = static_cast<float>(c);
                // Held: a e + a (1 - e) (1 - decay^(i + 1)); released: a e decay^(i + 1).
                r.base = static_cast<float>(held ? a : 0.0);
                r.scale = static_cast<float>(held ? a * (1.0 - e) : a * e);
                r.held = held;
                r.audible = sounding;

                // The phasor at the voice's last audible sample, turned in double precision.
                const Rotation& block = blockTurn[n][static_cast<size_t>(sounding / lanes)];
                const Rotation& rest = sampleTurn[n][static_cast<size_t>(sounding % lanes)];
                const double tc = block.cos * rest.cos - block.sin * rest.sin;
                const double ts = block.sin * rest.cos + block.cos * rest.sin;
                phasorSin[n] = s * tc + c * ts;
                phasorCos[n] = c * tc - s * ts;
                sinceSync[n] += sounding;
            }
            else if (sounding > 0)
            {
                sinceSync[n] = resyncSamples; // the phasor stood still while the phase moved on
            }

            if (sounding > 0)
            {
                // p is positive and far below 2^53: its integer part by truncation is its floor.
                const double p = voicePhase[n] + sounding * phaseStep[n];
                voicePhase[n] = p - static_cast<double>(static_cast<int64_t>(p));
            }
            const double after =
                held ? std::min(1.0, e + (1.0 - e) * rise[lastSample]) : e * fall[lastSample];
            voiceEnvelope[n] = after;
            // A released voice below the threshold stays silent: only a note-on, which comes
            // between runs, raises its envelope again.
            if (!held && after < silence)
                activeMask[static_cast<size_t>(word)] &= ~(uint64_t{1} << bit);
        }
    }

    if (!audible)
    {
        silent();
        return;
    }

    kernels->mix(runVoices.data(), voiceCount, count, waveformOf(tone), mix.data());
    kernels->clip(mix.data(), out, copy, count, static_cast<float>(gain));
}

} // namespace velto
