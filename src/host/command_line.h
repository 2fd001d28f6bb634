// Reading how the program was started: the screen-saver switches of both
// worlds ("/s", "/p ID" from one; "-root", "-window-id ID" and the
// XSCREENSAVER_WINDOW variable from the X11 screen-saver hosts), plus the
// usual --help and --version. Pure: the caller passes the variable's value
// and acts on the result (host_main.cpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace lumivortex {

enum class LaunchKind {
    Run,          // the animation in its own full-screen window
    Preview,      // the preview icons inside the host's preview window
    HostWindow,   // the animation inside a window the screen-saver host owns
    HelpBox,      // an unknown command line: the help box
    Usage,        // --help: the usage text on standard output
    Version,      // --version
    EndSilently,  // "/p" with a handle that names no window
    BadWindowId,  // a host window id that is no window id: say so and end
};

struct Launch {
    LaunchKind kind = LaunchKind::Run;
    // Preview: the parent's handle. HostWindow: the window, 0 for the root
    // window (the whole screen).
    std::uintptr_t window = 0;
    std::string_view badWindowId;  // BadWindowId: the offending text
};

// Largest X window id: the core protocol has 29 bits for resource ids, and
// a larger number would reach some other window on the wire.
inline constexpr std::uintptr_t largestWindowId = 0x1fffffff;

// argv[0] is the program. `saverWindow` is the value of XSCREENSAVER_WINDOW,
// null (or empty) when it is not set.
Launch readCommandLine(int argc, const char* const* argv, const char* saverWindow);

// An X window id as the hosts write it: decimal digits, or "0x"/"0X" and
// hexadecimal digits, nothing else; 1 .. largestWindowId. 0 when the text
// is anything else.
std::uintptr_t parseWindowId(std::string_view text);

}  // namespace lumivortex
