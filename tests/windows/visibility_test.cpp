// When the Windows backend draws: a present is refused exactly while nobody
// can see the window, and the console display's power data is read as
// Windows sends it.
#include <gtest/gtest.h>

#include "platform/win32/visibility.h"

namespace lumivortex::platform::win32 {
namespace {

struct VisibilityCase {
    const char* name;
    WindowView view;
    bool seen;
};

constexpr VisibilityCase visibilityCases[] = {
    {"shown on a display that is on", {true, false, false, DisplayPower::On}, true},
    {"dimmed display still shows it", {true, false, false, DisplayPower::Dimmed}, true},
    {"display off", {true, false, false, DisplayPower::Off}, false},
    {"minimised", {true, true, false, DisplayPower::On}, false},
    {"fully covered", {true, false, true, DisplayPower::On}, false},
    {"not shown", {false, false, false, DisplayPower::On}, false},
    {"minimised while the display is dimmed", {true, true, false, DisplayPower::Dimmed}, false},
    {"covered while the display is off", {true, false, true, DisplayPower::Off}, false},
};

TEST(WindowVisibilityTest, PresentsOnlyWhatCanBeSeen) {
    for (const VisibilityCase& c : visibilityCases) EXPECT_EQ(canBeSeen(c.view), c.seen) << c.name;
}

TEST(WindowVisibilityTest, ReadsTheConsoleDisplayState) {
    struct {
        unsigned long data;
        DisplayPower power;
    } const cases[] = {
        {0, DisplayPower::Off},
        {1, DisplayPower::On},
        {2, DisplayPower::Dimmed},
        {7, DisplayPower::On},  // unknown: keep drawing rather than stop for good
    };
    for (const auto& c : cases) EXPECT_EQ(displayPowerFromSetting(c.data), c.power) << c.data;
}

}  // namespace
}  // namespace lumivortex::platform::win32
