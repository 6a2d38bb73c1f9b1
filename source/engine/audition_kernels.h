#pragma once

#include <cstddef>
#include <cstdint>

// The inner loops of the preview voices, compiled once for each instruction set they may run
// on; AuditionVoices picks one set at construction. Every build computes the same formula in
// single precision (the output's own) from the voices' double-precision state.
namespace velto::audition
{

// Consecutive samples computed side by side: one block.
constexpr int lanes = 8;
// Samples one run may span; the per-block tables reach this far.
constexpr int runLength = 512;
constexpr int runBlocks = runLength / lanes;

// What one sounding voice brings to a run. Run sample i = 8j + k (block j, lane k) is the
// voice's phasor, as it stood at the last rendered sample, turned by 8j samples (the block
// tables) and then by k + 1 samples (the lane tables). The voice's level there (amplitude times
// envelope, with the soft clip's input scale) is a smoother's closed form, a power of its
// decay, which splits the same way: decay^(i + 1) = blockDecay[j] x laneDecay[k], and
//   held (attack):  level = base - scale x decay^(i + 1)
//   released:       level = scale x decay^(i + 1).
struct MixVoice
{
    const float* blockCos; // runBlocks entries
    const float* blockSin;
    const float* laneCos; // lanes entries
    const float* laneSin;
    const float* blockDecay; // runBlocks entries
    const float* laneDecay;  // lanes entries
    float sin0;
    float cos0;
    float base;
    float scale;
    bool held;
    int32_t audible; // the run's first samples in which the voice sounds, at least 1
};

// The waveform of phasor (s, c) = (sin x, cos x): s (alpha + c (beta + c gamma)), or s alone.
// Written as s (u^2 + offset) with u = root c + shift: one multiply-add fewer per sample.
struct Waveform
{
    float root;   // sqrt(gamma)
    float shift;  // beta / (2 sqrt(gamma))
    float offset; // alpha - beta^2 / (4 gamma)
    bool pure;    // s alone
};

struct Kernels
{
    // mix[i] for i < count, rounded up to whole blocks: the sum of every voice's samples; the
    // voices' amplitudes carry the soft clip's input scale.
    void (*mix)(const MixVoice* voices, int voiceCount, int count, const Waveform& waveform, float* mix);
    // out[i] = tanh(mix[i]) x gain for i < count, and the same into copy unless it is null.
    void (*clip)(const float* mix, float* out, float* copy, int count, float gain);
};

// Any processor this code compiles for: the compiler's baseline vectors (SSE2 on x86-64).
const Kernels& baselineKernels();
#if defined(__x86_64__) || defined(__i386__)
const Kernels& avxKernels();
const Kernels& fmaKernels(); // AVX2 with fused multiply-add
#endif

} // namespace velto::audition
