#pragma once

// Reading what X knows of a window: its title and the process that made it.

#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

} // namespace velto_test
