// The program's own Xlib connection (the preview child and a host's window
// draw through it) and the process-wide X error policy. A screen-saver host
// may hand us any number, destroy its window at any moment, or the display
// may go away; so X errors are never left to Xlib's default handlers (which
// print and call exit(1) with the worker thread still running). While a
// query is trapped an error only marks it failed; any other error and a lost
// connection end the program at once, quietly, with exit code 0.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace lumivortex::platform::x11 {

// Installs the quiet handlers for every connection of the process (SDL's
// too: call again after SDL has opened its display, since SDL sets its own).
void installQuietErrorHandlers();

// Opens the connection on first use; null when no display can be reached.
Display* connection();

// The window's attributes (0: the default screen's root window); false when
// it does not exist, cannot be a window id, or any X error occurs.
bool queryWindow(std::uintptr_t window, XWindowAttributes& attributes);

// Adds `mask` to the events our connection takes from the window (another
// module of ours may take some already); call it with errors trapped.
void selectMoreInput(Window window, long mask);

// Runs `call` (which issues X requests) and waits for the server's answer
// with errors trapped; false when any of its requests failed.
template <typename Call>
bool trapErrors(Call&& call);

[[noreturn]] void endQuietly();

// Implementation of trapErrors.
void beginTrap();
bool endTrap();  // true when no error was trapped

template <typename Call>
bool trapErrors(Call&& call) {
    beginTrap();
    call();
    return endTrap();
}

}  // namespace lumivortex::platform::x11
