#include "workarounds/x_event_wake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace juce
{
class LinuxComponentPeer;
}
// The framework keeps its X connection in this class; its header is the only way to reach it.
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace velto
{
namespace
{
// Xlib as the framework loaded it (it links nothing of X itself).
struct Xlib
{
    Xlib()
    {
        if (void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        {
            eventsQueued = reinterpret_cast<decltype(eventsQueued)>(dlsym(lib, "XEventsQueued"));
            sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(lib, "XSendEvent"));
            flush = reinterpret_cast<decltype(flush)>(dlsym(lib, "XFlush"));
            dlclose(lib); // the framework's own handle keeps it loaded
        }
    }
    bool ready() const { return eventsQueued != nullptr && sendEvent != nullptr && flush != nullptr; }

    int (*eventsQueued)(::Display*, int) = nullptr;
    Status (*sendEvent)(::Display*, ::Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(::Display*) = nullptr;
};
} // namespace

void wakeForQueuedXEvents(juce::ComponentPeer* peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;
    static const Xlib xlib;
    if (!xlib.ready())
        return;
    ::Display* display = windowSystem->getDisplay();
    // This runs at every frame and nearly always finds nothing waiting, so it reads the queue's
    // length, a field that Xlib's own macro reads without a call or a lock. The framework uses its
    // X connection on the message thread only, which is where this runs; the lock is taken only
    // when there is work.
    if (QLength(display) == 0)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (xlib.eventsQueued(display, QueuedAlready) == 0)
        return;
    // A client message of no type: the framework's reader passes over it.
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = reinterpret_cast<::Window>(peer->getNativeHandle());
    wake.xclient.format = 32;
    xlib.sendEvent(display, wake.xclient.window, False, NoEventMask, &wake);
    xlib.flush(display);
}

} // namespace velto

#else

namespace velto
{
void wakeForQueuedXEvents(juce::ComponentPeer*) {}
} // namespace velto

#endif

namespace velto
{
XEventWake::XEventWake(juce::Component& window)
    : attachment(&window, [&window] { wakeForQueuedXEvents(window.getPeer()); })
{
}
} // namespace velto
