#pragma once

// Reading what X knows of a window: its title, the process that made it, its pixels.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace velto_test
{

inline juce::String windowName(::Display* x, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom utf8Name = XInternAtom(x, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    juce::String name;
    if (XGetWindowProperty(x, w, utf8Name, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count > 0)
        name = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(count));
    if (data != nullptr)
        XFree(data);
    if (name.isEmpty())
    {
        // WM_NAME, in whatever text encoding the window set it.
        XTextProperty text;
        if (XGetWMName(x, w, &text) != 0 && text.value != nullptr)
        {
            char** list = nullptr;
            int n = 0;
            if (Xutf8TextPropertyToTextList(x, &text, &list, &n) >= Success && list != nullptr && n > 0)
                name = juce::String::fromUTF8(list[0]);
            if (list != nullptr)
                XFreeStringList(list);
            XFree(text.value);
        }
    }
    return name;
}

// The process that made the window, as the framework records it (_NET_WM_PID); 0 if unknown.
inline long windowProcess(::Display* x, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

// The window's pixels as X holds them, or null.
inline std::unique_ptr<XImage, int (*)(XImage*)> grab(::Display* x, Window w)
{
    XWindowAttributes a;
    XImage* shot = XGetWindowAttributes(x, w, &a)
                       ? XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width),
                                   static_cast<unsigned>(a.height), AllPlanes, ZPixmap)
                       : nullptr;
    return {shot, [](XImage* i) { return XDestroyImage(i); }};
}

// The window's pixels as the screen shows them.
inline juce::Image screenshot(::Display* x, Window w)
{
    const auto shot = grab(x, w);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, shot->width, shot->height, false);
    for (int py = 0; py < shot->height; ++py)
        for (int px = 0; px < shot->width; ++px)
        {
            const unsigned long p = XGetPixel(shot.get(), px, py);
            image.setPixelAt(px, py,
                             juce::Colour(static_cast<juce::uint8>((p & shot->red_mask) >> 16),
                                          static_cast<juce::uint8>((p & shot->green_mask) >> 8),
                                          static_cast<juce::uint8>(p & shot->blue_mask)));
        }
    return image;
}

// A viewable top-level window of the given process with exactly this title, or 0. Other tests
// may show windows of the same title on the same display at the same time.
inline Window findWindow(::Display* x, long pid, const juce::String& title)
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

// What a window manager sends when the user clicks the close button.
inline void askToClose(::Display* x, Window w)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &event);
    XSync(x, False); // the request has reached the window's client when this returns
}

} // namespace velto_test
