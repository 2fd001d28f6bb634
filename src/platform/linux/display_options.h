// The Linux program's display options, taken off the command line before
// the host reads it (the host never sees them):
//   --backend wayland|x11   the window system; by default Wayland when a
//                           compositor answers at WAYLAND_DISPLAY, else X11
//   --layer background|overlay
//                           on Wayland, a layer-shell surface on every output
//                           instead of a full-screen window: a live wallpaper
//                           behind every window, or a screen saver above them
//                           that any input ends
//   --output NAME           the output that shows the animation (the others
//                           are black); by default the first
// A bad value is reported on standard error and the default kept, as the
// screen saver shows no box for its own options.
#pragma once

#include <string>

namespace lumivortex::platform {

enum class WindowSystem { Automatic, Wayland, X11 };
enum class Layer { None, Background, Overlay };

struct DisplayOptions {
    WindowSystem windowSystem = WindowSystem::Automatic;
    Layer layer = Layer::None;
    std::string output;  // empty: the first output
};

// Written by takeDisplayOptions at start-up, before any other thread exists.
extern DisplayOptions displayOptions;

// Removes every display option (and its value) from argv, keeping the other
// arguments in order and argv[argc] null, and sets displayOptions from the
// last valid value of each. Returns the new argc.
int takeDisplayOptions(int argc, char** argv);

}  // namespace lumivortex::platform
