#include "engine/audition.h"

#include <algorithm>
#include <cmath>

namespace velto
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 0.00001;

// A phasor is set afresh from the phase after this many samples of rotation; its rounding drift
// by then is about 1e-13, far below anything audible or measurable against the plain formula.
constexpr int resyncSamples = 4096;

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
    turns.fill(sampleRate);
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
    return {voicePhase[i], voiceEnvelope[i], voiceAmplitude[i], turns.frequency[i], voiceGate[i]};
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
    if (envelope * smoothers.fall[static_cast<size_t>(count - 1)] >= silence)
        return count;
    int low = 0;
    int high = count;
    while (low < high)
    {
        const int mid = (low + high) / 2;
        if (envelope * smoothers.fall[static_cast<size_t>(mid)] < silence)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Voice n's part of the run to the mix, when audible, and its phasor, phase and envelope moved to
// the run's end.
void AuditionVoices::advanceVoice(size_t n, int count, bool audible, int& voiceCount)
{
    const bool held = voiceGate[n];
    const double e = voiceEnvelope[n];
    const int sounding = held ? count : audibleSamples(e, count);
    if (sounding > 0 && audible)
        describeVoice(n, sounding, runVoices[static_cast<size_t>(voiceCount++)]);
    else if (sounding > 0)
        sinceSync[n] = resyncSamples; // the phasor stood still while the phase moved on

    if (sounding > 0)
    {
        // p is positive and far below 2^53: its integer part by truncation is its floor.
        const double p = voicePhase[n] + sounding * turns.phaseStep[n];
        voicePhase[n] = p - static_cast<double>(static_cast<int64_t>(p));
    }
    const auto lastSample = static_cast<size_t>(count - 1);
    const double after =
        held ? std::min(1.0, e + (1.0 - e) * smoothers.rise[lastSample]) : e * smoothers.fall[lastSample];
    voiceEnvelope[n] = after;
    // A released voice below the threshold stays silent: only a note-on, which comes between
    // runs, raises its envelope again.
    if (!held && after < silence)
        activeMask[n >> 6] &= ~(uint64_t{1} << (n & 63));
}

// The mix's view of voice n for its first `sounding` samples, and its phasor turned past them.
void AuditionVoices::describeVoice(size_t n, int sounding, audition::MixVoice& r)
{
    if (sinceSync[n] >= resyncSamples)
    {
        phasorSin[n] = std::sin(twoPi * voicePhase[n]);
        phasorCos[n] = std::cos(twoPi * voicePhase[n]);
        sinceSync[n] = 0;
    }
    const bool held = voiceGate[n];
    const double e = voiceEnvelope[n];
    const double s = phasorSin[n];
    const double c = phasorCos[n];
    // The mix is the soft clip's input: a quarter of the plain sum, exactly.
    const double a = 0.25 * voiceAmplitude[n];
    r.blockCos = turns.blockCos[n].data();
    r.blockSin = turns.blockSin[n].data();
    r.laneCos = turns.laneCos[n].data();
    r.laneSin = turns.laneSin[n].data();
    r.blockDecay = held ? smoothers.attackBlockDecay.data() : smoothers.releaseBlockDecay.data();
    r.laneDecay = held ? smoothers.attackLaneDecay.data() : smoothers.releaseLaneDecay.data();
    r.sin0 = static_cast<float>(s);
    r.cos0 = static_cast<float>(c);
    // Held: a e + a (1 - e) (1 - decay^(i + 1)); released: a e decay^(i + 1).
    r.base = static_cast<float>(held ? a : 0.0);
    r.scale = static_cast<float>(held ? a * (1.0 - e) : a * e);
    r.held = held;
    r.audible = sounding;

    // The phasor at the voice's last audible sample, turned in double precision.
    const auto& block = turns.blockTurn[n][static_cast<size_t>(sounding / lanes)];
    const auto& rest = turns.sampleTurn[n][static_cast<size_t>(sounding % lanes)];
    const double tc = block.cos * rest.cos - block.sin * rest.sin;
    const double ts = block.sin * rest.cos + block.cos * rest.sin;
    phasorSin[n] = s * tc + c * ts;
    phasorCos[n] = c * tc - s * ts;
    sinceSync[n] += sounding;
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
    int voiceCount = 0;
    for (int word = 0; word < 2; ++word)
    {
        uint64_t bits = activeMask[static_cast<size_t>(word)];
        while (bits != 0)
        {
            const int bit = __builtin_ctzll(bits);
            bits &= bits - 1;
            advanceVoice(static_cast<size_t>(word * 64 + bit), count, audible, voiceCount);
        }
    }

    if (!audible)
    {
        silent();
        return;
    }

    kernels->mix(runVoices.data(), voiceCount, count, audition::waveformOf(tone), mix.data());
    kernels->clip(mix.data(), out, copy, count, static_cast<float>(gain));
}

} // namespace velto
