#pragma once

// The display as the framework needs it when no window manager runs, as on a test display.

#include <X11/Xlib.h>
#undef None

namespace velto_test
{

class BareDisplay
{
  public:
    BareDisplay()
    {
        // Other programs share the display, and their windows come and go while the framework
        // walks the window tree; like the framework's own standalone app, ignore the errors that
        // brings, instead of Xlib's default of ending the process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // A window manager would have made these atoms; the framework only looks them up, once,
        // and a window it puts on a bare display fails without them. The connection stays open
        // so that the display keeps them.
        if ((display = XOpenDisplay(nullptr)) != nullptr)
            for (const char* atom :
                 {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_FRAME_EXTENTS",
                  "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS"})
                XInternAtom(display, atom, False);
    }

    ~BareDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

  private:
    Display* display = nullptr;
};

} // namespace velto_test
