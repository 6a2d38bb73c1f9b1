// The sequencer alone: nanoseconds per span of 32 or 512 samples at 145 BPM and 48 kHz, for
// the initial melody and the benchmark's worst case playing, and for a stopped transport.
//   build/benchmarks/velto_sequencer_benchmark [--benchmark_filter=...]

#include "engine/sequencer.h"
#include "model/initial_melody.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

namespace
{
void spans(benchmark::State& state, const tavr::Melody& melody, bool playing)
{
    const auto samples = static_cast<int>(state.range(0));
    const double beatsPerSample = 145.0 / (60.0 * 48000.0);
    velto::Sequencer sequencer;
    double beat = 0.0;
    int64_t events = 0;
    for (auto _ : state)
    {
        sequencer.process(melody, beat, beatsPerSample, samples, playing);
        events += sequencer.eventCount();
        beat += samples * beatsPerSample;
    }
    benchmark::DoNotOptimize(events);
    state.counters["events/span"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}

void initialPlaying(benchmark::State& state)
{
    spans(state, tavr::initialMelody(), true);
}

void worstPlaying(benchmark::State& state)
{
    spans(state, velto_bench::worstCaseMelody(), true);
}

void stopped(benchmark::State& state)
{
    spans(state, tavr::initialMelody(), false);
}
} // namespace

BENCHMARK(initialPlaying)->Arg(32)->Arg(512);
BENCHMARK(worstPlaying)->Arg(32)->Arg(512);
BENCHMARK(stopped)->Arg(32)->Arg(512);
BENCHMARK_MAIN();
