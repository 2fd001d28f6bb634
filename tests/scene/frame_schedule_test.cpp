// When frames are drawn, and at what resolution: from the settings, the
// power source (the headless backend's fake) and the measured speed; and a
// whole run paused on battery that draws nothing, answers Esc, and starts
// drawing within two seconds of being plugged in.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "scene/frame_schedule.h"
#include "scene_fixture.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

constexpr std::uint64_t ticksPerMs = 100;

struct PlanCase {
    const char* what;
    int fps;
    ResolutionChoice resolution;
    BatteryChoice onBatteryChoice;
    bool onBattery;
    int steps, rate, half;
};

class FrameScheduleTest : public SceneTest {};

TEST_F(FrameScheduleTest, PlansFollowTheSettingsAndThePowerSource) {
    using R = ResolutionChoice;
    using B = BatteryChoice;
    const PlanCase cases[] = {
        {"defaults", 30, R::Automatic, B::Run, false, 1, 30, 0},
        {"15 fps: every second step", 15, R::Automatic, B::Run, false, 2, 15, 0},
        {"10 fps", 10, R::Automatic, B::Run, false, 3, 10, 0},
        {"1 fps: every thirtieth step", 1, R::Automatic, B::Run, false, 30, 1, 0},
        {"half resolution", 30, R::Half, B::Run, false, 1, 30, 1},
        {"full resolution", 30, R::Full, B::Run, false, 1, 30, 0},
        {"run on battery", 30, R::Automatic, B::Run, true, 1, 30, 0},
        {"save, plugged in", 30, R::Full, B::Save, false, 1, 30, 0},
        {"save on battery: 10 fps at half resolution", 30, R::Full, B::Save, true, 3, 10, 1},
        {"save on battery below 10 fps keeps the lower rate", 5, R::Automatic, B::Save, true, 6, 5, 1},
        {"pause, plugged in", 15, R::Automatic, B::Pause, false, 2, 15, 0},
        {"pause on battery", 30, R::Half, B::Pause, true, 0, 0, 1},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        programOptions.framesPerSecond = c.fps;
        programOptions.resolution = c.resolution;
        programOptions.onBattery = c.onBatteryChoice;
        headless::setOnBattery(c.onBattery);
        startFrameSchedule();
        const FramePlan plan = planFrame();
        EXPECT_EQ(plan.steps, c.steps);
        EXPECT_EQ(plan.rate, c.rate);
        EXPECT_EQ(halfResRequested, c.half);
    }
}

TEST_F(FrameScheduleTest, APowerChangeTakesEffectAtTheNextLookTwoSecondsOn) {
    programOptions.onBattery = BatteryChoice::Save;
    headless::setOnBattery(true);
    startFrameSchedule();
    EXPECT_EQ(planFrame().rate, batterySaveFrameRate);
    headless::setOnBattery(false);
    headless::advanceClock(powerCheckMs * ticksPerMs - 1);
    EXPECT_EQ(planFrame().rate, batterySaveFrameRate);  // not read again yet
    headless::advanceClock(1);
    EXPECT_EQ(planFrame().rate, stepsPerSecond);
    EXPECT_EQ(halfResRequested, 0);
}

struct SpeedCase {
    ResolutionChoice resolution;
    int fps;
    int measuredRate;
    int half;  // halfResRequested at the next plan
};

TEST_F(FrameScheduleTest, OnlyTheAutomaticRuleTurnsToHalfWhenUnderTwoThirdsOfTheRate) {
    const SpeedCase cases[] = {
        {ResolutionChoice::Automatic, 30, 19, 1}, {ResolutionChoice::Automatic, 30, 20, 0},
        {ResolutionChoice::Automatic, 15, 9, 1},  {ResolutionChoice::Automatic, 15, 10, 0},
        {ResolutionChoice::Automatic, 1, 0, 1},   {ResolutionChoice::Full, 30, 5, 0},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps measured at " + std::to_string(c.measuredRate));
        programOptions.resolution = c.resolution;
        programOptions.framesPerSecond = c.fps;
        startFrameSchedule();
        frameRateValid = 1;
        frameRate = c.measuredRate;
        noteFrameRate(planFrame());
        planFrame();
        EXPECT_EQ(halfResRequested, c.half);
    }
    frameRateValid = 0;
}

// The worker sleeps a quarter of a second at a time while paused, which the
// manual clock turns into time: the legend's ten-second timer is the cue.
TEST_F(FrameScheduleTest, PausedOnBatteryDrawsNothingUntilPluggedIn) {
    programOptions.onBattery = BatteryChoice::Pause;
    headless::setOnBattery(true);
    std::optional<std::uint64_t> pluggedAt, firstFrameAt;
    headless::setDispatchCallback([&](const platform::Message& message) {
        if (message.type != platform::MessageType::Timer || pluggedAt) return;
        pluggedAt = platform::clockTicks();
        headless::setOnBattery(false);
    });
    headless::setPresentCallback([&](const headless::FrameView&) {
        if (firstFrameAt) return;
        firstFrameAt = platform::clockTicks();
        headless::postKeyDown(27);
        headless::postKeyUp(27);
    });
    EXPECT_EQ(runProgram(), 0);
    ASSERT_TRUE(pluggedAt && firstFrameAt);
    EXPECT_GE(*pluggedAt, std::uint64_t{legendShownMs} * ticksPerMs);
    EXPECT_LE(*firstFrameAt - *pluggedAt, (powerCheckMs + pausedSleepMs) * ticksPerMs);
    EXPECT_TRUE(headless::messageBoxes().empty());
}

// At one frame a second the pacing sleep is long; a key released during it
// is answered within a tenth of a second, not at the next frame.
TEST_F(FrameScheduleTest, AtOneFrameASecondEscEndsTheRunWithoutWaitingForTheNextFrame) {
    programOptions.framesPerSecond = 1;
    headless::setPresentCallback([](const headless::FrameView&) {
        typeEscape();
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_LE(platform::clockTicks(), 200 * ticksPerMs);  // the first frame and one slice
}

}  // namespace
}  // namespace lumivortex::testing
