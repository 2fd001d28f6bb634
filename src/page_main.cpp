// The page's program, in place of hostMain: the browser has one thread and
// calls back once per display refresh, so the scene's process (overlays,
// set-up, frame loop, release) runs here a frame at a time instead of on a
// worker. The page's script calls lumi_start with the address query, then
// lumi_frame from each display callback for as long as it answers 1:
//   live:      set-up, then a frame whenever the period of the last
//              frame's rate (30 fps unless the settings lower it) has built
//              up in the callbacks' times (never a burst to catch up;
//              nothing while the tab is hidden), until Esc is released; then
//              the still page, and lumi_restart sets up anew.
//   offscreen: the manual clock of lumivortex-render, frames 1..N in slices
//              of a few tens of milliseconds per callback, frame N shown
//              and its checksum put on the page.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "frame_checksum.h"
#include "framebuffer/frame_buffer.h"
#include "host/frame_rate.h"
#include "host/host_config.h"
#include "host/program_options.h"
#include "host/window_proc.h"
#include "page_query.h"
#include "platform/web/web.h"
#include "render/band_workers.h"
#include "render/particle_library.h"
#include "scene/overlays.h"
#include "scene/scene_program.h"
#include "scene/scene_setup.h"
#include "scene/scene_step.h"

// clang-format off
EM_JS(void, showStillPage, (), {
    LumiPage.showStill();
});
EM_JS(void, showChecksum, (const char* checksum, int frames, double workMs), {
    LumiPage.showChecksum(UTF8ToString(checksum), frames, workMs);
});
// clang-format on

namespace lumivortex::page {

namespace web = platform::web;

namespace {

constexpr double framePeriodMs = 1000.0 / targetFrameRate;
// An offscreen slice: long enough that the callbacks cost nothing, short
// enough that the page stays responsive.
constexpr double offscreenSliceMs = 40.0;

int framesDrawn = 0;

struct LiveTiming {
    double lastCallbackMs = 0.0;
    double backlogMs = 0.0;  // time owed to frames, under two periods
    double periodMs = framePeriodMs;  // of the rate the last frame was paced to
};
LiveTiming live;

struct OffscreenRun {
    int frames = 0;
    double workMs = 0.0;  // the frames' own time, not the waits between callbacks
};
OffscreenRun offscreen;

bool pageHidden() {
    EmscriptenVisibilityChangeEvent status{};
    return emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden;
}

// What the worker's process does before its frame loop; seed -1 seeds the
// random source with the tick count.
void setUpScene(std::int64_t seed) {
    initialiseProgram();
    fixedRandomSeed = seed;
    loadOverlays();
    configureScene();
}

// ... and after it.
void releaseScene() {
    releaseParticleLibrary();
    deleteOverlays();
}

void openWindow() {
    // One thread: the render threads would be workers the page cannot have.
    renderThreads = 1;
    platform::createWindow(hostConfig.title, 0, 0, platform::screenWidth(), platform::screenHeight(),
                           platform::WindowStyle::Popup, "", 0, hostWindowProc);
}

// The callback of the run in progress: true while it goes on.
bool (*frameCallback)(double nowMs) = nullptr;

// The live pacer, called after each frame drawn (none while paused): the
// browser's callbacks do the waiting, so the rate only sets the period that
// must build up before the next frame.
void paceLive(int rate) {
    live.periodMs = 1000.0 / rate;
    ++framesDrawn;
}

bool liveCallback(double nowMs) {
    // A callback's time stamp is when its display frame began, which may
    // lie before the start.
    const double elapsed = std::max(nowMs - live.lastCallbackMs, 0.0);
    live.lastCallbackMs = nowMs;
    if (pageHidden()) return true;
    live.backlogMs = std::min(live.backlogMs + elapsed, 2 * live.periodMs);
    web::dispatchDueTimers();
    if (live.backlogMs < live.periodMs) return true;
    live.backlogMs -= live.periodMs;
    const bool goesOn = sceneStep() != 0;
    web::showPresentedFrame();
    if (goesOn) return true;
    releaseScene();
    showStillPage();
    return false;
}

void startLive() {
    setUpScene(-1);
    framePacer = paceLive;
    live = LiveTiming{emscripten_get_now(), framePeriodMs};
    frameCallback = liveCallback;
}

void startAnimation() {
    int width = 0, height = 0;
    web::measureWindow(width, height);
    web::setScreenSize(width, height);
    openWindow();
    web::listenToWindowEvents();
    startLive();
}

void showOffscreenResult() {
    const auto row = [](int y) -> const std::uint32_t* { return framePixels + rowOffsets[y]; };
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, render_tool::frameChecksum(viewportWidth, viewportHeight, row));
    showChecksum(text, offscreen.frames, offscreen.workMs);
}

bool offscreenCallback(double) {
    const double sliceEnd = emscripten_get_now() + offscreenSliceMs;
    do {
        const double start = emscripten_get_now();
        sceneStep();
        // As the offscreen renderer's window thread delivers them between
        // two frames.
        web::dispatchDueTimers();
        offscreen.workMs += emscripten_get_now() - start;
        ++framesDrawn;
    } while (framesDrawn < offscreen.frames && emscripten_get_now() < sliceEnd);
    web::showPresentedFrame();
    if (framesDrawn < offscreen.frames) return true;
    showOffscreenResult();
    return false;
}

void startOffscreen(const PageQuery& query) {
    web::setManualClock(true);
    framePacer = paceFrame;
    web::setScreenSize(query.width, query.height);
    offscreen = OffscreenRun{query.frames, 0.0};
    openWindow();
    setUpScene(query.seed);
    frameCallback = offscreenCallback;
}

}  // namespace

}  // namespace lumivortex::page

using namespace lumivortex;

// Returns 1 once the animation started, 2 once an offscreen run started,
// 0 after a bad query (the page then shows why).
extern "C" EMSCRIPTEN_KEEPALIVE int lumi_start(const char* search) {
    std::string error;
    const auto query = page::parsePageQuery(search, error);
    if (!query) {
        const std::string text = "This address cannot be shown: " + error +
                                 ". Open index.html alone for the animation, or index.html?seed=S&frames=N&size=WxH "
                                 "(S 0 to 4294967295, N 1 to 1000000, W 16 to 7680, H 16 to 4320) for frame N; "
                                 "either may add fps=R, resolution=auto|half|full and on-battery=run|save|pause.";
        platform::web::showPageMessage(text.c_str());
        return 0;
    }
    for (const auto& [name, value] : query->settings) applySetting(name, value);
    if (query->offscreen) {
        page::startOffscreen(*query);
        return 2;
    }
    page::startAnimation();
    return 1;
}

// One display callback (`nowMs` its time stamp): 1 while the run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE int lumi_frame(double nowMs) { return page::frameCallback(nowMs) ? 1 : 0; }

// "Start again" on the still page.
extern "C" EMSCRIPTEN_KEEPALIVE void lumi_restart() { page::startLive(); }

// For the page's tests: frames drawn so far, and the colour the frame was
// last cleared with (it glides with the palette unless Enter pinned it).
extern "C" EMSCRIPTEN_KEEPALIVE int lumi_frames_drawn() { return page::framesDrawn; }
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t lumi_background_colour() { return backgroundColour; }
