// Battery or mains, from the fields of GetSystemPowerStatus: the machine
// runs on its battery when the charger is offline and a system battery
// exists. Kept free of Windows calls so the table of cases can be checked
// without a battery.
#pragma once

namespace lumivortex::platform::win32 {

// SYSTEM_POWER_STATUS's ACLineStatus and BatteryFlag, as Windows fills them.
struct PowerStatus {
    unsigned char acLineStatus = 255;  // 0 offline, 1 online, 255 unknown
    unsigned char batteryFlag = 255;   // bits: 1 high, 2 low, 4 critical, 8 charging; 128 no battery; 255 unknown
};

inline constexpr unsigned char acOffline = 0;
inline constexpr unsigned char noSystemBattery = 128;
inline constexpr unsigned char batteryUnknown = 255;

// Unknown counts as mains: the program then runs as plugged in, which costs
// power but never stops the animation for nothing.
constexpr bool runsOnBattery(const PowerStatus& status) {
    return status.acLineStatus == acOffline && status.batteryFlag != noSystemBattery &&
           status.batteryFlag != batteryUnknown;
}

}  // namespace lumivortex::platform::win32
