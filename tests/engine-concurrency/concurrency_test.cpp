#include "model/initial_melody.h"
#include "support/processor_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using velto_test::Probe;
using velto_test::Rig;

TEST(Concurrency, AudioThreadRunsWhileOthersExchangeMelodiesAndRequests)
{
    Rig rig;
    auto& p = rig.processor;
    rig.head.isPlaying = true;

    const tavr::Melody a = tavr::initialMelody();
    tavr::Melody b;
    b.length = 64;
    b.harmony = 4;
    b.tempo = 90;
    for (int i = 0; i < 64; ++i)
        b.steps[static_cast<size_t>(i)].degree = (i * 5) % 14;
    tavr::Melody invalid = b;
    invalid.seed = 0;

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> refusedWrongly{0};
    std::atomic<int> blocks{0};

    std::thread audio(
        [&]
        {
            const double beatsPerSample = 120.0 / (60.0 * 48000.0);
            double ppq = 0.0;
            while (!done.load())
            {
                rig.head.ppq = ppq;
                rig.midi.clear();
                p.processBlock(rig.buffer, rig.midi);
                ppq += rig.buffer.getNumSamples() * beatsPerSample;
                blocks.fetch_add(1);
            }
        });

    // The session's hand-overs, as fast as they come.
    auto& exchange = p.engine().melodies();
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
                // What the editor's timer reads.
                const auto& status = p.engine().status();
                (void)status.playing();
                (void)status.phrasePosition();
                (void)status.bpm();
                (void)status.localOverride();
                (void)status.dawSync();
            }
        });

    std::thread transport(
        [&]
        {
            const velto::TransportRequest requests[] = {velto::TransportRequest::play,
                                                        velto::TransportRequest::stop,
                                                        velto::TransportRequest::followHost};
            for (int i = 0; i < 3000; ++i)
            {
                p.engine().requests().post(requests[i % 3]);
                std::this_thread::yield();
            }
        });

    editor.join();
    reader.join();
    transport.join();
    ASSERT_TRUE(exchange.offer(b));
    const int before = blocks.load();
    while (blocks.load() < before + 3)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(refusedWrongly.load(), 0);
    EXPECT_EQ(p.melody(), b);
    // Once the lock is free again the audio thread has taken over the last melody.
    EXPECT_EQ(Probe::playMelody(p.engine()), b);
    EXPECT_EQ(Probe::playedVersion(p.engine()), p.engine().melodies().version());
    EXPECT_GT(blocks.load(), 3);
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

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};

    std::thread audio(
        [&]
        {
            double ppq = 0.0;
            while (!done.load())
            {
                rig.head.ppq = ppq;
                rig.midi.clear();
                p.processBlock(rig.buffer, rig.midi);
                ppq += rig.buffer.getNumSamples() * (120.0 / (60.0 * 48000.0));
            }
        });

    // The editor's thread is the message thread: its commands go through the session, and the
    // melodies the host restores reach the session there (its queue is not run here).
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
            // As in a host, the message thread is settled before the state calls come.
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
    done = true;
    audio.join();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    EXPECT_EQ(wrong.load(), 0);
}
