// The built standalone application on an X server of the test's own, 1920 by 1200 and without a
// window manager or an audio device, driven with the pointer and the keyboard as a user would.

#include "editor/scaling.h"
#include "io/plugin_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include "standalone_rig.h" // after the framework and the test framework, like Xlib itself

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>

using namespace standalone_test;

namespace
{
const juce::File application{VELTO_STANDALONE_PATH};
constexpr int screenWidth = 1920, screenHeight = 1200;
const juce::Rectangle<int> statusLine{232, 96, 526, 32}, noticeLine{232, 134, 526, 26};

class StandaloneOnItsOwnScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        home = velto_test::uniqueTempFolder("velto-screen");
        ASSERT_TRUE(home.isDirectory());
        server = std::make_unique<OwnXServer>(home.getChildFile("xvfb.log"),
                                              std::to_string(screenWidth) + "x" +
                                                  std::to_string(screenHeight) + "x24");
        ASSERT_NE(server->server, nullptr) << "cannot start an X server of our own";
        display = std::make_unique<XConnection>(server->name.c_str());
        ASSERT_NE(display->x, nullptr);
        x = display->x;
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            XInternAtom(x, atom, False);
        XSync(x, False);

        // An empty sound configuration: whatever the machine has, the application finds no
        // audio device to open.
        const juce::File noSound = home.getChildFile("asound.conf");
        ASSERT_TRUE(noSound.replaceWithText(""));
        log = home.getChildFile("app.log");
        app = std::make_unique<Spawned>(
            std::vector<std::string>{application.getFullPathName().toStdString()},
            std::vector<std::string>{"HOME=" + home.getFullPathName().toStdString(),
                                     "XDG_CONFIG_HOME=", "DISPLAY=" + server->name,
                                     "ALSA_CONFIG_PATH=" + noSound.getFullPathName().toStdString()},
            log.getFullPathName().toStdString());
        window = waitForWindow(x, *app, "Tavrin VELTO", 30000);
        ASSERT_NE(window, 0u) << "no window titled \"Tavrin VELTO\" appeared\n" << log.loadFileAsString();
        juce::Thread::sleep(1500);

        // The editor fills the window below the title bar, with the same border on every side.
        const auto a = attributes();
        border = (a.width - tavr::defaultEditorWidth) / 2;
        titleBar = a.height - tavr::defaultEditorHeight - border;
        ASSERT_GE(border, 0);
        ASSERT_GT(titleBar, border);
    }

    void TearDown() override
    {
        if (app != nullptr && window != 0)
        {
            askToClose(x, window);
            EXPECT_EQ(app->wait(20000), 0) << log.loadFileAsString();
        }
        app = nullptr;
        display = nullptr;
        server = nullptr;
        home.deleteRecursively();
    }

    XWindowAttributes attributes() const
    {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        return a;
    }

    // The window on the screen; without a window manager it is a child of the root window.
    juce::Rectangle<int> windowBounds() const
    {
        const auto a = attributes();
        return {a.x, a.y, a.width, a.height};
    }

    juce::Point<int> editorSize() const
    {
        const auto a = attributes();
        return {a.width - 2 * border, a.height - titleBar - border};
    }

    // A design point of the editor, as a point on the screen.
    juce::Point<int> onScreen(juce::Point<float> design) const
    {
        const auto size = editorSize();
        const auto p = design.transformedBy(velto::viewFor(size.x, size.y)).roundToInt();
        const auto w = windowBounds();
        return {w.getX() + border + p.x, w.getY() + titleBar + p.y};
    }

    void click(juce::Point<int> at)
    {
        clickAt(x, at.x, at.y, 100);
        juce::Thread::sleep(300);
    }

    void press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(x, key);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XSync(x, False);
        juce::Thread::sleep(30);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XSync(x, False);
        juce::Thread::sleep(200);
    }

    // Opens the size box's list and moves down it to an item: the keys a user would press. The
    // list opens a moment after the click; keys before that would go to the box itself.
    void chooseSize(int downs)
    {
        click(onScreen({1090.0f, 49.0f}));
        ASSERT_TRUE(menuShown(true)) << "the size box's list did not open";
        for (int i = 0; i < downs; ++i)
            press(XK_Down);
        press(XK_Return);
        ASSERT_TRUE(menuShown(false)) << "the size box's list did not close";
    }

    bool menuShown(bool shown) const
    {
        for (int t = 0; t < 5000; t += 50)
        {
            if ((shownWindows(x, app->processId(), 100) > 1) == shown)
                return true;
            juce::Thread::sleep(50);
        }
        return false;
    }

    // Presses the first button at a point, drags the pointer by an offset in ten steps, releases.
    void dragBy(juce::Point<int> from, juce::Point<int> offset)
    {
        XTestFakeMotionEvent(x, -1, from.x, from.y, CurrentTime);
        XSync(x, False);
        juce::Thread::sleep(100);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XSync(x, False);
        for (int i = 1; i <= 10; ++i)
        {
            juce::Thread::sleep(30);
            const auto to = from + offset * i / 10;
            XTestFakeMotionEvent(x, -1, to.x, to.y, CurrentTime);
            XSync(x, False);
        }
        juce::Thread::sleep(100);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
    }

    // Waits until the window's size differs from this one; its new bounds.
    juce::Rectangle<int> resizedFrom(juce::Rectangle<int> before) const
    {
        for (int t = 0; t < 5000 && windowBounds().getWidth() == before.getWidth(); t += 50)
            juce::Thread::sleep(50);
        juce::Thread::sleep(300); // the move follows the size
        return windowBounds();
    }

    // The text of a design rectangle of the editor as the screen shows it.
    juce::String textAt(juce::Rectangle<int> design, const char* name)
    {
        const juce::Image shot = screenshot(x, window);
        const auto size = editorSize();
        const auto area =
            design.toFloat().transformedBy(velto::viewFor(size.x, size.y)).getSmallestIntegerContainer();
        return textIn(shot.getClippedImage(area + juce::Point<int>{border, titleBar}),
                      home.getChildFile(juce::String(name) + ".png"));
    }

    juce::File home, log;
    std::unique_ptr<OwnXServer> server;
    std::unique_ptr<XConnection> display;
    ::Display* x = nullptr;
    std::unique_ptr<Spawned> app;
    Window window = 0;
    int border = 0, titleBar = 0;
};
} // namespace

