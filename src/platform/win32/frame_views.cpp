// Which window shows which part of the frame. Full screen, the monitors
// Windows lists go through planFrameViews (frame_views.h): the host window
// covers the primary monitor, and every other monitor the plan keeps gets a
// view window of its own, owned by the host window (so destroyed with it,
// and hidden with it when it is minimised), showing its part of the frame
// stretched over it, or black. Keys and close requests on a view window go
// to the host window. Any other window shows the frame 1:1. The views are
// made once, with the windows; presents and paints only read them
// (presentation.cpp).
#include "platform/monitor_views.h"
#include "platform/win32/backend_state.h"

namespace lumivortex::platform::win32 {

std::vector<FrameView> frameViews;

namespace {

const wchar_t viewClassName[] = L"LumivortexView";

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    auto& monitors = *reinterpret_cast<MonitorList*>(list);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    if (info.dwFlags & MONITORINFOF_PRIMARY) monitors.primary = monitors.rects.size();
    monitors.rects.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    return TRUE;
}

// A layout's rectangle in the pixels of a frame of width x height.
MonitorRect inFrame(const MonitorRect& r, const FrameLayout& layout, int width, int height) {
    const auto across = [](int value, int from, int to) {
        return from > 0 ? static_cast<int>(std::int64_t{value} * to / from) : value;
    };
    const int left = across(r.x, layout.width, width), top = across(r.y, layout.height, height);
    return {left, top, across(r.x + r.width, layout.width, width) - left,
            across(r.y + r.height, layout.height, height) - top};
}

bool inside(const MonitorRect& inner, const MonitorRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

void paintView(HWND window) {
    PAINTSTRUCT ps;
    HDC context = BeginPaint(window, &ps);
    drawViewsOf(window, context);
    EndPaint(window, &ps);
}

void forgetView(HWND window) {
    for (FrameView& view : frameViews)
        if (view.window == window) view = FrameView{};
}

LRESULT CALLBACK viewWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CLOSE:
        if (HWND host = hostWindow.load()) return SendMessageW(host, message, wParam, lParam);
        return 0;
    case WM_PAINT: paintView(window); return 0;
    case WM_DESTROY: forgetView(window); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND createViewWindow(HWND host, const MonitorRect& monitor) {
    static const bool registered = [] {
        WNDCLASSEXW viewClass{};
        viewClass.cbSize = sizeof viewClass;
        viewClass.lpfnWndProc = viewWindowProcedure;
        viewClass.hInstance = programInstance();
        viewClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        viewClass.lpszClassName = viewClassName;
        return RegisterClassExW(&viewClass) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, viewClassName, L"", WS_POPUP | WS_VISIBLE, monitor.x,
                           monitor.y, monitor.width, monitor.height, host, nullptr, programInstance(), nullptr);
}

}  // namespace

MonitorList listMonitors() {
    MonitorList monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.rects.empty())
        monitors = {{{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}}, 0};
    return monitors;
}

FrameLayout layoutOf(const MonitorList& monitors) {
    return layoutFrame(monitorMode, monitors.rects, monitors.primary);
}

std::vector<PlannedView> planFrameViews(MonitorMode mode, const MonitorList& monitors, int width, int height) {
    const FrameLayout layout = layoutFrame(mode, monitors.rects, monitors.primary);
    const MonitorRect& primary = monitors.rects[monitors.primary];
    std::vector<PlannedView> plan{{monitors.primary, layout.views[monitors.primary]}};
    for (std::size_t i = 0; i < monitors.rects.size(); ++i)
        if (i != monitors.primary && !inside(monitors.rects[i], primary)) plan.push_back({i, layout.views[i]});
    for (PlannedView& planned : plan) planned.view.source = inFrame(planned.view.source, layout, width, height);
    return plan;
}

void showFrameOnEveryMonitor(HWND host, const MonitorList& monitors, int width, int height) {
    frameViews.clear();
    for (const PlannedView& planned : planFrameViews(monitorMode, monitors, width, height)) {
        const MonitorRect& monitor = monitors.rects[planned.monitor];
        HWND window = planned.monitor == monitors.primary ? host : createViewWindow(host, monitor);
        if (!window) continue;
        const MonitorRect& s = planned.view.source;
        frameViews.push_back({window, planned.view.shows, {s.x, s.y, s.x + s.width, s.y + s.height}, monitor.width,
                              monitor.height});
    }
}

void showFrameInHostWindow(HWND host, int width, int height) {
    frameViews.assign(1, {host, true, {0, 0, width, height}, width, height});
}

void drawViewsOf(HWND window, HDC context) {
    for (const FrameView& view : frameViews)
        if (view.window == window) drawView(context, view, view.source);
}

bool frameCanBeSeen() {
    for (const FrameView& view : frameViews)
        if (view.shows && windowCanBeSeen(view.window)) return true;
    return false;
}

}  // namespace lumivortex::platform::win32
