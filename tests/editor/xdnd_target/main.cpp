// A minimal X drop target that also plays the user: it maps an XDND-aware window, presses the
// mouse on the given point, drags to its own window and releases there, answering the XDND
// protocol on the way. It prints the "text/uri-list" it received and exits 0, or exits 1 when no
// drop arrived within ten seconds.
//
//   velto_xdnd_target <pressX> <pressY> <targetX> <targetY>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
Display* display = nullptr;
Window self = 0;
Window source = 0;
bool dropped = false;
bool done = false;
std::string received;

struct Atoms
{
    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList, property;
} atoms;

void sendToSource(Atom type, long l1, long l2, long l3, long l4)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(self);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(display, source, False, NoEventMask, &e);
    XFlush(display);
}

void handle(const XEvent& e)
{
    if (e.type == ClientMessage)
    {
        const Atom type = e.xclient.message_type;
        if (type == atoms.enter || type == atoms.position)
            source = static_cast<Window>(e.xclient.data.l[0]);
        if (type == atoms.position) // accept, copy
            sendToSource(atoms.status, 1, 0, 0, static_cast<long>(atoms.actionCopy));
        else if (type == atoms.drop)
        {
            dropped = true;
            XConvertSelection(display, atoms.selection, atoms.uriList, atoms.property, self,
                              static_cast<Time>(e.xclient.data.l[2]));
            XFlush(display);
        }
    }
    else if (e.type == SelectionNotify && e.xselection.property != None)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, self, atoms.property, 0, 65536, True, AnyPropertyType, &actualType,
                           &format, &items, &after, &data);
        if (data != nullptr)
        {
            received.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        sendToSource(atoms.finished, 1, static_cast<long>(atoms.actionCopy), 0, 0);
        done = true;
    }
}

void pump(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until && !done);
}

void moveTo(int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    pump(15);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const int pressX = std::atoi(argv[1]), pressY = std::atoi(argv[2]);
    const int targetX = std::atoi(argv[3]), targetY = std::atoi(argv[4]);
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 2;
    atoms = {XInternAtom(display, "XdndAware", False),      XInternAtom(display, "XdndEnter", False),
             XInternAtom(display, "XdndPosition", False),   XInternAtom(display, "XdndStatus", False),
             XInternAtom(display, "XdndLeave", False),      XInternAtom(display, "XdndDrop", False),
             XInternAtom(display, "XdndFinished", False),   XInternAtom(display, "XdndSelection", False),
             XInternAtom(display, "XdndActionCopy", False), XInternAtom(display, "text/uri-list", False),
             XInternAtom(display, "VELTO_DROP", False)};

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = StructureNotifyMask | PropertyChangeMask;
    self = XCreateWindow(display, DefaultRootWindow(display), targetX - 50, targetY - 50, 100, 100, 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                         &attributes);
    const long version = 5;
    XChangeProperty(display, self, atoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XMapRaised(display, self);
    XSync(display, False);
    pump(200);

    // Press on the button, drag past the threshold, travel to the target and let go there.
    moveTo(pressX, pressY);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    pump(100);
    for (int dx = 2; dx <= 12; dx += 2)
        moveTo(pressX + dx, pressY);
    pump(100);
    for (int i = 1; i <= 20; ++i)
        moveTo(pressX + 12 + (targetX - pressX - 12) * i / 20, pressY + (targetY - pressY) * i / 20);
    pump(100);
    // A busy machine may take a while to start the drag: hover over the target, as a user would,
    // until the source has seen it (its first XdndPosition), and only then let go.
    for (int i = 0; i < 1000 && source == 0; ++i)
        moveTo(targetX + (i % 2 == 0 ? 1 : -1), targetY);
    pump(100);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    pump(10000);

    std::printf("%s", received.c_str());
    XDestroyWindow(display, self);
    XCloseDisplay(display);
    return dropped && done ? 0 : 1;
}
