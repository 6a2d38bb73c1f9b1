#include "editor/roll_geometry.h"
#include "editor_fixture.h"
#include "support/screen.h"

using editor_test::click;
using editor_test::EditorTest;
using velto_test::Screen;

namespace
{
juce::int64 area(const juce::RectangleList<int>& regions)
{
    juce::int64 sum = 0;
    for (const auto& r : regions)
        sum += static_cast<juce::int64>(r.getWidth()) * r.getHeight();
    return sum;
}
} // namespace

class RepaintTest : public EditorTest
{
  protected:
    // One poll of the window at a host position, painted as the screen paints it.
    void pollAt(double beats, bool playing = true)
    {
        head.isPlaying = playing;
        head.ppq = beats;
        block();
        editor->timerCallback();
    }

    void expectShownAsPainted(Screen& screen, const char* after)
    {
        screen.paint();
        EXPECT_EQ(screen.differences(), "") << "after " << after;
    }
};

// Whatever happens in the window, what the screen shows after painting only the regions asked
// for is exactly a full paint of the window as it now is, at 100 % and at 150 %.
TEST_F(RepaintTest, PaintingOnlyTheAskedRegionsShowsExactlyAFullPaint)
{
    for (const float scale : {1.0f, 1.5f})
    {
        SCOPED_TRACE(scale);
        editor->setViewScale(scale);
        Screen screen(*editor);
        expectShownAsPainted(screen, "opening");

        for (const double beats : {0.0, 0.26, 0.5, 1.13, 3.9})
        {
            pollAt(beats);
            expectShownAsPainted(screen, "a poll while the host plays");
        }
        pollAt(0.5, false);
        expectShownAsPainted(screen, "the host stopping");

        editor->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
        editor->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
        expectShownAsPainted(screen, "a selection move and a pitch edit");

        editor->showNotice("A notice over the tempo line");
        editor->timerCallback();
        expectShownAsPainted(screen, "a notice");
        now += 6000.0;
        editor->timerCallback();
        expectShownAsPainted(screen, "the notice ending");

        // While the host plays, a melody from outside half as long as before, as a host's
        // restore brings it: the play line moves with the phrase's new length.
        pollAt(1.13);
        screen.paint();
        tavr::Melody m = working();
        m.length = m.length == 16 ? 32 : 16;
        use(m);
        expectShownAsPainted(screen, "a melody from outside");
        pollAt(1.2);
        expectShownAsPainted(screen, "the next poll");
        pollAt(1.2, false);
        // The harmony changes no step, only the voices the roll draws above each note.
        auto& harmony = control<juce::ComboBox>("harmony");
        editor_test::choose(harmony, harmony.getSelectedId() == 3 ? 6 : 3);
        expectShownAsPainted(screen, "a HARMONY change");
        click(control<juce::Button>("generate"));
        editor->timerCallback();
        expectShownAsPainted(screen, "GENERATE");
        click(control<juce::Button>("follow"));
        editor->timerCallback();
        expectShownAsPainted(screen, "SYNC TO DAW off");
        click(control<juce::Button>("undo"));
        expectShownAsPainted(screen, "undo");
        click(control<juce::Button>("follow"));
    }
}

// Twenty polls a second cost nothing while nothing moves, and only the play line's strips and
// the headline while playing.
TEST_F(RepaintTest, PollsRepaintNothingWhenIdleAndOnlyThePlayLineWhilePlaying)
{
    Screen screen(*editor);
    pollAt(0.0, false);
    screen.paint();

    for (int i = 0; i < 5; ++i)
        editor->timerCallback();
    EXPECT_TRUE(screen.asked().isEmpty()) << screen.asked().getBounds().toString();

    pollAt(0.25);
    screen.paint(); // the headline and PLAY become STOP
    const auto roll = velto::rollRectangle().transformedBy(editor->view());
    for (const double beats : {0.5, 0.75, 1.0})
    {
        pollAt(beats);
        SCOPED_TRACE(beats);
        EXPECT_FALSE(screen.asked().isEmpty());
        EXPECT_TRUE(roll.contains(screen.asked().getBounds()));
        // Two strips a few pixels wide down the roll: the old line and the new.
        EXPECT_LE(area(screen.asked()), 2 * 4 * roll.getHeight());
        screen.paint();
    }

    // The same position again: nothing to repaint.
    pollAt(1.0);
    EXPECT_TRUE(screen.asked().isEmpty());
}

// The standalone's audio device closing and opening changes the headline, PLAY's text and the
// notice line; the screen shows each change.
TEST_F(RepaintTest, TheScreenFollowsTheAudioDeviceClosingAndOpening)
{
    openStandalone();
    Screen screen(*editor);
    pollAt(0.5);
    expectShownAsPainted(screen, "playing with a device");

    deviceOpen = false;
    editor->timerCallback();
    EXPECT_FALSE(screen.asked().isEmpty());
    expectShownAsPainted(screen, "the device closing");
    editor->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));
    expectShownAsPainted(screen, "Space without a device");

    deviceOpen = true;
    now += 6000.0;
    editor->timerCallback();
    expectShownAsPainted(screen, "a device opening");
}
