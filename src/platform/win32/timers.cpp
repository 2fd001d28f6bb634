// Window timers: SetTimer and KillTimer of the host window, which only its
// own thread may call; other threads send the request there.
#include "platform/win32/backend_state.h"

namespace lumivortex::platform {

void setTimer(unsigned id, unsigned periodMs) {
    if (!win32::onWindowThread()) {
        win32::callOnWindowThread({win32::CrossThreadCall::Kind::SetTimer, nullptr, nullptr, id, periodMs});
        return;
    }
    if (HWND window = win32::hostWindow.load()) SetTimer(window, id, periodMs > 0 ? periodMs : 1, nullptr);
}

void killTimer(unsigned id) {
    if (!win32::onWindowThread()) {
        win32::callOnWindowThread({win32::CrossThreadCall::Kind::KillTimer, nullptr, nullptr, id, 0});
        return;
    }
    if (HWND window = win32::hostWindow.load()) KillTimer(window, id);
}

}  // namespace lumivortex::platform
