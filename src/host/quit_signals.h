// The program ends at once, with exit code 0, on SIGTERM and SIGINT: how
// screen-saver hosts (and a terminal's Ctrl+C) end it. Installed first thing
// in main, so no moment of the start-up is left to the default action.
#pragma once

namespace lumivortex {

// Also ignores SIGPIPE where it exists: a display connection whose server
// went away must reach the X error path, not kill the program.
void endOnQuitSignals();

}  // namespace lumivortex
