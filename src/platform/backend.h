// A window-system backend of the Linux program, as a table of the
// platform.h functions whose work depends on the window system. Both
// backends are linked into the one executable; linux/backend_choice.cpp
// picks one at start-up and forwards every call of platform.h to it. The
// rest of platform.h is the same for both: the clock, the present runner,
// and the X11-only functions on windows of other programs (clientSize,
// fillBlack, drawIcon).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace lumivortex::platform {

struct Backend {
    bool (*initialise)();
    int (*screenWidth)();
    int (*screenHeight)();
    bool (*createWindow)(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                         const std::string& iconResource, std::uintptr_t parent, WindowProc proc);
    void (*showWindow)();
    void (*showCursor)(int show);
    int (*runMessageLoop)();
    void (*postQuitMessage)(int code);
    long (*defaultWindowProc)(Message& message);
    long (*sendMessage)(const Message& message);
    void (*presentPixels)(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width,
                          int height, RowPreparation* preparation);
    std::uint32_t* (*lendFrameImage)(int width, int height);
    void (*repaintWindow)();
    void (*setTimer)(unsigned id, unsigned periodMs);
    void (*killTimer)(unsigned id);
    void (*messageBox)(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon);
};

namespace sdl {
extern const Backend backend;
}  // namespace sdl

namespace wayland {
extern const Backend backend;
// Connects to the compositor at WAYLAND_DISPLAY and reads its globals and
// outputs. False when none answers or it lacks what the program needs; then
// the reason goes to standard error only when `reportFailure` is set.
bool connect(bool reportFailure);
// Closes a connection that connect opened (the program turned to X11).
void disconnect();
}  // namespace wayland

}  // namespace lumivortex::platform
