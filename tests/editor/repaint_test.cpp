#include "editor/roll_geometry.h"
#include "editor_fixture.h"

using editor_test::click;
using editor_test::EditorTest;

namespace
{
// What the framework's window on screen does with repaints: it gathers the regions asked for
// and, at its next paint, paints its component only there into the picture it shows. The
// window keeps what it showed everywhere else. The editor sits in it as in every host's
// wrapper, so its picture between repaints is the editor's own.
class Screen
{
  public:
    explicit Screen(VeltoEditor& editor) : window(editor)
    {
        host.setCachedComponentImage(regions = new Regions);
        host.setVisible(true);
        host.addAndMakeVisible(window);
        follow();
    }

    ~Screen() { host.removeChildComponent(&window); }

    // After a size change of the editor: the wrapper follows it, and its window is new.
    void follow()
    {
        host.setSize(window.getWidth(), window.getHeight());
        picture = juce::Image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true,
                              juce::SoftwareImageType());
        picture.clear(picture.getBounds(), juce::Colours::magenta); // whatever is not painted shows
        regions->asked = host.getLocalBounds();
    }

    // The regions asked for since the last paint.
    const juce::RectangleList<int>& asked() const { return regions->asked; }

    void paint()
    {
        if (!regions->asked.isEmpty())
        {
            juce::Graphics g(picture);
            g.reduceClipRegion(regions->asked);
            host.paintEntireComponent(g, true);
        }
        regions->asked.clear();
    }

    // Where what is shown differs from a direct paint of the whole editor as it is now: the
    // count of pixels and the rectangle around them.
    juce::String differences() const
    {
        const auto direct = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        const juce::Image::BitmapData shown(picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData painted(direct, juce::Image::BitmapData::readOnly);
        int count = 0;
        juce::Rectangle<int> around;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if ((shown.getPixelColour(x, y).getARGB() | 0xff000000u) !=
                    (painted.getPixelColour(x, y).getARGB() | 0xff000000u))
                {
                    around = count++ == 0 ? juce::Rectangle<int>(x, y, 1, 1) : around.getUnion({x, y, 1, 1});
                }
        return count == 0 ? juce::String() : juce::String(count) + " pixels in " + around.toString();
    }

  private:
    struct Regions : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            asked.add(area);
            return false;
        }
        void releaseResources() override {}
        juce::RectangleList<int> asked;
    };

    VeltoEditor& window;
    juce::Component host;
    Regions* regions = nullptr; // owned by the host
    juce::Image picture;
};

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
