#include "allocation_hook.h"

#include "model/initial_melody.h"
#include "support/processor_rig.h"

#include <gtest/gtest.h>

using velto_test::Rig;

TEST(AllocationHook, SeesAnAllocation)
{
    // The hook itself must work, or a zero below would mean nothing.
    // Volatile sinks keep the compiler from eliding the pairs.
    static int* volatile object = nullptr;
    static void* volatile block = nullptr;
    allocation_hook::arm();
    object = new int(7);
    block = std::malloc(16);
    const auto seen = allocation_hook::disarm();
    delete object;
    std::free(block);
    EXPECT_EQ(seen, 2u);
}

namespace
{
// Between blocks, what editors, hosts and state restores do: the i-th block of a cycle of 50.
void betweenBlocks(Rig& rig, int i, double& ppq, const tavr::Melody& worst)
{
    auto& p = rig.processor;
    switch (i % 50)
    {
    case 5:
        ASSERT_TRUE(p.session().restore(worst));
        break;
    case 10:
        p.engine().requests().post(velto::TransportRequest::stop);
        break;
    case 15:
        p.engine().requests().post(velto::TransportRequest::play);
        break;
    case 20:
        ppq += 13.37;
        break; // a host jump
    case 25:
        rig.setParameter("tone", static_cast<float>((i / 50) % 3));
        break;
    case 30:
        rig.setParameter("monitor", (i / 50) % 2 == 0 ? 0.0f : 1.0f);
        break;
    case 32:
        rig.setParameter("level", 0.31f);
        break;
    case 35:
        p.engine().requests().post(velto::TransportRequest::followHost);
        break;
    case 40:
        rig.head.isPlaying = !rig.head.isPlaying;
        break;
    case 42:
        rig.setParameter("follow", (i / 50) % 2 == 0 ? 0.0f : 1.0f);
        break;
    case 45:
        ASSERT_TRUE(p.session().restore(tavr::initialMelody()));
        break;
    case 47:
        rig.head.bpm = 400.5;
        break; // host information that fails the checks
    case 48:
        rig.head.bpm = 133.0;
        break;
    default:
        break;
    }
}

// 64 sliding steps of four-voice chords, every step a note: the most events a phrase makes.
tavr::Melody busiestMelody()
{
    auto worst = tavr::Melody{};
    worst.length = 64;
    worst.harmony = 5;
    worst.slides = 100;
    worst.density = 100;
    for (int i = 0; i < 64; ++i)
        worst.steps[static_cast<size_t>(i)].degree = i % 14;
    return worst;
}
} // namespace

TEST(AudioThread, ProcessBlockNeverAllocates)
{
    Rig rig(48000.0, 2, 2048);
    auto& p = rig.processor;
    rig.head.isPlaying = true;
    rig.block(512); // the first block may set things up

    const tavr::Melody worst = busiestMelody();

    const double b = 120.0 / (60.0 * 48000.0);
    double ppq = 512 * b;
    std::size_t allocations = 0;
    int noteEvents = 0;
    for (int i = 0; i < 400; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(betweenBlocks(rig, i, ppq, worst));
        const int samples = i % 7 == 0 ? 2048 : (i % 3 == 0 ? 100 : 512);
        rig.head.ppq = ppq;
        rig.buffer.setSize(2, samples, false, false, true);
        rig.midi.clear();

        allocation_hook::arm();
        p.processBlock(rig.buffer, rig.midi);
        allocations += allocation_hook::disarm();

        noteEvents += rig.midi.getNumEvents();
        ppq += samples * b;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(noteEvents, 200); // the blocks did play
}

// What a host may hand in: thousands of events in a block on every channel, notes of velocity
// 0, system exclusive, data bytes without a status, events at the block's last sample. With
// "Follow keys" on and the phrase playing, nothing of it allocates, and only the transposition
// changes.
TEST(AudioThread, ProcessBlockNeverAllocatesWhateverTheHostHandsIn)
{
    Rig rig(48000.0, 2, 2048);
    auto& p = rig.processor;
    rig.head.isPlaying = true;
    rig.setParameter("transpose", 1.0f);
    rig.block(512);
    const tavr::Melody before = p.melody();

    juce::Random random(20261221);
    const double b = 120.0 / (60.0 * 48000.0);
    double ppq = 512 * b;
    std::size_t allocations = 0;
    int outputEvents = 0;
    for (int i = 0; i < 60; ++i)
    {
        const int samples = i % 5 == 0 ? 2048 : 512;
        rig.midi.clear();
        const int count = i % 10 == 0 ? 5000 : 200;
        for (int e = 0; e < count; ++e)
        {
            uint8_t bytes[6] = {static_cast<uint8_t>(0x80 + random.nextInt(0x80)),
                                static_cast<uint8_t>(random.nextInt(128)),
                                static_cast<uint8_t>(random.nextInt(3) == 0 ? 0 : random.nextInt(128)),
                                0xf7,
                                0,
                                0};
            const int size = bytes[0] == 0xf0 ? 4 : 1 + random.nextInt(3);
            rig.midi.addEvent(bytes, size, e % 3 == 0 ? samples - 1 : random.nextInt(samples));
        }
        // The host's buffer holds its own events and room for the block's notes.
        rig.midi.ensureSize(static_cast<size_t>(rig.midi.data.size()) + 4096);
        rig.head.ppq = ppq;
        rig.buffer.setSize(2, samples, false, false, true);

        allocation_hook::arm();
        p.processBlock(rig.buffer, rig.midi);
        allocations += allocation_hook::disarm();

        outputEvents += rig.midi.getNumEvents();
        ppq += samples * b;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(outputEvents, 1000); // events passed through
    EXPECT_EQ(p.melody(), before);
    EXPECT_GE(p.engine().status().transposition(), -6);
    EXPECT_LE(p.engine().status().transposition(), 5);
}
