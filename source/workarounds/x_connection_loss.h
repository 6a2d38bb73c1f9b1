#pragma once

// Pins: JUCE 7.0.5 from Debian.
//
// When the X connection goes away (the display server ends, the session is logged out), Xlib
// calls the I/O error handler and then ends the process. The framework loads Xlib itself and
// sets a handler that only stops the message loop, so nothing the application would do on its
// way out runs: the standalone's state never reached its settings file.
//
// No longer needed when the framework lets an application hear of the lost connection while
// it can still act; the standalone test that kills its display
// (KeepsTheEditedPhraseThroughSignalsAKillAndTheLossOfItsDisplay) shows whether the state is
// still written with this taken out.

namespace velto
{

// Replaces the framework's handler: on the loss of the X connection, lastWords runs, then the
// process ends with status 1. Without X (or before the framework has loaded Xlib) nothing changes.
void onXConnectionLoss(void (*lastWords)());

} // namespace velto
