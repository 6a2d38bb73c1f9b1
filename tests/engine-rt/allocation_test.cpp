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

TEST(AudioThread, ProcessBlockNeverAllocates)
{
    Rig rig(48000.0, 2, 2048);
    auto& p = rig.processor;
    rig.head.isPlaying = true;
    rig.block(512); // the first block may set things up

    auto worst = tavr::Melody{};
    worst.length = 64;
    worst.harmony = 5;
    worst.slides = 100;
    worst.density = 100;
    for (int i = 0; i < 64; ++i)
        worst.steps[static_cast<size_t>(i)].degree = i % 14;

    const double b = 120.0 / (60.0 * 48000.0);
    double ppq = 512 * b;
    std::size_t allocations = 0;
    int noteEvents = 0;
    for (int i = 0; i < 400; ++i)
    {
        // Between blocks, what editors, hosts and state restores do.
        switch (i % 50)
        {
        case 5:
            ASSERT_TRUE(p.setMelody(worst));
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
            ASSERT_TRUE(p.setMelody(tavr::initialMelody()));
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
