// processBlock cost of VELTO beside a null processor of the same bus layout, in-process: the
// ratio VELTO / null and how many times faster than real time one instance runs.
//   build/benchmarks/velto_processor_benchmark [repetitions] [seconds of audio per measurement]
// The same table through the VST3 wrapper: make bench.

#include "null-plugin/null_processor.h"
#include "plugin/velto_processor.h"
#include "side_by_side.h"

int main(int argc, char* argv[])
{
    using velto_bench::Scene;
    const auto options = velto_bench::parseOptions(argc, argv, 1);
    const tavr::Melody worst = velto_bench::worstCaseMelody();

    const velto_bench::Maker velto = [&](Scene scene) -> std::unique_ptr<juce::AudioProcessor>
    {
        auto p = std::make_unique<VeltoProcessor>();
        if (scene == Scene::worstCase && !p->session().restore(worst))
            return nullptr;
        return p;
    };
    const velto_bench::Maker null = [](Scene) { return std::make_unique<NullProcessor>(); };
    return velto_bench::compare("in-process", velto, null, options) ? 0 : 1;
}
