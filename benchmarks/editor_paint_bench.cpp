// The window's painting with the software renderer, at 100 % and at 150 %: a paint of the whole
// window from nothing (after a size change), the same from the window's kept picture (a host
// repainting everything, or the window uncovered), and one poll while playing, which repaints
// the play line's strips only. Run under a display (xvfb-run -a). The kept picture's format is
// measured beside the screen's own: copying RGB onto the screen's ARGB is the faster.
#include "editor/section_panel.h"
#include "editor/velto_editor.h"
#include "plugin/velto_processor.h"
#include "support/midi_capture.h"
#include "support/screen.h"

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

// A processor whose host plays, and its window at a scale.
struct PlayingWindow
{
    explicit PlayingWindow(benchmark::State& state)
    {
        head.isPlaying = true;
        head.ppq = 1.5;
        processor.setPlayHead(&head);
        processor.prepareToPlay(48000.0, 512);
        block();
        editor.reset(dynamic_cast<VeltoEditor*>(processor.createEditor()));
        editor->setViewScale(static_cast<float>(state.range(0)) / 100.0f);
        editor->timerCallback(); // the window shows the play line as its poll finds it
        state.counters["width"] = editor->getWidth();
    }

    ~PlayingWindow() { processor.setPlayHead(nullptr); }

    void block()
    {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    velto_test::TestPlayHead head;
    VeltoProcessor processor;
    std::unique_ptr<VeltoEditor> editor;
};

template <bool withControls> void paintFromNothing(benchmark::State& state)
{
    PlayingWindow w(state);
    juce::Image image(juce::Image::ARGB, w.editor->getWidth(), w.editor->getHeight(), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        if (withControls)
            w.editor->paintEntireComponent(g, true);
        else
            paintOwnFaces(*w.editor, g);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
}

void paintFromKeptPicture(benchmark::State& state)
{
    PlayingWindow w(state);
    velto_test::Screen screen(*w.editor);
    screen.paint();
    for (auto _ : state)
        screen.paintEverything();
}

// One poll of a playing window, 1/20 s of playback later, and the paint it asks for.
void pollWhilePlaying(benchmark::State& state)
{
    PlayingWindow w(state);
    velto_test::Screen screen(*w.editor);
    screen.paint();
    double beats = 1.5;
    for (auto _ : state)
    {
        beats = beats > 7.0 ? 0.0 : beats + 0.1;
        w.head.ppq = beats;
        w.block();
        w.editor->timerCallback();
        screen.paint();
    }
}

// Copying a whole window's picture onto an ARGB screen, from a picture in each format.
template <juce::Image::PixelFormat format> void copyPictureOntoScreen(benchmark::State& state)
{
    const auto scale = static_cast<float>(state.range(0)) / 100.0f;
    const int width = juce::roundToInt(1200 * scale), height = juce::roundToInt(1040 * scale);
    juce::Image picture(format, width, height, false, juce::SoftwareImageType());
    picture.clear(picture.getBounds(), juce::Colour{0xff0d1520});
    juce::Image screen(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(screen);
        g.drawImageAt(picture, 0, 0);
    }
}
} // namespace

// The editor's own painting from nothing: background, panels, texts and the phrase roll.
BENCHMARK_TEMPLATE(paintFromNothing, false)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
// The whole window from nothing, every control included.
BENCHMARK_TEMPLATE(paintFromNothing, true)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
// The whole window from its kept picture.
BENCHMARK(paintFromKeptPicture)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(pollWhilePlaying)->Arg(90)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(copyPictureOntoScreen, juce::Image::RGB)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(copyPictureOntoScreen, juce::Image::ARGB)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
