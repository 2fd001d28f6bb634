// The host window: created hidden, shown on request, destroyed through the
// default handling of Close. The popup style covers the primary monitor;
// every other monitor gets a cover window, shown and destroyed with it:
// black, or in mirror and span showing its view of the one frame, which
// the popup's images put into every window (window_images.h). All are
// full-screen windows to a window manager (full_screen.h), and follow the
// monitors when they change: the popup's frame follows its size, or the
// layout's frame size when the windows show views.
// The window procedure sees every message on the window thread only;
// other threads reach it through cross-thread calls. Whether anybody can see
// the host window is watched from its creation, and in a window a host
// lends us the monitors' power state (display_watch.h).
#include <cstdio>

#include "platform/sdl/backend_state.h"
#include "platform/common/cross_thread_calls.h"
#include "platform/sdl/icon_image.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/timer_table.h"
#include "platform/x11/display_watch.h"
#include "platform/x11/full_screen.h"
#include "platform/x11/host_window.h"
#include "platform/x11/preview_window.h"
#include "platform/x11/sdl_window.h"
#include "platform/x11/window_images.h"

namespace lumivortex::platform::sdl {

SDL_Window* window = nullptr;
WindowProc windowProc = nullptr;
std::vector<SDL_Window*> coverWindows;

namespace {

WindowStyle windowStyle = WindowStyle::Popup;
int requestedWidth = 0;   // outer size asked for (the overlapped style includes its frame)
int requestedHeight = 0;

// The window icon: the largest image of the icon resource.
void setWindowIcon(const std::string& iconResource) {
    if (iconResource.empty()) return;
    IconImage icon;
    if (!loadIcon(iconResource, 48, icon)) return;  // the window system's default icon stays
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The procedure decides the largest size the user may give the window.
void applyMaximumSize() {
    Message info{MessageType::GetMinMaxInfo};
    dispatch(info);
    if (info.maxTrackWidth > 0 && info.maxTrackHeight > 0) {
        SDL_SetWindowMaximumSize(window, info.maxTrackWidth, info.maxTrackHeight);
    }
}

// SDL sizes the client area; a decorated window's outer size is the
// requested one once the window manager has told us its frame.
void fitOuterSize() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
    if (top + left + bottom + right == 0) return;
    const int width = requestedWidth - left - right;
    const int height = requestedHeight - top - bottom;
    if (width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

// Otherwise every frame is copied into the window surface; a video driver
// that gives none would run the animation with nothing on screen, so that
// is said, in one line, and the program ends instead.
bool hasSoftwareSurface(SDL_Window* created) {
    if (SDL_GetWindowSurface(created) != nullptr) return true;
    const char* why = SDL_GetError();
    std::fprintf(stderr, "No display available: SDL's %s video driver gives no window surface to draw into%s%s%s\n",
                 SDL_GetCurrentVideoDriver(), *why != '\0' ? " (" : "", why, *why != '\0' ? ")" : "");
    return false;
}

// Our own images, where the server and the window's visual allow them
// (x11/window_images.h), show the window without SDL's surface, which is
// then never asked for (it would be a second image of the frame's size).
bool showFromOwnImages() {
    const SDL_Point size = imageSize();
    return x11::startWindowImages(x11::watchedWindow(), size.x, size.y);
}

x11::MonitorArea monitorArea(const SDL_Rect& area) { return {area.x, area.y, area.w, area.h}; }

// Resizable: tiling managers float a window of one fixed size (the same
// least and largest size) instead of showing it full screen.
constexpr Uint32 fullScreenFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;

// A borderless black window over a monitor beside the primary one, so that
// no desktop shows beside the animation; it bears the popup's title.
SDL_Window* createCoverWindow(const SDL_Rect& area) {
    SDL_Window* cover = SDL_CreateWindow(SDL_GetWindowTitle(window), area.x, area.y, area.w, area.h, fullScreenFlags);
    if (cover) x11::makeFullScreen(x11::xWindowOf(cover), monitorArea(area), false);
    return cover;
}

// Every monitor but the primary one (the first area).
void createCoverWindows(const std::vector<SDL_Rect>& areas) {
    for (std::size_t i = 1; i < areas.size(); ++i)
        if (SDL_Window* cover = createCoverWindow(areas[i])) coverWindows.push_back(cover);
}

void destroyCoverWindow(SDL_Window* cover) {
    x11::forgetFullScreen(x11::xWindowOf(cover));
    SDL_DestroyWindow(cover);
}

// A cover that shows a view is painted by the presents (and black by the
// server until the first): it never gets SDL's surface, an image of its size.
void showCoverWindow(SDL_Window* cover) {
    SDL_ShowWindow(cover);
    if (!showsViews()) paintCoverWindow(cover);
}

// The popup's windows, in the order of the monitor areas (the primary
// first), that show their view of the frame; to the images and the display
// watch, for which those windows being hidden means nobody sees the
// animation. Taken up before any cover is destroyed: our connection draws
// into the covers, which SDL destroys on its own.
void updateViews() {
    if (!showsViews()) return;
    const FrameLayout& layout = frameLayout();
    const std::vector<SDL_Rect> areas = monitorAreas();
    std::vector<x11::ImageView> views;
    std::vector<Window> windows;
    for (std::size_t i = 0; i < layout.views.size() && i < areas.size() && i <= coverWindows.size(); ++i) {
        if (!layout.views[i].shows) continue;
        const Window shown = x11::xWindowOf(i == 0 ? window : coverWindows[i - 1]);
        views.push_back({shown, layout.views[i].source, areas[i].w, areas[i].h});
        windows.push_back(shown);
    }
    x11::setImageViews(views);
    x11::watchAlso(windows);
}

// The first `count` covers stay; the rest are no longer shown, then destroyed.
void keepCoverWindows(std::size_t count) {
    if (coverWindows.size() <= count) return;
    std::vector<SDL_Window*> gone(coverWindows.begin() + static_cast<std::ptrdiff_t>(count), coverWindows.end());
    coverWindows.resize(count);
    updateViews();
    for (SDL_Window* cover : gone) destroyCoverWindow(cover);
}

}  // namespace

void paintCoverWindow(SDL_Window* cover) {
    SDL_Surface* surface = SDL_GetWindowSurface(cover);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(cover);
}

SDL_Window* coverWindowWithId(Uint32 windowId) {
    for (SDL_Window* cover : coverWindows)
        if (SDL_GetWindowID(cover) == windowId) return cover;
    return nullptr;
}

long dispatch(Message& message) { return windowProc ? windowProc(message) : 0; }

// Without our images (SDL's surface shows the popup) the covers stay black.
bool showsViews() {
    return window && windowStyle == WindowStyle::Popup && monitorMode != MonitorMode::Primary && x11::imagesActive();
}

// Monitors gone lose their covers, new ones get one. Showing views, the
// frame takes the new layout's size, as a popup's frame follows its window.
void followMonitors() {
    if (!window || windowStyle != WindowStyle::Popup) return;
    const FrameLayout before = frameLayout();
    const std::vector<SDL_Rect> areas = readMonitorAreas();
    if (areas.empty()) return;
    x11::moveFullScreen(x11::xWindowOf(window), monitorArea(areas.front()));
    keepCoverWindows(areas.size() - 1);
    for (std::size_t i = 1; i < areas.size(); ++i) {
        if (i <= coverWindows.size()) {
            x11::moveFullScreen(x11::xWindowOf(coverWindows[i - 1]), monitorArea(areas[i]));
        } else if (SDL_Window* cover = createCoverWindow(areas[i])) {
            coverWindows.push_back(cover);
            showCoverWindow(cover);
        }
    }
    updateViews();
    const FrameLayout& after = frameLayout();
    if (showsViews() && (after.width != before.width || after.height != before.height))
        dispatch(MessageType::Size, 0, packSize(after.width, after.height));
}

// The popup's frame follows its size (a window of the user's keeps its
// frame size, and views keep the layout's).
void windowSizeChanged(int width, int height) {
    if (windowStyle != WindowStyle::Popup || showsViews()) return;
    dispatch(MessageType::Size, 0, packSize(width, height));
}

const CallHandlers callHandlers{wakeWindowThread, dispatch, copyPresentedFrame, showPresentedFrame, lendFrameImageHere,
                                showBox};

void destroyWindow() {
    if (x11::previewActive()) {
        x11::destroyPreviewWindow();
        return;
    }
    if (x11::hostWindowActive()) {
        closeCrossThreadCalls();
        killAllTimers();
        x11::stopWatchingWindow();
        x11::releaseHostWindow();  // the window stays: it is the host's
        return;
    }
    if (!window) return;
    closeCrossThreadCalls();
    killAllTimers();
    x11::stopImages();
    x11::stopWatchingWindow();
    for (SDL_Window* cover : coverWindows) destroyCoverWindow(cover);
    coverWindows.clear();
    x11::forgetFullScreen(x11::xWindowOf(window));
    SDL_DestroyWindow(window);
    window = nullptr;
    dispatch(MessageType::Destroy);
}


bool createWindow(const std::string& title, int x, int y, int width, int height, WindowStyle style,
                  const std::string& iconResource, std::uintptr_t parent, WindowProc proc) {
    using sdl::window;
    if (style == WindowStyle::PreviewChild) {
        sdl::windowProc = proc;
        return x11::createPreviewWindow(parent, width, height, proc);
    }
    if (style == WindowStyle::HostWindow) {
        if (window || !x11::createHostWindow(parent, proc)) return false;
        sdl::windowProc = proc;
        x11::watchPowerState();
        openCrossThreadCalls(sdl::callHandlers);
        return true;
    }
    if (window) return false;  // one host window per process
    const Uint32 flags = style == WindowStyle::Popup ? sdl::fullScreenFlags : SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    // Positions are on the primary monitor, wherever it lies on the screen.
    const std::vector<SDL_Rect> areas = sdl::monitorAreas();
    if (style == WindowStyle::Popup && monitorMode != MonitorMode::Primary && !areas.empty()) {
        width = areas.front().w;  // the frame is the layout's; the window its monitor's
        height = areas.front().h;
    }
    if (!areas.empty()) {
        x += areas.front().x;
        y += areas.front().y;
    }
    window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window) {
        std::fprintf(stderr, "cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    sdl::windowStyle = style;
    x11::watchWindow(window);
    if (!sdl::showFromOwnImages() && !sdl::hasSoftwareSurface(window)) {
        x11::stopWatchingWindow();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    sdl::windowProc = proc;
    sdl::requestedWidth = width;
    sdl::requestedHeight = height;
    if (style == WindowStyle::Popup) {
        x11::makeFullScreen(x11::watchedWindow(), sdl::monitorArea({x, y, width, height}), true);
        sdl::createCoverWindows(areas);
        sdl::updateViews();
        x11::watchMonitors();
    }
    openCrossThreadCalls(sdl::callHandlers);
    sdl::setWindowIcon(iconResource);
    if (style != WindowStyle::Popup) sdl::applyMaximumSize();  // a full-screen window takes its monitor's size
    return true;
}

void showWindow() {
    using sdl::window;
    if (!window) return;
    for (SDL_Window* cover : sdl::coverWindows) sdl::showCoverWindow(cover);
    SDL_ShowWindow(window);
    if (sdl::windowStyle == WindowStyle::Popup) SDL_RaiseWindow(window);
    else sdl::fitOuterSize();
}

void showCursor(int show) {
    if (x11::previewActive()) return;  // the preview never touches the cursor
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

long defaultWindowProc(Message& message) {
    if (message.type == MessageType::Close) sdl::destroyWindow();
    return 0;
}

long sendMessage(const Message& message) {
    if (!sdl::onWindowThread()) return sendFromOtherThread(message);
    if (!sdl::window && !x11::previewActive() && !x11::hostWindowActive()) return 0;
    Message copy = message;
    return sdl::dispatch(copy);
}

}  // namespace lumivortex::platform::sdl
