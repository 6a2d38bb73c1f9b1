#include "engine/step_layout.h"
#include "model/compose.h"

#include <gtest/gtest.h>

#include <random>

using velto::StepLayout;

namespace
{
// Whether some note of the looping phrase starts or ends in (from, upper], by the sums the
// sequencer forms: cycle start + note time, over every cycle near the window.
bool holdsNoteTime(const tavr::Melody& m, double from, double upper)
{
    const double P = m.length * 0.25;
    for (auto k = static_cast<int64_t>(std::floor(from / P)) - 2;
         k <= static_cast<int64_t>(std::floor(upper / P)); ++k)
        for (int step = 0; step < m.length; ++step)
            for (const tavr::NoteSpan& note : tavr::cycleStepNotes(m, k, step))
                for (const double t : {note.start, note.end})
                {
                    const double at = static_cast<double>(k) * P + t;
                    if (at > from && at <= upper)
                        return true;
                }
    return false;
}
} // namespace

TEST(StepLayout, AWindowItCallsQuietHoldsNoNoteTime)
{
    // Playback-like runs of adjacent windows, with jumps, melody changes and positions far from
    // zero, where the sums round coarsely; the windows are as short as a sample and as long as
    // several beats. The layout may err towards "maybe", never towards "nothing".
    std::mt19937 rng(613);
    const auto uniform = [&rng](double lo, double hi)
    { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    StepLayout layout;
    int quiet = 0;
    int holding = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        tavr::Melody m;
        m.length = std::array<int, 5>{16, 32, 64, 13, 47}[static_cast<size_t>(trial % 5)];
        m.harmony = trial % 8;
        m.swing = (trial * 7) % 61;
        m.gate = 10 + (trial * 13) % 86;
        m.slides = 50;
        m.density = 60 + trial % 40;
        m.seed = static_cast<uint32_t>(trial + 1);
        tavr::composeSteps(m, m.seed, false);
        // Half of them with chances, ratchets and lengths of their own on every step.
        for (int i = 0; trial % 2 == 1 && i < tavr::maxSteps; ++i)
        {
            auto& step = m.steps[static_cast<size_t>(i)];
            step.chance = (i * 37 + trial) % 101;
            step.ratchet = 1 + (i + trial) % 4;
            step.gate = i % 3 == 0 ? 0 : 10 + (i * 11) % 86;
        }
        ASSERT_TRUE(layout.update(m));

        double at = trial % 4 == 0 ? uniform(1e6, 1e8) : uniform(-20.0, 200.0);
        for (int call = 0; call < 400; ++call)
        {
            const double width = call % 7 == 0 ? uniform(0.0, 3.0) : uniform(1e-6, 0.03);
            const double upper = at + width;
            const bool truth = holdsNoteTime(m, at, upper);
            const bool maybe = layout.mayHoldNoteTimes(at, upper);
            if (truth)
            {
                EXPECT_TRUE(maybe) << "trial " << trial << " window (" << at << ", " << upper << "]";
            }
            quiet += !maybe;
            holding += truth;
            at = call % 50 == 49 ? at + uniform(-4.0, 4.0) : upper;
        }
    }
    EXPECT_GT(quiet, 4000);   // the answer is of use
    EXPECT_GT(holding, 1000); // and the windows meet notes
}
