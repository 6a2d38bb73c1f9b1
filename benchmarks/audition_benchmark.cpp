// The preview voices alone: nanoseconds per output sample with 1 to 16 voices held (after their
// attack) or releasing, in runs of 512 samples, for the soft pluck (tone 0) and the pure sine
// (tone 2).
//   build/benchmarks/velto_audition_benchmark [--benchmark_filter=...]

#include "engine/audition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace
{
using velto::AuditionVoices;

// Each iteration times ten runs of 512 samples: of voices held after their attack, or of
// voices released from full level (they fall silent after fifteen runs); the notes start anew
// between iterations, untimed.
void renderVoices(benchmark::State& state, bool releasing)
{
    const auto voiceCount = static_cast<int>(state.range(0));
    const auto tone = static_cast<int>(state.range(1));
    AuditionVoices voices;
    voices.prepare(48000.0);
    std::array<float, 2048> out{};
    constexpr int runs = 10;
    double best = 1e9;
    for (auto _ : state)
    {
        for (int v = 0; v < voiceCount; ++v)
            voices.noteEvent(40 + 3 * v, 100);
        voices.render(out.data(), 2048, tone, 0.18); // past the attack
        if (releasing)
            for (int v = 0; v < voiceCount; ++v)
                voices.noteEvent(40 + 3 * v, 0);
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
        {
            voices.render(out.data(), 512, tone, 0.18);
            benchmark::DoNotOptimize(out.data());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * runs * 512.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The fastest iteration: on a busy machine the steadier figure.
    state.counters["best ns/sample"] = 1e9 * best / (runs * 512.0);
}

void registerAll()
{
    for (const bool releasing : {false, true})
    {
        auto* b =
            benchmark::RegisterBenchmark(releasing ? "released" : "held",
                                         [releasing](benchmark::State& s) { renderVoices(s, releasing); });
        for (const int tone : {0, 2})
            for (const int count : {1, 2, 4, 8, 16})
                b->Args({count, tone});
        b->UseManualTime();
    }
}
} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
