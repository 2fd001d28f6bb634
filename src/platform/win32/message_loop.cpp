// The window thread's loop: get, translate, dispatch until the quit
// message, whose parameter is the exit code.
#include "platform/win32/backend_state.h"

namespace lumivortex::platform {

int runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

void postQuitMessage(int code) { PostQuitMessage(code); }

}  // namespace lumivortex::platform
