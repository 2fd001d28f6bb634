// The schedule keeps two facts between frames: whether the machine was found
// slow (the automatic rule's verdict) and the power source as last read.
// Everything else follows from the settings on every plan.
#include "scene/frame_schedule.h"

#include <algorithm>
#include <cstdint>

#include "framebuffer/half_resolution.h"
#include "host/clock.h"
#include "host/frame_rate.h"
#include "host/program_options.h"
#include "platform/platform.h"
#include "scene/scene_objects.h"

namespace lumivortex {

namespace {

constexpr std::uint64_t ticksPerMs = 100;

struct ScheduleState {
    bool foundSlow = false;          // the automatic rule chose half resolution
    bool onBattery = false;          // as last read
    std::uint64_t nextPowerCheck = 0;  // clock ticks; 0: read at the next plan
};
ScheduleState schedule;

void readPowerWhenDue() {
    if (programOptions.onBattery == BatteryChoice::Run) return;
    const std::uint64_t now = platform::clockTicks();
    if (schedule.nextPowerCheck != 0 && now < schedule.nextPowerCheck) return;
    schedule.onBattery = platform::onBatteryPower();
    schedule.nextPowerCheck = std::max<std::uint64_t>(now + powerCheckMs * ticksPerMs, 1);
}

bool savingBattery() { return schedule.onBattery && programOptions.onBattery == BatteryChoice::Save; }

bool halfResolutionWanted() {
    if (savingBattery()) return true;
    switch (programOptions.resolution) {
        case ResolutionChoice::Half: return true;
        case ResolutionChoice::Full: return false;
        case ResolutionChoice::Automatic: return schedule.foundSlow;
    }
    return false;
}

int drawingRate() {
    const int chosen = programOptions.framesPerSecond;
    return savingBattery() ? std::min(chosen, batterySaveFrameRate) : chosen;
}

}  // namespace

void startFrameSchedule() {
    schedule = ScheduleState{};
    frameCounter = 0;
}

FramePlan planFrame() {
    readPowerWhenDue();
    halfResRequested = halfResolutionWanted() ? 1 : 0;
    if (schedule.onBattery && programOptions.onBattery == BatteryChoice::Pause) return {0, 0};
    const int rate = std::clamp(drawingRate(), 1, stepsPerSecond);
    return {stepsPerSecond / rate, rate};
}

void noteFrameRate(const FramePlan& plan) {
    if (plan.steps == 0 || frameCounter >= halfResTestFrames) return;
    // Under two thirds of the wanted rate: 20 of 30, 10 of 15, ...
    if (frameRateValid && frameRate * 3 < plan.rate * 2) schedule.foundSlow = true;
    ++frameCounter;
}

}  // namespace lumivortex
