// The Windows power status as the frame schedule sees it: on battery only
// while the charger is offline and a system battery exists.
#include <gtest/gtest.h>

#include "platform/win32/power_status.h"

namespace lumivortex::platform::win32 {
namespace {

TEST(PowerStatusTest, OnBatteryOnlyOfflineWithABattery) {
    const struct {
        const char* what;
        PowerStatus status;
        bool onBattery;
    } cases[] = {
        {"offline, battery high", {0, 1}, true},
        {"offline, battery low and critical", {0, 2 | 4}, true},
        {"offline, battery in no charge state (flag 0)", {0, 0}, true},
        {"online, battery charging", {1, 8}, false},
        {"online, battery high", {1, 1}, false},
        {"offline, no system battery", {0, 128}, false},
        {"offline, battery state unknown", {0, 255}, false},
        {"line status unknown, battery high", {255, 1}, false},
        {"line status unknown, nothing known", {255, 255}, false},
        {"desktop: online, no battery", {1, 128}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(runsOnBattery(c.status), c.onBattery) << c.what;
}

}  // namespace
}  // namespace lumivortex::platform::win32
