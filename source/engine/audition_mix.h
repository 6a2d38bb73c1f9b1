#pragma once

#include "engine/audition_tables.h"

// The preview voices' inner loops: plain loops over voices and samples that the compiler
// vectorises, built once for AVX2 with fused multiply-add and once for the baseline processor,
// the clone picked when the program loads.
namespace velto::audition
{

// What one sounding voice brings to a run. Run sample i is the voice's phasor (sin0, cos0), as
// it stood before the run, turned by i + 1 samples; its level (amplitude times envelope) is the
// smoother's closed form from where the envelope stands, base + scale x decay[i], the decay being
// (1 - rate)^(i + 1).
struct MixVoice
{
    const float* turnCos;
    const float* turnSin;
    const float* decay;
    float sin0;
    float cos0;
    float base;
    float scale;
    int audible; // the run's first samples in which the voice sounds, at least 1
};

// A tone's waveform of phasor (s, c) = (sin x, cos x): s (u^2 + offset) with u = root c + shift,
// or s alone.
struct Waveform
{
    float root;
    float shift;
    float offset;
    bool pure;
};

// 0 soft pluck, 2 pure sine, anything else bright pluck.
Waveform waveformOf(int tone);

// mix[i] for i < count: the sum of the voices' samples, each voice's amplitude carrying the soft
// clip's input scale.
void mixVoices(const MixVoice* voices, int voiceCount, int count, Waveform waveform, float* mix);

// out[i] = tanh(mix[i]) x gain for i < count.
void softClip(const float* mix, float* out, int count, float gain);

} // namespace velto::audition
