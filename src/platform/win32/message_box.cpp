// Message boxes. The text also goes to standard error. Boxes have no owner
// window, since the worker may show one while the window thread destroys
// the window; they are topmost so that they appear above the full-screen
// window.
#include <cstdio>

#include "platform/win32/backend_state.h"

namespace lumivortex::platform {

void messageBox(BoxOwner /*owner*/, const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const UINT style = MB_OK | MB_SETFOREGROUND | MB_TOPMOST | (icon == BoxIcon::Error ? MB_ICONERROR : 0);
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(), style);
}

}  // namespace lumivortex::platform
