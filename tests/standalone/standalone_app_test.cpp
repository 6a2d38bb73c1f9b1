// Starts the built standalone application on the X display the tests run on, as a user would:
// waits for its window, takes a screenshot, closes the window the way a window manager asks it
// to, and checks what the application left in its settings file.

#include "../support/spawned.h"
#include "../support/temp_folder.h"
#include "model/initial_melody.h"
#include "model/compose.h"
#include "model/melody_tree.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "../support/x_windows.h" // after the test framework, like Xlib itself

#include <cstdlib>
#include <set>

using tavr::Melody;
using velto_test::Spawned;

namespace
{
const juce::File application{VELTO_STANDALONE_PATH};

// The X display of the tests, opened once.
struct Display
{
    ::Display* x = XOpenDisplay(nullptr);
    ~Display()
    {
        if (x != nullptr)
            XCloseDisplay(x);
    }
};

// A viewable top-level window of the given process with exactly this title, or 0. Other tests
// may show windows of the same title on the same display at the same time.
Window findWindow(::Display* x, long pid, const juce::String& title)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
            velto_test::windowProcess(x, children[i]) == pid &&
            velto_test::windowName(x, children[i]) == title)
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

Window waitForWindow(::Display* x, Spawned& app, const juce::String& title, int ms)
{
    for (int t = 0; t < ms && app.running(); t += 100)
    {
        if (const Window w = findWindow(x, app.processId(), title))
            return w;
        juce::Thread::sleep(100);
    }
    return 0;
}

// The window's pixels as the screen shows them.
juce::Image screenshot(::Display* x, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a))
        return {};
    XImage* shot = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                             AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, a.width, a.height, false);
    for (int py = 0; py < a.height; ++py)
        for (int px = 0; px < a.width; ++px)
        {
            const unsigned long p = XGetPixel(shot, px, py);
            image.setPixelAt(px, py,
                             juce::Colour(static_cast<juce::uint8>((p & shot->red_mask) >> 16),
                                          static_cast<juce::uint8>((p & shot->green_mask) >> 8),
                                          static_cast<juce::uint8>(p & shot->blue_mask)));
        }
    XDestroyImage(shot);
    return image;
}

int distinctColours(const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return static_cast<int>(colours.size());
}

// What a window manager sends when the user clicks the close button.
void askToClose(::Display* x, Window w)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}

std::unique_ptr<juce::XmlElement> stateXml(const juce::String& base64)
{
    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding(base64))
        return {};
    return juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
}

bool melodyOf(const juce::String& filterState, Melody& melody)
{
    const auto xml = stateXml(filterState);
    const auto* tree = xml != nullptr ? xml->getChildByName("MELODY") : nullptr;
    return tree != nullptr && tavr::readMelody(juce::ValueTree::fromXml(*tree), melody);
}

class Standalone : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
        ASSERT_NE(display.x, nullptr) << "cannot open the X display " << std::getenv("DISPLAY");
        // Windows of other programs come and go while this test looks at them; a request about
        // one that has just gone must not end the test.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        // A window manager would have made these atoms; the framework only looks them up, and
        // without them a bare test server's windows could not be asked to close.
        for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            XInternAtom(display.x, atom, False);
        XSync(display.x, False);
        home = velto_test::uniqueTempFolder("velto-home");
        ASSERT_TRUE(home.isDirectory());
    }
    void TearDown() override { home.deleteRecursively(); }

    juce::File settingsFile() const { return home.getChildFile(".config/Tavrin VELTO.settings"); }

    // One session: start, wait for the window, take its picture, close it, wait for the exit.
    juce::Image session(const char* name)
    {
        const juce::File log = home.getChildFile(juce::String(name) + ".log");
        Spawned app({application.getFullPathName().toStdString()},
                    {"HOME=" + home.getFullPathName().toStdString(), "XDG_CONFIG_HOME="},
                    log.getFullPathName().toStdString());
        EXPECT_TRUE(app.started());
        const Window w = waitForWindow(display.x, app, "Tavrin VELTO", 30000);
        if (w == 0)
        {
            ADD_FAILURE() << "no window titled \"Tavrin VELTO\" appeared\n" << log.loadFileAsString();
            return {};
        }
        // On top (the picture is read from the screen), then time for the first paint and the
        // editor's first timer ticks.
        XRaiseWindow(display.x, w);
        XSync(display.x, False);
        juce::Thread::sleep(1500);
        juce::Image shot = screenshot(display.x, w);
        askToClose(display.x, w);
        EXPECT_EQ(app.wait(20000), 0) << "the application did not end after its window was closed\n"
                                      << log.loadFileAsString();
        return shot;
    }

    Display display;
    juce::File home;
};
} // namespace

TEST_F(Standalone, StartsShowsItsWindowSavesItsStateOnCloseAndRestoresItNextTime)
{
    ASSERT_TRUE(application.existsAsFile()) << application.getFullPathName();

    const juce::Image first = session("first");
    ASSERT_TRUE(first.isValid());
    EXPECT_GE(first.getWidth(), 720);
    EXPECT_GE(first.getHeight(), 624);
    EXPECT_GT(distinctColours(first), 20) << "the window looks empty";
    const juce::File picture = juce::File(VELTO_SCREENSHOT_PATH);
    {
        picture.deleteFile();
        juce::FileOutputStream out(picture);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(first, out));
    }

    // The settings file holds the plug-in state with the phrase the application opened with.
    ASSERT_TRUE(settingsFile().existsAsFile());
    const auto settings = juce::XmlDocument::parse(settingsFile());
    ASSERT_NE(settings, nullptr);
    const auto* entry = settings->getChildByAttribute("name", "filterState");
    ASSERT_NE(entry, nullptr) << settings->toString();
    Melody saved;
    ASSERT_TRUE(melodyOf(entry->getStringAttribute("val"), saved)) << entry->getStringAttribute("val");
    EXPECT_EQ(saved, tavr::initialMelody());

    // Another phrase in the file, as if edited in the first session: the second start plays it
    // and saves it back unchanged.
    Melody edited = saved;
    tavr::applyStartingPointSettings(edited, 2);
    edited.key = 7;
    edited.seed = 31337;
    tavr::composeSteps(edited, edited.seed, false);
    {
        const auto xml = stateXml(entry->getStringAttribute("val"));
        ASSERT_NE(xml, nullptr);
        xml->replaceChildElement(xml->getChildByName("MELODY"),
                                 tavr::melodyTree(edited).createXml().release());
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary(*xml, blob);
        auto changed = std::make_unique<juce::XmlElement>(*settings);
        changed->getChildByAttribute("name", "filterState")->setAttribute("val", blob.toBase64Encoding());
        ASSERT_TRUE(changed->writeTo(settingsFile()));
    }

    const juce::Image second = session("second");
    ASSERT_TRUE(second.isValid());
    const auto after = juce::XmlDocument::parse(settingsFile());
    ASSERT_NE(after, nullptr);
    const auto* state = after->getChildByAttribute("name", "filterState");
    ASSERT_NE(state, nullptr);
    Melody restored;
    ASSERT_TRUE(melodyOf(state->getStringAttribute("val"), restored));
    EXPECT_EQ(restored, edited);

    // The window shows the other phrase.
    ASSERT_EQ(second.getBounds(), first.getBounds());
    int differing = 0;
    for (int y = 0; y < first.getHeight(); y += 2)
        for (int x = 0; x < first.getWidth(); x += 2)
            differing += first.getPixelAt(x, y) != second.getPixelAt(x, y);
    EXPECT_GT(differing, 200);
}
