// What the Windows entry tells the Win32 backend beyond platform.h.
#pragma once

#include <cstdint>

namespace lumivortex::platform::win32 {

// The window that owns the help box (the settings dialogue of "/c:HWND");
// 0, or a handle that is no window when the box appears, gives no owner.
void setHelpBoxOwner(std::uintptr_t window);

}  // namespace lumivortex::platform::win32
