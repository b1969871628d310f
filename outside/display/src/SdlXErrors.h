#pragma once

// The X server's errors while SDL2 runs on X11. Xlib's own handler prints
// the error and ends the program, and SDL's hands the error on to it; but an
// error about a window that is gone (an event SDL sent to a box just closed,
// a request of another program's window) leaves the program perfectly able
// to go on. The handler installed here reports the error (DisplayProblems.h)
// and returns.
//
// Installed once SDL's video has started (SDL puts its own handler in
// place as it starts, and restores whatever was there after each call that
// catches errors itself). Xlib is included only where it is used: its
// macros would clash with other sources.

#include <X11/Xlib.h>

#include <string>

namespace outside::display::sdl {

// The text reported for an error: its code, the request that failed and the
// resource it named, with the server's names for them when display is given.
std::string describeXError(::Display* display, const XErrorEvent& error);

// Reports the error and returns 0, so that Xlib goes on.
int reportXError(::Display* display, XErrorEvent* error);

// Makes reportXError Xlib's error handler for every connection.
void installXErrorHandler();

} // namespace outside::display::sdl
