// Browser implementation of platform.h, single-threaded: every call comes
// from the page's callbacks on the browser's main thread. A present turns
// the bottom-up 0xAARRGGBB frame into the RGBA surface (alpha opaque, as
// the canvas composites it), row part by row part with the present's
// preparation; showPresentedFrame passes the surface to the page's script.
// The page has no message loop, preview or foreign window: hostMain is not
// part of it, and the functions only hostMain calls are not implemented.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/present_parts.h"
#include "platform/web/web.h"

// The page's script (page.js) draws, and shows messages.
// clang-format off
EM_JS(void, putFrameOnCanvas, (const std::uint32_t* pixels, int width, int height), {
    LumiPage.showFrame(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
});
EM_JS(void, putMessageOnPage, (const char* text), {
    LumiPage.showMessage(UTF8ToString(text));
});
EM_JS(int, pageRunsOnBattery, (), {
    return LumiPage.runsOnBattery() ? 1 : 0;
});
// clang-format on

namespace lumivortex::platform {

namespace web {
namespace {

struct Timer {
    unsigned id;
    unsigned periodMs;
    std::uint64_t due;
};

struct State {
    int screenWidth = 0, screenHeight = 0;
    bool manualClock = false;
    std::uint64_t manualTicks = 0;
    WindowProc proc = nullptr;
    std::vector<Timer> timers;
    std::vector<std::uint32_t> surface;  // top-down RGBA, surfaceWidth x surfaceHeight
    int surfaceWidth = 0, surfaceHeight = 0;
    bool surfaceFresh = false;
};

State state;

constexpr std::uint64_t ticksPerMs = 100;

std::uint64_t periodTicks(unsigned periodMs) { return std::uint64_t{std::max(periodMs, 1u)} * ticksPerMs; }

// 0xAARRGGBB to the bytes R, G, B, 255 in memory.
std::uint32_t canvasPixel(std::uint32_t pixel) {
    return 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// The present being copied, for copyRows.
struct SurfaceCopy {
    const PresentRequest* args;
    int left, width;
};
SurfaceCopy current{};

void copyRows(int first, int end) {
    const PresentRequest& p = *current.args;
    forRowsBottomUp(first, end, [&p](int row) {
        const std::uint32_t* from = pictureRow(p, row, current.left);
        std::uint32_t* to = state.surface.data() + static_cast<std::size_t>(row) * state.surfaceWidth + current.left;
        std::transform(from, from + current.width, to, canvasPixel);
    });
}

// The canvas takes the frame buffer's size: frames are shown whole, never
// cropped or padded while a new size is on its way.
void fitSurface(int width, int height) {
    if (width == state.surfaceWidth && height == state.surfaceHeight) return;
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.surface.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
}

long dispatch(Message message) { return state.proc != nullptr ? state.proc(message) : 0; }

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const MessageType type = eventType == EMSCRIPTEN_EVENT_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp;
    // Browsers' key codes are the virtual-key codes the host knows (Enter
    // 13, Esc 27, letters, digits, F-keys).
    dispatch(Message{type, static_cast<std::uint32_t>(event->keyCode)});
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    int width = 0, height = 0;
    measureWindow(width, height);
    setScreenSize(width, height);
    dispatch(Message{MessageType::Size, 0, packSize(width, height)});
    return EM_FALSE;
}

}  // namespace

void setScreenSize(int width, int height) {
    state.screenWidth = width;
    state.screenHeight = height;
}

void measureWindow(int& width, int& height) {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#animation", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = static_cast<int>(std::lround(cssWidth * ratio));
    height = static_cast<int>(std::lround(cssHeight * ratio));
}

void setManualClock(bool manual) {
    state.manualClock = manual;
    state.manualTicks = 0;
}

void dispatchDueTimers() {
    const std::uint64_t now = clockTicks();
    // By identifier: the procedure may set or kill timers meanwhile.
    std::vector<unsigned> due;
    for (Timer& timer : state.timers) {
        for (; timer.due <= now; timer.due += periodTicks(timer.periodMs)) due.push_back(timer.id);
    }
    for (const unsigned id : due) dispatch(Message{MessageType::Timer, id});
}

void listenToWindowEvents() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
}

void showPresentedFrame() {
    if (!state.surfaceFresh) return;
    state.surfaceFresh = false;
    putFrameOnCanvas(state.surface.data(), state.surfaceWidth, state.surfaceHeight);
}

void showPageMessage(const char* text) { putMessageOnPage(text); }

}  // namespace web

using web::state;

int screenWidth() { return state.screenWidth; }
int screenHeight() { return state.screenHeight; }

bool createWindow(const std::string&, int, int, int width, int height, WindowStyle, const std::string&,
                  std::uintptr_t, WindowProc proc) {
    if (width <= 0 || height <= 0 || proc == nullptr) return false;
    state.proc = proc;
    return true;
}

// Nothing ends: the page stays after the animation.
void postQuitMessage(int) {}

long defaultWindowProc(Message& message) {
    if (message.type == MessageType::Close && state.proc != nullptr) {
        Message destroy{MessageType::Destroy};
        state.proc(destroy);
        state.proc = nullptr;
        state.timers.clear();
    }
    return 0;
}

long sendMessage(const Message& message) { return web::dispatch(message); }

void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight, int x, int y, int width, int height,
                   RowPreparation* preparation) {
    if (state.proc == nullptr) return;
    web::fitSurface(stride, bufferHeight);
    const int left = std::max(x, 0), right = std::min(x + width, stride);
    const int top = std::max(y, 0), bottom = std::min(y + height, bufferHeight);
    if (right <= left || bottom <= top) return;
    const PresentRequest request{pixels, stride, bufferHeight, x, y, width, height, preparation};
    web::current = {&request, left, right - left};
    copyRowsInParts(top, bottom, web::copyRows, preparation);
    state.surfaceFresh = true;
}

// The surface's byte order is the canvas's, not the frame buffer's.
std::uint32_t* lendFrameImage(int, int) { return nullptr; }

std::uint64_t takePresentWaitTicks() { return 0; }

void endProcessNow(int exitCode) { std::_Exit(exitCode); }

void setPresentRunner(PartRunner runner) { presentParts::runner.store(runner); }

// The canvas keeps what it was last given.
void repaintWindow() {}

// A page has no preview window.
void fillBlack(int, int, int, int) {}
void drawIcon(const std::string&, int, int) {}

void setTimer(unsigned id, unsigned periodMs) {
    killTimer(id);
    state.timers.push_back(web::Timer{id, periodMs, clockTicks() + web::periodTicks(periodMs)});
}

void killTimer(unsigned id) {
    std::erase_if(state.timers, [id](const web::Timer& timer) { return timer.id == id; });
}

void messageBox(BoxOwner, const std::string& text, const std::string& caption, BoxIcon) {
    const std::string message = caption + ": " + text;
    std::fprintf(stderr, "%s\n", message.c_str());
    web::showPageMessage(message.c_str());
}

std::uint64_t clockTicks() {
    if (state.manualClock) return state.manualTicks;
    return static_cast<std::uint64_t>(emscripten_get_now() * web::ticksPerMs);
}

std::uint32_t tickCountMs() { return static_cast<std::uint32_t>(clockTicks() / web::ticksPerMs); }

bool onBatteryPower() { return pageRunsOnBattery() != 0; }

void sleepMs(unsigned milliseconds) {
    if (state.manualClock) state.manualTicks += std::uint64_t{milliseconds} * web::ticksPerMs;
}

}  // namespace lumivortex::platform
