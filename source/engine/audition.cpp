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

void AuditionVoices::prepare(double newSampleRate)
{
    voicePhase.fill(0.0);
    voiceEnvelope.fill(0.0);
    voiceAmplitude.fill(0.0);
    voiceGate.fill(false);
    phasorSin.fill(0.0);
    phasorCos.fill(1.0);
    sinceSync.fill(0);
    activeMask = {};
    smoothers.fill(newSampleRate);
    oscillators.fill(newSampleRate);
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
    return {voicePhase[i], voiceEnvelope[i], voiceAmplitude[i], oscillators.frequency[i], voiceGate[i]};
}

float AuditionVoices::renderSample(int tone, double gain)
{
    float out = 0.0f;
    render(&out, 1, tone, gain);
    return out;
}

void AuditionVoices::render(float* out, float* copy, int count, int tone, double gain)
{
    for (int done = 0; done < count; done += audition::runLength)
        renderRun(out + done, copy != nullptr ? copy + done : nullptr,
                  std::min(audition::runLength, count - done), tone, gain);
}

int AuditionVoices::audibleSamples(double envelope, int count) const
{
    // The released envelope only falls: the first run sample below the silence threshold ends
    // the voice's sound. Most runs end above it.
    const auto& fall = smoothers.fall;
    if (envelope * fall[static_cast<size_t>(count - 1)] >= silence)
        return count;
    const auto end = fall.begin() + count;
    return static_cast<int>(
        std::partition_point(fall.begin(), end, [&](double f) { return envelope * f >= silence; }) -
        fall.begin());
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
        const double p = voicePhase[n] + sounding * oscillators.phaseStep[n];
        voicePhase[n] = p - static_cast<double>(static_cast<int64_t>(p));
    }
    const auto last = static_cast<size_t>(count - 1);
    const double after =
        held ? std::min(1.0, e + (1.0 - e) * smoothers.rise[last]) : e * smoothers.fall[last];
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
    // Held: a e + a (1 - e) (1 - decay^(i + 1)); released: a e decay^(i + 1).
    r.base = static_cast<float>(held ? a : 0.0);
    r.scale = static_cast<float>(held ? -a * (1.0 - e) : a * e);
    r.decay = held ? smoothers.attackDecay.data() : smoothers.releaseDecay.data();
    r.turnCos = oscillators.turnCos[n].data();
    r.turnSin = oscillators.turnSin[n].data();
    r.sin0 = static_cast<float>(s);
    r.cos0 = static_cast<float>(c);
    r.audible = sounding;

    // The phasor at the voice's last audible sample.
    const audition::Rotation t = oscillators.turn(n, sounding);
    phasorSin[n] = s * t.cos + c * t.sin;
    phasorCos[n] = c * t.cos - s * t.sin;
    sinceSync[n] += sounding;
}

void AuditionVoices::renderRun(float* out, float* copy, int count, int tone, double gain)
{
    const bool audible = gain != 0.0;
    int voiceCount = 0;
    for (size_t word = 0; word < activeMask.size(); ++word)
        for (uint64_t bits = activeMask[word]; bits != 0; bits &= bits - 1)
            advanceVoice(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)), count, audible, voiceCount);

    // With no voice sounding, or the preview off, the run is silence.
    if (voiceCount == 0)
        std::fill(out, out + count, 0.0f);
    else
    {
        audition::mixVoices(runVoices.data(), voiceCount, count, audition::waveformOf(tone), mix.data());
        audition::softClip(mix.data(), out, count, static_cast<float>(gain));
    }
    if (copy != nullptr)
        std::copy(out, out + count, copy);
}

} // namespace velto
