// Editing while the phrase plays: the window's commands reach the audio thread, and only the
// notes an edit changed are ended and started again.

#include "editor/roll_geometry.h"
#include "editor_fixture.h"
#include "support/processor_rig.h"

using editor_test::click;
using editor_test::mouseAt;
using velto_test::MidiNote;
using Notes = std::vector<MidiNote>;

namespace
{
const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};

// Sixteen long notes at degree 3, playing on a host at 120 BPM in blocks of 480 samples; the
// first note sounds when each test begins.
class LiveEdit : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every step shares degree 3 and a gate of 95, so the note of step 0 is still held in the
        // block each test checks, and an empty block there means that it was neither ended nor
        // started again.
        tavr::Melody m;
        m.length = 16;
        m.range = 2;
        m.gate = 95;
        for (auto& s : m.steps)
            s.degree = 3;
        ASSERT_TRUE(rig.processor.session().restore(m));
        editor.reset(dynamic_cast<VeltoEditor*>(rig.processor.createEditor()));
        rig.head.isPlaying = true;
        ASSERT_EQ(next(), (Notes{{0, sounding(), 88, 1}}));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(next().empty());
    }
    // The editor has to go before the processor that created it; declaring rig ahead of it gives
    // the same order on destruction.
    void TearDown() override { editor.reset(); }

    Notes next()
    {
        // At 120 BPM a quarter note is 24000 samples here, so each block moves the position on by
        // 0.02 quarters. The four blocks in SetUp leave the next one at 0.08.
        rig.head.ppq = blocks++ * 480 / 24000.0;
        return rig.block(480);
    }
    int sounding() const { return tavr::degreePitch(rig.processor.melody(), 3); }

    // A design point over step `step` at `degree`.
    juce::Point<float> at(int step, int degree)
    {
        const auto& m = rig.processor.session().melody();
        // Scans down and then right to the first pixel that maps to the wanted degree and step,
        // then moves a little inside that cell. Both must exist in the melody, since the loops end
        // only on a match.
        int y = velto::rollTop;
        while (velto::degreeAt(m, y) != degree)
            ++y;
        int x = velto::rollLeft;
        while (velto::stepAt(m, x) != step)
            ++x;
        return {static_cast<float>(x + 5), static_cast<float>(y + 1)};
    }
    velto::PhraseRoll& roll() { return editor->phraseRoll(); }
    void press(juce::Point<float> p) { roll().mouseDown(mouseAt(roll(), p, left)); }
    void drag(juce::Point<float> p) { roll().mouseDrag(mouseAt(roll(), p, left)); }
    void release(juce::Point<float> p) { roll().mouseUp(mouseAt(roll(), p, left)); }
    int version() const { return rig.processor.engine().melodies().version(); }

    velto_test::Rig rig;
    std::unique_ptr<VeltoEditor> editor;
    int blocks = 0;
};
} // namespace

TEST_F(LiveEdit, DrawingAnotherStepLeavesTheSoundingNoteAlone)
{
    press(at(9, 10));
    release(at(9, 10));
    ASSERT_EQ(rig.processor.melody().steps[9].degree, 10);
    EXPECT_EQ(next(), Notes{});
    // Silence alone could also mean that the edit never arrived, so the melody that playback reads
    // is checked too.
    EXPECT_EQ(velto_test::Probe::playMelody(rig.processor.engine()).steps[9].degree, 10);
}

TEST_F(LiveEdit, AStrokeThatChangesNothingHandsNothingOver)
{
    // All steps already sound at degree 3, so drawing degree 3 over steps 5 to 11 moves the
    // selection but rewrites equal values.
    const int before = version();
    press(at(5, 3));
    for (int step = 5; step < 12; ++step)
        drag(at(step, 3));
    release(at(11, 3));
    EXPECT_EQ(version(), before);
    EXPECT_EQ(editor->selectedStep(), 11);
    EXPECT_EQ(next(), Notes{});
}

TEST_F(LiveEdit, RedrawingTheSoundingStepStartsItAtOnceAtItsNewPitch)
{
    const int before = sounding();
    press(at(0, 7));
    release(at(0, 7));
    const int after = tavr::degreePitch(rig.processor.melody(), 7);
    // The old pitch ends before the new one starts, both at the beginning of the same block.
    EXPECT_EQ(next(), (Notes{{0, before, 0, 1}, {0, after, 88, 1}}));
}

TEST_F(LiveEdit, GenerateKeepsALockedSoundingNoteSounding)
{
    auto locked = rig.processor.session().melody();
    locked.steps[0].locked = true;
    ASSERT_TRUE(rig.processor.session().restore(locked));
    editor->timerCallback();
    EXPECT_EQ(next(), Notes{});

    const auto before = rig.processor.melody();
    click(editor_test::control<juce::TextButton>(*editor, "generate"));
    // Without a changed phrase, the quiet block below would prove nothing about the lock.
    ASSERT_NE(rig.processor.melody().steps, before.steps);
    EXPECT_EQ(next(), Notes{});
}
