// processBlock cost per second of audio at 48 kHz, stereo, 512-sample blocks. The counter
// "x_realtime" says how many times faster than real time one instance runs.
//   build/benchmarks/velto_processor_benchmark

#include "engine/initial_melody.h"
#include "engine/processor.h"
#include "model/compose.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class Transport : public juce::AudioPlayHead
{
  public:
    double ppq = 0.0;
    double bpm = 145.0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        return info;
    }
};

tavr::Melody worstCase()
{
    tavr::Melody m = velto::initialMelody();
    m.length = 64;
    m.harmony = 5; // Diatonic sevenths: four voices per step
    m.slides = 100;
    m.density = 100;
    tavr::composeSteps(m, m.seed, false);
    return m;
}

void runSecondsOfAudio(benchmark::State& state, const tavr::Melody* melody, bool hostPlaying)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    VeltoProcessor processor;
    Transport transport;
    transport.playing = hostPlaying;
    processor.setPlayHead(&transport);
    if (melody != nullptr && !processor.setMelody(*melody))
    {
        state.SkipWithError("melody refused");
        return;
    }
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    const double beatsPerSample = transport.bpm / (60.0 * sampleRate);

    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        // One second: 93 full blocks and one of 384 samples.
        for (int done = 0; done < 48000; done += blockSize)
        {
            const int n = std::min(blockSize, 48000 - done);
            buffer.setSize(2, n, false, false, true);
            processor.processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
            if (hostPlaying)
                transport.ppq += n * beatsPerSample;
        }
    }
    // Each iteration is one second of audio.
    const double cpu = threadCpuSeconds() - cpuStart;
    state.counters["x_realtime"] = cpu > 0.0 ? static_cast<double>(state.iterations()) / cpu : 0.0;
}

void idle(benchmark::State& state)
{
    runSecondsOfAudio(state, nullptr, false);
}

void initialMelodyPlaying(benchmark::State& state)
{
    runSecondsOfAudio(state, nullptr, true);
}

void worstCasePlaying(benchmark::State& state)
{
    const auto m = worstCase();
    runSecondsOfAudio(state, &m, true);
}
} // namespace

BENCHMARK(idle)->Unit(benchmark::kMicrosecond);
BENCHMARK(initialMelodyPlaying)->Unit(benchmark::kMicrosecond);
BENCHMARK(worstCasePlaying)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
