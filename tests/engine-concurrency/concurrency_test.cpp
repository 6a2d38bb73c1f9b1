#include "model/initial_melody.h"
#include "support/processor_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using velto_test::Probe;
using velto_test::Rig;

namespace
{
// The host's audio thread: blocks at 120 BPM one after the other, from beat 0, until stopped.
class AudioThread
{
  public:
    explicit AudioThread(Rig& r) : rig(r), thread([this] { loop(); }) {}
    ~AudioThread() { stop(); }

    int blocks() const { return count.load(); }
    void stop()
    {
        done = true;
        if (thread.joinable())
            thread.join();
    }

  private:
    void loop()
    {
        const double beatsPerSample = 120.0 / (60.0 * 48000.0);
        double ppq = 0.0;
        while (!done.load())
        {
            rig.head.ppq = ppq;
            rig.midi.clear();
            rig.processor.processBlock(rig.buffer, rig.midi);
            ppq += rig.buffer.getNumSamples() * beatsPerSample;
            count.fetch_add(1);
        }
    }

    Rig& rig;
    std::atomic<bool> done{false};
    std::atomic<int> count{0};
    std::thread thread; // last: starts once the rest is set up
};

// What the window's timer reads of the playback status.
void readStatus(VeltoProcessor& p)
{
    const auto& status = p.engine().status();
    (void)status.playing();
    (void)status.phrasePosition();
    (void)status.bpm();
    (void)status.localOverride();
    (void)status.dawSync();
}
// 64 steps of diatonic triads at 90 BPM, every step a different degree from its neighbours.
tavr::Melody longTriadMelody()
{
    tavr::Melody b;
    b.length = 64;
    b.harmony = 4;
    b.tempo = 90;
    for (int i = 0; i < 64; ++i)
        b.steps[static_cast<size_t>(i)].degree = (i * 5) % 14;
    return b;
}

// PLAY, STOP and SYNC TO DAW in turn, as fast as the thread gets to run.
void postTransportRequests(VeltoProcessor& p, int count)
{
    const velto::TransportRequest requests[] = {velto::TransportRequest::play, velto::TransportRequest::stop,
                                                velto::TransportRequest::followHost};
    for (int i = 0; i < count; ++i)
    {
        p.engine().requests().post(requests[i % 3]);
        std::this_thread::yield();
    }
}
} // namespace

TEST(Concurrency, AudioThreadRunsWhileOthersExchangeMelodiesAndRequests)
{
    Rig rig;
    auto& p = rig.processor;
    rig.head.isPlaying = true;

    const tavr::Melody a = tavr::initialMelody();
    const tavr::Melody b = longTriadMelody();
    tavr::Melody invalid = b;
    invalid.seed = 0;

    std::atomic<int> torn{0}, refusedWrongly{0};
    AudioThread audio(rig);
    auto& exchange = p.engine().melodies(); // the session's hand-overs, as fast as they come
    std::thread editor(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                if (!exchange.offer(i % 2 == 0 ? b : a))
                    refusedWrongly.fetch_add(1);
                if (exchange.offer(invalid))
                    refusedWrongly.fetch_add(1);
                const auto seen = p.melody();
                if (seen != a && seen != b)
                    torn.fetch_add(1);
            }
        });

    std::thread reader(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                const auto seen = p.melody();
                if (seen != a && seen != b)
                    torn.fetch_add(1);
                readStatus(p);
            }
        });

    std::thread transport([&p] { postTransportRequests(p, 3000); });

    editor.join();
    reader.join();
    transport.join();
    ASSERT_TRUE(exchange.offer(b));
    const int before = audio.blocks();
    while (audio.blocks() < before + 3)
        std::this_thread::yield();
    audio.stop();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(refusedWrongly.load(), 0);
    EXPECT_EQ(p.melody(), b);
    // Once the lock is free again the audio thread has taken over the last melody.
    EXPECT_EQ(Probe::playMelody(p.engine()), b);
    EXPECT_EQ(Probe::playedVersion(p.engine()), p.engine().melodies().version());
    EXPECT_GT(audio.blocks(), 3);
}

TEST(Concurrency, HostSavesAndRestoresStateWhileAudioRunsAndTheEditorWorks)
{
    // The host's state calls come on a thread of its own, beside the audio thread and the
    // editor's commits and size changes; every restored state is one that was saved whole.
    Rig rig;
    auto& p = rig.processor;
    rig.head.isPlaying = true;

    const tavr::Melody a = tavr::initialMelody();
    tavr::Melody b = a;
    b.length = 64;
    b.harmony = 5;
    for (int i = 0; i < 64; ++i)
        b.steps[static_cast<size_t>(i)].degree = (i * 3) % 14;

    std::atomic<int> wrong{0};
    AudioThread audio(rig);

    // The editor's thread is the message thread (its queue is not run here), as in a host.
    juce::MessageManager::getInstance();
    std::atomic<bool> editorIsMessageThread{false};
    std::thread editor(
        [&]
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            editorIsMessageThread = true;
            for (int i = 0; i < 2000; ++i)
            {
                if (!p.session().apply([&](tavr::Melody& m) { m = i % 2 == 0 ? a : b; }))
                    wrong.fetch_add(1);
                p.windowSize().store(i % 2 == 0 ? 800 : 1600, i % 2 == 0 ? 700 : 1400);
            }
        });

    std::thread host(
        [&]
        {
            while (!editorIsMessageThread.load())
                std::this_thread::yield();
            for (int i = 0; i < 300; ++i)
            {
                juce::MemoryBlock blob;
                p.getStateInformation(blob);
                p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
                const auto seen = p.melody();
                const auto size = p.windowSize().size();
                const bool sizeOfOneStore = (size.width == 800 && size.height == 700) ||
                                            (size.width == 1600 && size.height == 1400) ||
                                            (size.width == 1080 && size.height == 936);
                if ((seen != a && seen != b) || !sizeOfOneStore)
                    wrong.fetch_add(1);
            }
        });

    editor.join();
    host.join();
    audio.stop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    EXPECT_EQ(wrong.load(), 0);
}
