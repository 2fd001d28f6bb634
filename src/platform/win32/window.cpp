// The host window: one window class per style, a procedure that turns the
// Windows messages the host handles into `Message`s, and the cross-thread
// calls other threads send to it. What may make the window seen again (a
// restore, a repaint, the display's power coming back) ends the wait of a
// refused present early. The full-screen popup covers the primary monitor,
// and a window of its own covers every other one (frame_views.cpp), so no
// desktop content stays visible.
#include <atomic>

#include "platform/win32/backend_state.h"

namespace lumivortex::platform::win32 {

std::atomic<HWND> hostWindow{nullptr};
WindowProc windowProc = nullptr;
HDC paintContext = nullptr;

namespace {

std::atomic<DWORD> windowThreadId{0};

// Private message: wParam points to a CrossThreadCall on the sender's stack.
constexpr UINT crossThreadCallMessage = WM_APP + 1;

long deliver(MessageType type, WPARAM wParam = 0, LPARAM lParam = 0) {
    Message message{type, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam)};
    return dispatch(message);
}

LRESULT runCall(const CrossThreadCall& call) {
    switch (call.kind) {
    case CrossThreadCall::Kind::Dispatch: {
        Message copy = *call.message;
        return dispatch(copy);
    }
    case CrossThreadCall::Kind::Present: return present(*call.present, true);
    case CrossThreadCall::Kind::LendImage: return reinterpret_cast<LRESULT>(lendBackingStore(call.width, call.height));
    case CrossThreadCall::Kind::SetTimer: platform::setTimer(call.timerId, call.periodMs); return 0;
    case CrossThreadCall::Kind::KillTimer: platform::killTimer(call.timerId); return 0;
    }
    return 0;
}

LRESULT paint(HWND window) {
    wakePresenter();  // uncovered, perhaps
    PAINTSTRUCT ps;
    paintContext = BeginPaint(window, &ps);
    deliver(MessageType::Paint);
    EndPaint(window, &ps);
    paintContext = nullptr;
    return 0;
}

LRESULT answerMinMaxInfo(LPARAM lParam) {
    Message info{MessageType::GetMinMaxInfo};
    dispatch(info);
    if (info.maxTrackWidth > 0 && info.maxTrackHeight > 0) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxTrackSize = POINT{info.maxTrackWidth, info.maxTrackHeight};
    }
    return 0;
}

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case crossThreadCallMessage: return runCall(*reinterpret_cast<const CrossThreadCall*>(wParam));
    case WM_DESTROY:
        // The store first: a present that finds no window frees the store it
        // was drawn into, so the store must be orphaned by then.
        releaseBackingStore();
        frameViews.clear();  // the view windows went first, with their owner
        hostWindow = nullptr;  // from now on other threads' calls return at once
        stopWatchingDisplayPower();
        deliver(MessageType::Destroy);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) wakePresenter();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_POWERBROADCAST: noteDisplayPower(wParam, lParam); return TRUE;
    case WM_PAINT: return paint(window);
    case WM_CLOSE: deliver(MessageType::Close); return 0;
    case WM_ERASEBKGND: return deliver(MessageType::EraseBackground);
    case WM_GETMINMAXINFO: return answerMinMaxInfo(lParam);
    case WM_KEYDOWN: deliver(MessageType::KeyDown, wParam, lParam); return 0;
    case WM_KEYUP: deliver(MessageType::KeyUp, wParam, lParam); return 0;
    case WM_TIMER: deliver(MessageType::Timer, wParam); return 0;
    case WM_MOUSEMOVE: deliver(MessageType::MouseMove, 0, lParam); return 0;
    case WM_LBUTTONDOWN: deliver(MessageType::LeftButtonDown); return 0;
    case WM_LBUTTONUP: deliver(MessageType::LeftButtonUp); return 0;
    case WM_RBUTTONDOWN: deliver(MessageType::RightButtonDown); return 0;
    case WM_RBUTTONUP: deliver(MessageType::RightButtonUp); return 0;
    case WM_MBUTTONDOWN: deliver(MessageType::MiddleButtonDown); return 0;
    case WM_MBUTTONUP: deliver(MessageType::MiddleButtonUp); return 0;
    case WM_MOUSEWHEEL: deliver(MessageType::MouseWheel, wParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Class per style. The preview child draws everything itself (no cursor,
// no background); the others carry the program icon and a black background.
bool registerClass(const std::wstring& name, WindowStyle style, const std::string& iconResource) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = programInstance();
    windowClass.lpszClassName = name.c_str();
    if (style == WindowStyle::PreviewChild) {
        windowClass.style = CS_PARENTDC;
    } else {
        HICON icon = iconResource.empty() ? nullptr : LoadIconW(programInstance(), widen(iconResource).c_str());
        windowClass.hIcon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    }
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

long dispatch(Message& message) { return windowProc ? windowProc(message) : 0; }

bool onWindowThread() { return windowThreadId.load() == GetCurrentThreadId(); }

LRESULT callOnWindowThread(const CrossThreadCall& call) {
    HWND window = hostWindow.load();
    if (!window) return 0;
    return SendMessageW(window, crossThreadCallMessage, reinterpret_cast<WPARAM>(&call), 0);
}

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

bool createWindow(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                  const std::string& iconResource, std::uintptr_t parent, WindowProc proc) {
    using namespace win32;
    if (hostWindow.load()) return false;  // one host window per process
    const std::wstring name = widen(title);
    if (!registerClass(name, style, iconResource)) return false;
    DWORD windowStyle = WS_OVERLAPPEDWINDOW;
    DWORD extendedStyle = 0;
    HWND parentWindow = nullptr;
    MonitorList monitors;
    MonitorRect place{x, y, width, height};
    switch (style) {
    case WindowStyle::Popup:
        windowStyle = WS_POPUP;
        extendedStyle = WS_EX_TOPMOST;
        monitors = listMonitors();
        place = monitors.rects[monitors.primary];  // the frame may be larger: see frame_views.cpp
        break;
    case WindowStyle::PreviewChild:
        windowStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED;
        parentWindow = handleFromValue(parent);
        break;
    case WindowStyle::Overlapped: break;
    case WindowStyle::HostWindow: return false;  // X11 hosts only: Windows' hosts use "/s" and "/p"
    }
    windowThreadId = GetCurrentThreadId();
    windowProc = proc;
    if (style != WindowStyle::PreviewChild) createBackingStore(width, height);
    HWND window = CreateWindowExW(extendedStyle, name.c_str(), name.c_str(), windowStyle, place.x, place.y,
                                  place.width, place.height, parentWindow, nullptr, programInstance(), nullptr);
    if (!window) {
        releaseBackingStore();
        windowProc = nullptr;
        return false;
    }
    hostWindow = window;
    if (style != WindowStyle::PreviewChild) watchDisplayPower(window);
    if (style == WindowStyle::Popup)
        showFrameOnEveryMonitor(window, monitors, width, height);
    else
        showFrameInHostWindow(window, width, height);
    return true;
}

void showWindow() {
    HWND window = win32::hostWindow.load();
    if (!window) return;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) SetForegroundWindow(window);
}

void showCursor(int show) { ShowCursor(show ? TRUE : FALSE); }

long defaultWindowProc(Message& message) {
    if (message.type == MessageType::Close) {
        if (HWND window = win32::hostWindow.load()) DestroyWindow(window);
    }
    return 0;
}

long sendMessage(const Message& message) {
    if (!win32::onWindowThread()) {
        return static_cast<long>(win32::callOnWindowThread({win32::CrossThreadCall::Kind::Dispatch, &message}));
    }
    if (!win32::hostWindow.load()) return 0;
    Message copy = message;
    return win32::dispatch(copy);
}

}  // namespace lumivortex::platform
