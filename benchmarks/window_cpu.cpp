// The window's cost on a real display: one idle poll, and the message thread's CPU time per
// second of wall time over a few seconds of its dispatch loop, at 90 %, stopped and then
// playing. A thread of its own plays the audio thread, 512-sample blocks at the pace of 48 kHz.
// Run under a display (xvfb-run -a); what the display server spends is not counted here.
#include "editor/velto_editor.h"
#include "plugin/velto_processor.h"
#include "support/bare_display.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace
{
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 1e-3;
}

// Blocks of audio at their real pace, as a host's audio thread calls them.
class AudioThread
{
  public:
    explicit AudioThread(VeltoProcessor& p) : processor(p)
    {
        processor.prepareToPlay(48000.0, blockSize);
        thread = std::thread([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

  private:
    static constexpr int blockSize = 512;

    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::microseconds(1000000 * blockSize / 48000);
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            midi.clear();
            processor.processBlock(buffer, midi);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    VeltoProcessor& processor;
    std::atomic<bool> running{true};
    std::thread thread;
};

// What one poll of the stopped window costs the message thread, and so its idle poll, which
// runs at the idle interval: the framework's timer thread wakes for its own timers anyway.
void reportIdlePoll(VeltoEditor& editor)
{
    constexpr int polls = 2000;
    const double start = threadSeconds();
    for (int i = 0; i < polls; ++i)
        editor.timerCallback();
    const double each = (threadSeconds() - start) / polls;
    std::printf("window idle poll %6.1f us each, %.3f points of a core at %d a second\n", each * 1e6,
                100.0 * each * 1000.0 / VeltoEditor::idlePollMs, 1000 / VeltoEditor::idlePollMs);
}

// Settles, measures stopped, starts playing, settles, measures playing, and ends the loop.
class Phases : public juce::Timer
{
  public:
    explicit Phases(VeltoEditor& e) : editor(e) { startTimer(50); }

    void timerCallback() override
    {
        const double now = wallSeconds();
        if (phase == 0 && now - since > settle)
            begin(1);
        else if (phase == 1 && now - since > measured)
        {
            report("stopped");
            editor.transportBar().play();
            begin(2);
        }
        else if (phase == 2 && now - since > settle)
            begin(3);
        else if (phase == 3 && now - since > measured)
        {
            report("playing");
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }

  private:
    static constexpr double settle = 1.5, measured = 4.0;

    void begin(int next)
    {
        phase = next;
        since = wallSeconds();
        cpuSince = threadSeconds();
    }

    void report(const char* what) const
    {
        const double cpu = threadSeconds() - cpuSince, wall = wallSeconds() - since;
        std::printf("window %-8s %5.2f %% of a core (%.3f s of CPU in %.2f s)\n", what, 100.0 * cpu / wall,
                    cpu, wall);
    }

    VeltoEditor& editor;
    int phase = 0;
    double since = wallSeconds(), cpuSince = threadSeconds();
};
} // namespace

int main()
{
    velto_test::BareDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    VeltoProcessor processor;
    {
        AudioThread audio(processor);
        std::unique_ptr<VeltoEditor> editor(dynamic_cast<VeltoEditor*>(processor.createEditor()));
        editor->setViewScale(0.9f);

        // As a host's wrapper holds the editor: a window of its own on the desktop.
        juce::Component window;
        window.setOpaque(true);
        window.addAndMakeVisible(*editor);
        window.setSize(editor->getWidth(), editor->getHeight());
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);

        reportIdlePoll(*editor);
        Phases phases(*editor);
        juce::MessageManager::getInstance()->runDispatchLoop();
        window.removeChildComponent(editor.get());
    }
    processor.releaseResources();
    return 0;
}
