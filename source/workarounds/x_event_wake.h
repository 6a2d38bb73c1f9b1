#pragma once

// Pins: JUCE 7.0.5 from Debian; it reaches into the framework's X11 window system header.
//
// Without it: the framework reads its X connection when the connection's socket has data. A
// round trip made elsewhere on the message thread (the tooltip looking where the pointer is, a
// repaint waiting for the server) reads the events that arrive meanwhile into Xlib's queue and
// leaves the socket empty, and they wait there until more X traffic comes. A window that
// repaints only what changed makes little traffic of its own: a close request or an expose
// could wait until the pointer next moves. When events wait, a message to the window wakes the
// socket, and the reader takes them all.
//
// No longer needed when the framework drains Xlib's queue itself: with the wake taken out, the
// close request of tests/editor/x_event_wake_test.cpp and the window that follows the host in
// tests/lv2/lv2_ui_test.cpp (jalv) still pass, run a few times. (How soon other X traffic hands
// the queue over depends on the load, so no test asks the framework to fail.)

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// Hands X events that wait in Xlib's queue to the framework's reader. Without X, or without a
// window on the screen, it does nothing.
void wakeForQueuedXEvents(juce::ComponentPeer* peer);

// The wake at every vertical blank of the window's display: the framework paints on it anyway,
// so this costs no wake-up of its own, and queued events never wait longer than a frame, also
// while the window itself polls nothing. (Woken only by a poll of its own, a window embedded in
// a host's window could keep showing an old picture after it had idled for some seconds.)
class XEventWake
{
  public:
    explicit XEventWake(juce::Component& window);

  private:
    juce::VBlankAttachment attachment;
};

} // namespace velto
