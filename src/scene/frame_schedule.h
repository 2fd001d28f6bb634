// When frames are drawn and at what resolution: from the settings (fps,
// resolution, on-battery; host/program_options.h), the power source and
// the measured speed. The animation always steps 30 times a second; a lower
// drawing rate only draws after every second, third, ... step, so every
// frame drawn is the very frame a 30 fps run draws at that step.
//
// Per drawn frame the scene asks planFrame how many steps to take and
// whether to draw; the plan reads the power source every two seconds, so
// plugging in or out takes effect within that. After the frame, noteFrameRate
// feeds the measured rate to the automatic half-resolution rule.
#pragma once

namespace lumivortex {

inline constexpr int stepsPerSecond = 30;
inline constexpr int halfResTestFrames = 200;
// On battery, "save" draws at most this often, at half resolution.
inline constexpr int batterySaveFrameRate = 10;
// While paused, how long the worker sleeps between looks at its input, and
// how often the power source is read.
inline constexpr unsigned pausedSleepMs = 250;
inline constexpr unsigned powerCheckMs = 2000;

struct FramePlan {
    int steps = 1;       // animation steps before the frame; 0 while paused
    int rate = stepsPerSecond;  // frames drawn per second (stepsPerSecond / steps)
};

// Set-up of a run: the measurement starts again and the power source is
// read at the first plan.
void startFrameSchedule();

// The next frame's plan; sets halfResRequested for it.
FramePlan planFrame();

// After a drawn frame: during the first frames, a machine whose measured
// rate stays under two thirds of the plan's rate switches to half
// resolution for good (unless the resolution is fixed).
void noteFrameRate(const FramePlan& plan);

}  // namespace lumivortex
