// The display: always there on Windows. initialise() also asks for the
// 1 ms timer resolution the frame pacing sleeps rely on (the default tick
// of about 15.6 ms would make a 33 ms frame period uneven).
#include "platform/win32/backend_state.h"
#include "platform/win32/win32.h"

#include <mmsystem.h>

namespace lumivortex::platform::win32 {

HWND handleFromValue(std::uintptr_t value) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string narrow(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

HINSTANCE programInstance() { return GetModuleHandleW(nullptr); }

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

bool initialise(DisplayUse /*use*/) {
    timeBeginPeriod(1);
    return true;
}

// The frame's size in the monitor mode: the primary monitor's, the largest
// one's or the whole layout's.
int screenWidth() { return win32::layoutOf(win32::listMonitors()).width; }
int screenHeight() { return win32::layoutOf(win32::listMonitors()).height; }

bool clientSize(std::uintptr_t window, int& width, int& height) {
    HWND handle = win32::handleFromValue(window);
    RECT rect{};
    if (!handle || !IsWindow(handle) || !GetClientRect(handle, &rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    return true;
}

}  // namespace lumivortex::platform
