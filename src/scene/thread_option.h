// The program's one option of its own: "--threads N" sets how many threads
// draw each frame. It is taken out of the command line before the
// screen-saver arguments are read, so the host never sees it. A screen
// saver shows no box for it: a bad value is reported on standard error and
// the default is kept: as few threads as hold the frame rate, one per core
// at most (render/thread_governor.h).
#pragma once

namespace lumivortex {

// Removes every "--threads N" pair (or a trailing "--threads") from argv,
// keeping the other arguments in order and argv[argc] null, and sets
// renderThreads from the last valid N (1..64). Returns the new argc.
int takeThreadOption(int argc, char** argv);

}  // namespace lumivortex
