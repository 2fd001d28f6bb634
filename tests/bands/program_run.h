// The program run whole in a test: hostMain on the headless backend, the
// scene on the worker, a frame pacer of the test's own that ends the run
// (onKeyUp(27)) after as many frames as it wants.
#pragma once

#include "framebuffer/half_resolution.h"
#include "host/frame_rate.h"
#include "host/host_config.h"
#include "host/host_main.h"
#include "host/input_state.h"
#include "host/timers.h"
#include "platform/headless/headless.h"
#include "render/band_workers.h"
#include "scene/overlays.h"
#include "scene/scene_setup.h"
#include "scene/scene_step.h"

namespace lumivortex::testing {

inline constexpr unsigned keyEscape = 27;

// A screen of width x height, the host and input at rest, the legend not
// yet due, full resolution, a fixed seed, `pacer` at the frame boundary.
inline void prepareProgramRun(int width, int height, void (*pacer)(int)) {
    platform::headless::reset();
    platform::headless::setScreenSize(width, height);
    resetHostConfig();
    clearInput();
    timerFired[legendTimerSlot] = 0;
    halfResRequested = 0;
    fixedRandomSeed = 7;
    framePacer = pacer;
}

// The program as started without arguments; its exit code.
inline int runProgram() {
    char program[] = "lumivortex";
    char* argv[] = {program, nullptr};
    return hostMain(1, argv);
}

// Everything prepareProgramRun and the run changed, back to the defaults.
inline void endProgramRun() {
    deleteOverlays();
    framePacer = paceFrame;
    fixedRandomSeed = -1;
    renderThreads = 0;
    platform::headless::reset();
}

}  // namespace lumivortex::testing
