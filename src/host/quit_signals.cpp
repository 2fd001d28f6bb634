// The handler only ends the process at once (endProcessNow), which is safe
// in a signal handler: nothing the program holds needs saving (it writes no
// file), and the window system releases its windows with the connection.
#include "host/quit_signals.h"

#include <csignal>

#include "platform/platform.h"

namespace lumivortex {

namespace {

void endAtOnce(int) { platform::endProcessNow(0); }

}  // namespace

void endOnQuitSignals() {
    std::signal(SIGTERM, endAtOnce);
    std::signal(SIGINT, endAtOnce);
#ifdef SIGHUP
    std::signal(SIGHUP, endAtOnce);  // the terminal or session went away
#endif
#ifdef SIGUSR1
    // xsecurelock asks its saver to start afresh with SIGUSR1; ending is an
    // allowed answer, and the locker starts the saver again.
    std::signal(SIGUSR1, endAtOnce);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace lumivortex
