// The window thread's wake-up on Linux: an eventfd that other threads raise
// when they queue a call or a timer fires, and that the window thread's
// poll watches beside its display connections. Raising it is one write; it
// never goes through the display server. A process has one window thread,
// so it has one signal.
#pragma once

namespace lumivortex::platform {

// Window thread, before other threads may wake it: makes the signal (once).
// False when the system refuses an eventfd.
bool openWakeSignal();

// The descriptor to poll for POLLIN; -1 while the signal is not open.
int wakeSignalFd();

// Any thread. Does nothing while the signal is not open.
void raiseWakeSignal();

// Window thread, after its wait: lowers the signal; true when it was raised.
bool takeWakeSignal();

}  // namespace lumivortex::platform
