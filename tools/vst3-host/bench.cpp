/*
 * Turns each of the two bundles into a factory that loads a new plug-in instance when the
 * comparison asks for a scene, then hands both factories to the benchmark code. A factory that
 * cannot deliver prints the reason and returns null. The comparison's verdict becomes the exit
 * status, 0 or 2.
 */
#include "bench.h"

#include "host_checks.h"
#include "side_by_side.h"
#include "state_checks.h"

#include <iostream>

namespace velto_host
{

int runBench(const juce::File& velto, const juce::File& null, int argc, char* argv[], int firstOption)
{
    using velto_bench::Scene;
    const auto options = velto_bench::parseOptions(argc, argv, firstOption);
    const tavr::Melody worst = velto_bench::worstCaseMelody();

    const auto maker = [&](const juce::File& bundle, bool givesMelody) -> velto_bench::Maker
    {
        // The bundle is copied into the returned function, but the melody is held by reference, so
        // the function must not outlive runBench.
        return [bundle, &worst, givesMelody](Scene scene) -> std::unique_ptr<juce::AudioProcessor>
        {
            juce::String error;
            auto plugin = loadBundle(bundle, velto_bench::sampleRate, 512, error);
            if (plugin.instance == nullptr)
            {
                std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
                return nullptr;
            }
            plugin.instance->enableAllBuses();
            if (givesMelody && scene == Scene::worstCase && !giveMelody(*plugin.instance, worst))
            {
                std::cerr << "cannot give the worst-case melody to " << bundle.getFullPathName() << "\n";
                return nullptr;
            }
            return std::move(plugin.instance);
        };
    };
    return velto_bench::compare("through the VST3 wrapper", maker(velto, true), maker(null, false), options)
               ? 0
               : 2;
}

} // namespace velto_host
