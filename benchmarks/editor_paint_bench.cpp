// One full paint of the editor window with the software renderer, at 100 % and at 150 %.
// Run under a display (xvfb-run -a). The 20 Hz repaint should stay well below a few percent of
// one core: the aim is under 3 ms per paint at 100 %.
#include "editor/velto_editor.h"
#include "engine/processor.h"

#include <benchmark/benchmark.h>

namespace
{
template <bool withControls> void paintWindow(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    {
        VeltoProcessor processor;
        VeltoEditor editor(processor);
        editor.setViewScale(scale);
        processor.phrasePosition.store(1.5);
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true,
                          juce::SoftwareImageType());
        for (auto _ : state)
        {
            juce::Graphics g(image);
            if (withControls)
                editor.paintEntireComponent(g, true);
            else
                editor.paint(g);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }
        state.counters["width"] = editor.getWidth();
    }
}
} // namespace

// The editor's own painting: background, panels, texts and the phrase roll.
BENCHMARK_TEMPLATE(paintWindow, false)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
// The whole window, every control included, as a repaint of the window draws it.
BENCHMARK_TEMPLATE(paintWindow, true)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
