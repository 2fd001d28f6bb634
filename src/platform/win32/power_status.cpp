// onBatteryPower: the system's power status, read afresh on every call.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/power_status.h"

namespace lumivortex::platform {

bool onBatteryPower() {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) return false;
    return win32::runsOnBattery({status.ACLineStatus, status.BatteryFlag});
}

}  // namespace lumivortex::platform
