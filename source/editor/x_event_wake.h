#pragma once

namespace juce
{
class ComponentPeer;
}

namespace velto
{

// Hands X events that wait in Xlib's queue to the framework's reader.
//
// The framework reads its X connection when the connection's socket has data. A round trip made
// elsewhere on the message thread (the tooltip looking where the pointer is, a repaint waiting
// for the server) reads the events that arrive meanwhile into Xlib's queue and leaves the socket
// empty, and they wait there until more X traffic comes. A window that repaints only what
// changed makes little traffic of its own: a close request or an expose could wait until the
// pointer next moves. When events wait, a message to the window wakes the socket, and the
// reader takes them all. Without X, or without a window on the screen, it does nothing.
void wakeForQueuedXEvents(juce::ComponentPeer* peer);

} // namespace velto
