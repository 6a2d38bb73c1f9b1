#pragma once

#include "engine/audition_mix.h"
#include "engine/audition_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velto
{

// The preview sound: one sine-based voice per MIDI note with a smoothed on/off envelope, mixed
// and soft-clipped. Runs on the audio thread; fixed arrays only.
//
// Rendering works on runs of samples between note events. Within a run every envelope follows
// its closed form (the one-pole smoother from where it stands), so a released voice knows in
// advance the sample at which it falls silent, and every oscillator sample is the voice's phasor
// turned by a table rotation, so that no recurrence runs along the samples and the compiler can
// vectorise the loop over them. The voices' state stays in double precision; the samples are
// computed in single precision, the output's own.
class AuditionVoices
{
  public:
    // Silences every voice and fills the tables for the sample rate.
    void prepare(double newSampleRate);

    // A note-on (velocity above 0) restarts the voice from silence; a note-off releases it.
    void noteEvent(int note, int velocity);

    // The value of the next sample: tone 0 soft pluck, 2 pure sine, anything else bright pluck;
    // gain is the preview level, 0 when the preview is off (the output is then exactly 0).
    float renderSample(int tone, double gain);

    // Renders `count` consecutive samples into `out`: the same values as renderSample; and the
    // same samples into `copy` too, when it is not null (a second channel).
    void render(float* out, int count, int tone, double gain) { render(out, nullptr, count, tone, gain); }
    void render(float* out, float* copy, int count, int tone, double gain);

    // Whether any voice may still sound; while none does, render writes only zeros.
    bool anyActive() const { return (activeMask[0] | activeMask[1]) != 0; }

    // One voice as the per-sample formula describes it, for tests to compare.
    struct VoiceProbe
    {
        double phase;     // in cycles, 0 <= phase < 1
        double envelope;  // 0..1
        double amplitude; // velocity / 127
        double frequency; // Hz
        bool gate;
    };
    VoiceProbe probe(int note) const;

  private:
    // Voices that may sound: set by a note-on, cleared once a released voice falls silent.
    // Bits are visited in ascending note order so the mix adds up as a plain loop would.
    std::array<uint64_t, 2> activeMask{};

    std::array<double, 128> voicePhase{};
    std::array<double, 128> voiceEnvelope{};
    std::array<double, 128> voiceAmplitude{};
    std::array<bool, 128> voiceGate{};

    // Each voice's oscillator as a unit phasor at its last rendered sample, kept across runs and
    // set afresh from the phase after `resyncSamples` of rotation (or once it went stale).
    std::array<double, 128> phasorSin{};
    std::array<double, 128> phasorCos{};
    std::array<int32_t, 128> sinceSync{};

    audition::Smoothers smoothers;
    audition::Oscillators oscillators;

    // The run being rendered: its voices and the mix of all of them, one value per sample.
    std::array<audition::MixVoice, 128> runVoices{};
    alignas(64) std::array<float, audition::runLength> mix{};

    void renderRun(float* out, float* copy, int count, int tone, double gain);
    void advanceVoice(size_t n, int count, bool audible, int& voiceCount);
    void describeVoice(size_t n, int sounding, audition::MixVoice& r);
    int audibleSamples(double envelope, int count) const;
};

} // namespace velto
