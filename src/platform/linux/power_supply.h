// Battery or mains, from the kernel's power-supply folders: each supply is a
// folder with a "type" file (Mains, USB, Battery, ...) and, for chargers an
// "online" file, for batteries a "status" file. The machine runs on its
// battery when no charger is online and a system battery (not a mouse's or
// a keyboard's: their "scope" is Device) is discharging.
// LUMIVORTEX_POWER_SUPPLY names another folder in place of
// /sys/class/power_supply (the tests' fake batteries).
#pragma once

#include <filesystem>

namespace lumivortex::platform {

bool runsOnBattery(const std::filesystem::path& supplies);

// The folder read: LUMIVORTEX_POWER_SUPPLY or /sys/class/power_supply.
std::filesystem::path powerSupplyFolder();

}  // namespace lumivortex::platform
