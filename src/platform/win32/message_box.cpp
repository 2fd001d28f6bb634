// Message boxes. The text also goes to standard error. Boxes from the
// host (fatal errors) have no owner window, since the worker may show one
// while the window thread destroys the window; they are topmost so that
// they appear above the full-screen window. The help box is owned by the
// settings dialogue that asked for it, when that is still a window: a box
// whose owner is no window would return at once without showing anything.
#include <cstdio>

#include "platform/win32/backend_state.h"
#include "platform/win32/win32.h"

namespace lumivortex::platform::win32 {
namespace {
std::atomic<std::uintptr_t> helpBoxOwner{0};
}

void setHelpBoxOwner(std::uintptr_t window) { helpBoxOwner = window; }

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

void messageBox(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    HWND ownerWindow = nullptr;
    if (owner == BoxOwner::None && win32::helpBoxOwner.load() != 0) {
        HWND candidate = win32::handleFromValue(win32::helpBoxOwner.load());
        if (IsWindow(candidate)) ownerWindow = candidate;
    }
    UINT style = MB_OK | MB_SETFOREGROUND | (icon == BoxIcon::Error ? MB_ICONERROR : 0);
    if (!ownerWindow) style |= MB_TOPMOST;
    MessageBoxW(ownerWindow, win32::widen(text).c_str(), win32::widen(caption).c_str(), style);
}

}  // namespace lumivortex::platform
