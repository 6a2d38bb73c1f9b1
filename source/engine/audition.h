#pragma once

#include <array>
#include <cstdint>

namespace velto
{

// The preview sound: one sine-based voice per MIDI note with a smoothed on/off envelope, mixed
// and soft-clipped. Runs on the audio thread; fixed arrays only.
//
// Rendering works on runs of samples between note events. Within a run every envelope follows
// its closed form (the one-pole smoother from where it stands), so a released voice knows in
// advance the sample at which it falls silent, and the oscillators run as rotating phasors,
// eight consecutive samples side by side, so that the compiler's vector units carry them.
class AuditionVoices
{
  public:
    // Which build of the mixing loops runs: the widest vectors the processor offers, or the
    // x86-64 baseline's. Both give the very same samples.
    enum class Vectors
    {
        widest,
        baseline
    };

    explicit AuditionVoices(Vectors vectors = Vectors::widest);

    // Silences every voice and fills the frequency table for the sample rate.
    void prepare(double newSampleRate);

    // A note-on (velocity above 0) restarts the voice from silence; a note-off releases it.
    void noteEvent(int note, int velocity);

    // The value of the next sample: tone 0 soft pluck, 2 pure sine, anything else bright pluck;
    // gain is the preview level, 0 when the preview is off (the output is then exactly 0).
    float renderSample(int tone, double gain);

    // Renders `count` consecutive samples into `out`: the same values as renderSample.
    void render(float* out, int count, int tone, double gain);

    // Whether any voice may still sound; while none does, render writes only zeros.
    bool anyActive() const { return (activeMask[0] | activeMask[1]) != 0; }

    // One voice as the plain formula describes it, for inspection.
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
    // Samples a run may span: the envelope tables reach this far.
    static constexpr int runLength = 512;
    // Consecutive samples computed side by side.
    static constexpr int lanes = 8;

    // What one sounding voice brings to a run, gathered from the voice's state before mixing.
    struct VoiceRun
    {
        // Lane k: the phasor k - 7 samples after the last rendered one. Turned by eight samples,
        // lane k holds run sample k, the first block of the run.
        alignas(64) std::array<double, lanes> sinStart;
        alignas(64) std::array<double, lanes> cosStart;
        double rotateCos; // rotation by eight samples
        double rotateSin;
        // Amplitude times envelope at run sample i: held keys envelopeBase + envelopeScale x
        // rise[i], released keys envelopeScale x fall[i].
        double envelopeBase;
        double envelopeScale;
        bool held;
        int audible; // the run's samples in which the voice sounds: the first ones
        // Out: the phasor at the voice's last audible sample.
        double endSin;
        double endCos;
    };

    friend struct VoiceMixer;

    // Voices that may sound: set by a note-on, cleared once a released voice falls silent.
    // Bits are visited in ascending note order so the mix adds up as a plain loop would.
    std::array<uint64_t, 2> activeMask{};

    double sampleRate = 48000.0;
    std::array<double, 128> voicePhase{};
    std::array<double, 128> voiceEnvelope{};
    std::array<double, 128> voiceAmplitude{};
    std::array<bool, 128> voiceGate{};
    std::array<double, 128> noteFrequency{};

    // Each voice's oscillator as a unit phasor at its last rendered sample, kept across runs and
    // set afresh from the phase after `resyncSamples` of rotation (or once it went stale).
    std::array<double, 128> phasorSin{};
    std::array<double, 128> phasorCos{};
    std::array<int32_t, 128> sinceSync{};

    // Per note, for the sample rate: the phase step, the rotation by eight samples and the eight
    // rotations that spread one phasor over the lanes of the block before a run.
    std::array<double, 128> phaseStep{};
    std::array<double, 128> blockCos{};
    std::array<double, 128> blockSin{};
    std::array<std::array<double, lanes>, 128> spreadCos{};
    std::array<std::array<double, lanes>, 128> spreadSin{};

    // rise[i]: a held envelope started from 0 after i + 1 samples; fall[i]: a released one started
    // from 1. Padded by one block so the last block of a run reads inside.
    alignas(64) std::array<double, runLength + lanes> rise{};
    alignas(64) std::array<double, runLength + lanes> fall{};

    // The run being rendered: its voices and the mix of all of them, one value per sample.
    std::array<VoiceRun, 128> runs{};
    std::array<uint8_t, 128> runNotes{};
    alignas(64) std::array<double, runLength + lanes> mix{};

    // The mixing loops of the chosen build.
    using MixFunction = void (*)(VoiceRun* voices, int voiceCount, int count, int tone, const double* rise,
                                 const double* fall, double* mix);
    using ClipFunction = void (*)(const double* mix, float* out, int count, double gain);
    MixFunction mixVoices;
    ClipFunction softClip;

    void renderRun(float* out, int count, int tone, double gain);
    int audibleSamples(double envelope, int count) const;
};

} // namespace velto
