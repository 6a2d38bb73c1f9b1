// The plug-in's window inside a real LV2 host: jalv's GTK front end embeds the bundle's X11 UI.

#include "lv2_support.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/x_windows.h" // after the test framework, like Xlib itself

using namespace velto_lv2_test;

namespace
{
// Size of the largest window below w.
int largestDescendantArea(Display* x, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    int largest = 0;
    if (XQueryTree(x, w, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
            largest = std::max({largest, a.width * a.height, largestDescendantArea(x, children[i])});
    }
    if (children != nullptr)
        XFree(children);
    return largest;
}

// What the window says, read from its pixels by tesseract (empty when tesseract is missing).
juce::String textOnScreen(Display* x, Window w, const juce::File& png)
{
    const juce::Image image = velto_test::screenshot(x, w);
    if (image.isNull())
        return {};
    juce::FileOutputStream out(png);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
        return {};
    out.flush();
    return runProgram({"tesseract", png.getFullPathName(), "stdout"}).output;
}
// jalv's top-level window titled "Tavrin VELTO", once the largest window inside it (`area`) is
// the size of the editor, or after ten seconds or jalv's end.
Window hostWindow(Display* x, Spawned& jalv, int& area)
{
    Window found = 0;
    for (int i = 0; i < 200 && jalv.running() && area < 720 * 624; ++i)
    {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0)
            for (unsigned int c = 0; c < count; ++c)
                if (velto_test::windowProcess(x, children[c]) == jalv.processId() &&
                    velto_test::windowName(x, children[c]) == "Tavrin VELTO")
                {
                    found = children[c];
                    area = largestDescendantArea(x, found);
                }
        if (children != nullptr)
            XFree(children);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return found;
}
} // namespace

TEST_F(Lv2Host, JalvShowsThePluginWindowInsideItsOwn)
{
    if (const char* missing = missingJackTool({"jackd", "jalv.gtk3", "jack_lsp"}))
        GTEST_SKIP() << missing << jackToolsHint;
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // windows of other tests come and go

    const std::string server = jackServerName("velto-ui");
    const auto jack = startJackServer(server, dir.getChildFile("jackd.log"));
    ASSERT_NE(jack, nullptr) << dir.getChildFile("jackd.log").loadFileAsString();

    const juce::File log = dir.getChildFile("jalv.log");
    Spawned jalv({"jalv.gtk3", "-s", "-n", "velto", "-x", uri.toStdString()},
                 {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1",
                  "LV2_PATH=" + bundle.getParentDirectory().getFullPathName().toStdString()},
                 log.getFullPathName().toStdString());
    ASSERT_TRUE(jalv.started());

    // The host's window, named after the plug-in, holding a window the size of the editor.
    int area = 0;
    const Window found = hostWindow(x, jalv, area);
    ASSERT_NE(found, 0u) << "no host window titled \"Tavrin VELTO\"\n" << log.loadFileAsString();
    EXPECT_GE(area, 720 * 624) << "the plug-in's window is missing or smaller than the editor's minimum";
    EXPECT_TRUE(log.loadFileAsString().contains("UI:           " + uri + ":UI")) << log.loadFileAsString();

    // With the JACK transport rolling at 132 BPM, the window shows playback at the host's tempo.
    if (haveProgram("jack_transport") && haveProgram("tesseract"))
    {
        Spawned transport({"jack_transport"}, {"JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1"},
                          dir.getChildFile("transport.log").getFullPathName().toStdString());
        ASSERT_TRUE(transport.send("master\ntempo 132\nplay\n"));
        juce::String text;
        for (int i = 0; i < 20 && !(text.contains("Playing with your DAW") && text.contains("DAW tempo"));
             ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            text = textOnScreen(x, found, dir.getChildFile("window.png"));
        }
        EXPECT_TRUE(text.contains("Playing with your DAW")) << text;
        EXPECT_TRUE(text.contains("132.0 BPM") && text.contains("DAW tempo")) << text;
        transport.send("stop\nquit\n");
        transport.closeInput();
    }
    else
        GTEST_SKIP() << "jack_transport or tesseract missing (Debian packages jackd2, tesseract-ocr; "
                        "scripts/install-deps.sh): the window's playback line is not checked";

    // The window stays up while the host runs, and the host ends cleanly.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(jalv.running()) << log.loadFileAsString();
    XCloseDisplay(x);
}
