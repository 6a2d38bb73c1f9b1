#pragma once

// The built standalone application on an X display: its windows found, photographed and asked
// to close as a window manager would, and X servers of a test's own.

#include "support/spawned.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "support/x_windows.h" // after the test framework, like Xlib itself

#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace standalone_test
{
using velto_test::screenshot;
using velto_test::Spawned;

// An X display, the tests' own unless named.
struct Display
{
    ::Display* x;
    // A server whose last client has just gone resets itself and refuses connections for a
    // moment, so a few tries.
    explicit Display(const char* name = nullptr) : x(XOpenDisplay(name))
    {
        for (int i = 0; i < 40 && x == nullptr; ++i)
        {
            juce::Thread::sleep(50);
            x = XOpenDisplay(name);
        }
    }
    ~Display() { close(); }
    void close()
    {
        if (x != nullptr)
            XCloseDisplay(x);
        x = nullptr;
    }
};

using velto_test::askToClose;
using velto_test::findWindow;

// How many viewable top-level windows of at least this height the process shows: its main
// window, and a menu while one is open (a tooltip is less high).
inline int shownWindows(::Display* x, long pid, int minHeight)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.height >= minHeight && velto_test::windowProcess(x, children[i]) == pid)
            ++shown;
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

inline Window waitForWindow(::Display* x, Spawned& app, const juce::String& title, int ms)
{
    for (int t = 0; t < ms && app.running(); t += 100)
    {
        if (const Window w = findWindow(x, app.processId(), title))
            return w;
        juce::Thread::sleep(100);
    }
    return 0;
}

inline int distinctColours(const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert(image.getPixelAt(x, y).getARGB());
    return static_cast<int>(colours.size());
}

// A left click at a point of the screen, as the pointer makes it, with time for the application
// to take each step in.
inline void clickAt(::Display* x, int rootX, int rootY, int settleMs = 50)
{
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XSync(x, False);
    juce::Thread::sleep(settleMs);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XSync(x, False);
    juce::Thread::sleep(50);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
}

// Every thread's stack of a process that hangs, for the failure message (empty without gdb).
inline juce::String stacksOf(pid_t pid)
{
    juce::ChildProcess gdb;
    if (!gdb.start(juce::StringArray{"gdb", "-p", juce::String(pid), "-batch", "-nx", "-ex",
                                     "thread apply all bt 30"}))
        return {};
    const juce::String out = gdb.readAllProcessOutput();
    return out.fromFirstOccurrenceOf("\nThread ", true, false);
}

// What a part of the window says, read from its pixels by tesseract.
inline juce::String textIn(const juce::Image& image, const juce::File& png)
{
    // Three times the size: tesseract reads the window's small light-on-dark text poorly.
    const juce::Image large = image.rescaled(image.getWidth() * 3, image.getHeight() * 3);
    png.deleteFile();
    {
        juce::FileOutputStream out(png);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(large, out))
            return {};
    }
    juce::ChildProcess ocr;
    if (!ocr.start(juce::StringArray{"tesseract", png.getFullPathName(), "stdout", "--psm", "6"}))
        return {};
    const juce::String text = ocr.readAllProcessOutput();
    ocr.waitForProcessToFinish(20000);
    return text.replace("\n", " ");
}

using XConnection = Display;

// An X server of the test's own: one to take away from the application, or one of a given size.
struct OwnXServer
{
    std::unique_ptr<Spawned> server;
    std::string name;

    explicit OwnXServer(const juce::File& log, const std::string& screen = "1600x1200x24")
    {
        for (int n = 400 + getpid() % 200; n < 1000 && server == nullptr; ++n)
        {
            if (juce::File("/tmp/.X11-unix/X" + juce::String(n)).exists() ||
                juce::File("/tmp/.X" + juce::String(n) + "-lock").exists())
                continue;
            name = ":" + std::to_string(n);
            auto s =
                std::make_unique<Spawned>(std::vector<std::string>{"Xvfb", name, "-screen", "0", screen,
                                                                   "-nolisten", "tcp", "-noreset"},
                                          std::vector<std::string>{}, log.getFullPathName().toStdString());
            for (int t = 0; t < 100 && s->running(); ++t)
            {
                if (::Display* probe = XOpenDisplay(name.c_str()))
                {
                    XCloseDisplay(probe);
                    server = std::move(s);
                    break;
                }
                juce::Thread::sleep(50);
            }
        }
    }
};

} // namespace standalone_test
