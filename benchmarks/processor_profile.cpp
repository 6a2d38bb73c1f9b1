// One scene of the processor benchmark alone, in-process, for a profiler:
//   build/benchmarks/velto_processor_profile <idle|initial|worst> [block] [seconds of audio]
// e.g. valgrind --tool=callgrind build/benchmarks/velto_processor_profile worst 512 10
// counts the instructions of ten seconds of audio, stable on a busy machine. Prints the CPU
// time per second of audio.

#include "plugin/velto_processor.h"
#include "side_by_side.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    using velto_bench::Scene;
    const char* name = argc > 1 ? argv[1] : "initial";
    const Scene scene = std::strcmp(name, "idle") == 0    ? Scene::idle
                        : std::strcmp(name, "worst") == 0 ? Scene::worstCase
                                                          : Scene::initialMelody;
    const int block = argc > 2 ? std::max(1, std::atoi(argv[2])) : 512;
    const double seconds = argc > 3 ? std::max(0.01, std::atof(argv[3])) : 10.0;

    auto processor = std::make_unique<VeltoProcessor>();
    if (scene == Scene::worstCase && !processor->session().restore(velto_bench::worstCaseMelody()))
        return 1;
    velto_bench::Player player(std::move(processor), scene, block);
    player.cost(0.25); // the first melody takeover and the first notes
    const double cost = player.cost(seconds);
    std::printf("%s, block %d: %.1f us CPU per second of audio\n", velto_bench::sceneName(scene), block,
                1e6 * cost);
    return 0;
}
