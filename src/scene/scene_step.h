// One drawn frame of the animation: as many steps (controllers, frames,
// emission, simulation) as the frame schedule plans, rendering, the
// frame-rate check for half resolution, pacing to the planned rate and the
// two keys (Enter, Esc), both acting on release. While the schedule pauses,
// a short sleep and the keys.
#pragma once

namespace lumivortex {

inline constexpr int targetFrameRate = 30;
inline constexpr int keySlotEscape = 1;
inline constexpr int keySlotEnter = 2;

// Sleeps the rest of the frame period; paceFrame unless replaced (the
// offscreen renderer advances its own clock here instead of sleeping).
using FramePacer = void (*)(int target);
extern FramePacer framePacer;

// Returns 1 to go on, 0 when Esc was released.
int sceneStep();

// Links, then motion, for every existing system from the lowest index up;
// leaves the first system selected.
void stepParticleSystems();

}  // namespace lumivortex
