#pragma once

#include <array>
#include <cstdint>

namespace velto
{

// The preview sound: one sine-based voice per MIDI note with a smoothed on/off envelope, mixed
// and soft-clipped. Runs on the audio thread; fixed arrays only.
class AuditionVoices
{
  public:
    // Silences every voice and fills the frequency table for the sample rate.
    void prepare(double newSampleRate);

    // A note-on (velocity above 0) restarts the voice from silence; a note-off releases it.
    void noteEvent(int note, int velocity);

    // The value of the next sample: tone 0 soft pluck, 2 pure sine, anything else bright pluck;
    // gain is the preview level, 0 when the preview is off.
    float renderSample(int tone, double gain);

    // Renders `count` consecutive samples into `out`; the same values as renderSample, computed
    // with one sine and cosine per voice at the start and a rotation per sample after that.
    void render(float* out, int count, int tone, double gain);

    bool anyActive() const { return (activeMask[0] | activeMask[1]) != 0; }

    std::array<double, 128> voicePhase{};
    std::array<double, 128> voiceEnvelope{};
    std::array<double, 128> voiceAmplitude{};
    std::array<double, 128> noteFrequency{};
    std::array<bool, 128> voiceGate{};
    double sampleRate = 48000.0;

  private:
    // Voices that may sound: set by a note-on, cleared once a released voice falls silent.
    // Bits are visited in ascending note order so the mix adds up as a plain loop would.
    std::array<uint64_t, 2> activeMask{};
    std::array<double, 128> phaseStep{};
    std::array<double, 128> stepSin{};
    std::array<double, 128> stepCos{};
    static constexpr int runLength = 512;
    std::array<double, runLength> mix{};

    void renderRun(float* out, int count, int tone, double gain);
};

} // namespace velto
