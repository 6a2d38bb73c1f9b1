// The preview voices alone: nanoseconds per output sample for each build of the inner loops
// this processor runs, with 0 to 16 voices held (after their attack) or releasing, in runs of
// 512 samples, and for the soft clip alone (one quiet voice).
//   build/benchmarks/velto_audition_benchmark [--benchmark_filter=...]

#include "engine/audition.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using velto::AuditionVoices;

void renderVoices(benchmark::State& state, AuditionVoices::Vectors build, bool releasing)
{
    const auto voiceCount = static_cast<int>(state.range(0));
    const auto tone = static_cast<int>(state.range(1));
    AuditionVoices voices(build);
    voices.prepare(48000.0);
    std::array<float, 2048> out{};
    const auto start = [&]
    {
        for (int v = 0; v < voiceCount; ++v)
            voices.noteEvent(40 + 3 * v, 100);
        voices.render(out.data(), 2048, tone, 0.18); // past the attack
        if (releasing)
            for (int v = 0; v < voiceCount; ++v)
                voices.noteEvent(40 + 3 * v, 0);
    };
    start();
    int runs = 0;
    for (auto _ : state)
    {
        voices.render(out.data(), 512, tone, 0.18);
        benchmark::DoNotOptimize(out.data());
        if (releasing && ++runs == 10) // the voices fall silent after 15 runs
        {
            state.PauseTiming();
            start();
            runs = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 512);
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 512.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerAll()
{
    using V = AuditionVoices::Vectors;
    const std::vector<std::pair<V, const char*>> builds{
        {V::fma, "fma"}, {V::avx, "avx"}, {V::baseline, "baseline"}};
    for (const auto& [build, name] : builds)
    {
        if (!AuditionVoices::canRun(build))
            continue;
        for (const bool releasing : {false, true})
        {
            const std::string title = std::string(name) + (releasing ? "/released" : "/held");
            auto* b =
                benchmark::RegisterBenchmark(title.c_str(), [build = build, releasing](benchmark::State& s)
                                             { renderVoices(s, build, releasing); });
            for (const int tone : {0, 2})
                for (const int count : {1, 2, 4, 8, 16})
                    b->Args({count, tone});
        }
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
