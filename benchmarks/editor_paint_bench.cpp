// One full paint of the editor window with the software renderer, at 100 % and at 150 %.
// Run under a display (xvfb-run -a). The 20 Hz repaint should stay well below a few percent of
// one core: the aim is under 3 ms per paint at 100 %.
#include "editor/section_panel.h"
#include "editor/velto_editor.h"
#include "plugin/velto_processor.h"
#include "support/midi_capture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Our own painting without the framework's controls: the frame, then every part of the window
// with its own paint at its place, parts within parts included (the roll in the edit panel).
void paintOwnFaces(juce::Component& c, juce::Graphics& g)
{
    c.paint(g);
    for (auto* child : c.getChildren())
    {
        if (!child->isVisible() || dynamic_cast<velto::WindowPart*>(child) == nullptr)
            continue;
        const juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(child->getTransform());
        g.setOrigin(child->getPosition());
        g.reduceClipRegion(child->getLocalBounds());
        paintOwnFaces(*child, g);
    }
}

// One block of a host playing at beat 1.5, so that the play line shows there.
void playAtOneAndAHalfBeats(VeltoProcessor& processor)
{
    velto_test::TestPlayHead head;
    head.ppq = 1.5;
    head.isPlaying = true;
    processor.setPlayHead(&head);
    processor.prepareToPlay(48000.0, 32);
    juce::AudioBuffer<float> buffer(2, 32);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    processor.setPlayHead(nullptr);
}

template <bool withControls> void paintWindow(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    {
        VeltoProcessor processor;
        playAtOneAndAHalfBeats(processor);
        std::unique_ptr<VeltoEditor> editor(dynamic_cast<VeltoEditor*>(processor.createEditor()));
        editor->setViewScale(scale);
        editor->timerCallback(); // the window shows the play line as its poll finds it
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                          juce::SoftwareImageType());
        for (auto _ : state)
        {
            juce::Graphics g(image);
            if (withControls)
                editor->paintEntireComponent(g, true);
            else
                paintOwnFaces(*editor, g);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }
        state.counters["width"] = editor->getWidth();
    }
}
} // namespace

// The editor's own painting: background, panels, texts and the phrase roll.
BENCHMARK_TEMPLATE(paintWindow, false)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
// The whole window, every control included, as a repaint of the window draws it.
BENCHMARK_TEMPLATE(paintWindow, true)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