// Regression: with no audio device the application's PLAY and Space did nothing at all, and the
// window kept saying "Ready to play".
TEST_F(StandaloneOnItsOwnScreen, SaysThereIsNoAudioDeviceAndPlayExplainsWhereToChooseOne)
{
    if (std::system("command -v tesseract >/dev/null") != 0)
        GTEST_SKIP() << "tesseract missing (Debian package tesseract-ocr; scripts/install-deps.sh)";
    EXPECT_TRUE(textAt(statusLine, "status").contains("No audio device"));

    click(onScreen({600.0f, 1010.0f})); // the footer: the window takes the keyboard
    press(XK_space);
    const juce::String notice = textAt(noticeLine, "notice");
    EXPECT_TRUE(notice.contains("No audio device: choose one under Options")) << notice;
    EXPECT_TRUE(notice.contains("Audio/MIDI Settings")) << notice;
    EXPECT_TRUE(textAt(statusLine, "status-after").contains("No audio device"));
}

// Regression: without a window manager a corner drag, "Fit screen" and 125 % left the window's
// bottom below the screen.
TEST_F(StandaloneOnItsOwnScreen, EverySizeChangeKeepsTheWholeWindowOnTheScreen)
{
    const juce::Rectangle<int> screen{0, 0, screenWidth, screenHeight};
    auto before = windowBounds();
    ASSERT_TRUE(screen.contains(before)) << before.toString();

    // The editor's corner, dragged 150 to the right and 100 down: its aspect ratio takes the
    // bottom to below the screen.
    dragBy({before.getRight() - border - 5, before.getBottom() - border - 5}, {150, 100});
    auto after = resizedFrom(before);
    EXPECT_GT(editorSize().x, tavr::defaultEditorWidth);
    EXPECT_TRUE(screen.contains(after)) << "after the drag: " << after.toString();

    // The size box shows a percentage of no item now: the first step down its list is "Fit
    // screen", the sixth 125%.
    before = after;
    chooseSize(1);
    after = resizedFrom(before);
    const auto fit = velto::windowSizeForScale(velto::fitScreenScale(screen, 1.0f, false));
    EXPECT_EQ(editorSize(), fit) << "Fit screen keeps its size";
    EXPECT_TRUE(screen.contains(after)) << "after Fit screen: " << after.toString();

    // 125 % of the design and the title bar are taller than the screen: the largest size that fits.
    before = after;
    chooseSize(6);
    after = resizedFrom(before);
    EXPECT_GT(editorSize().x, fit.x);
    EXPECT_EQ(after.getHeight(), screenHeight);
    EXPECT_TRUE(screen.contains(after)) << "after 125%: " << after.toString();
}
