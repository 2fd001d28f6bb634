// Every file is read as its first line; a supply whose files cannot be read
// counts as neither charger nor battery, so a machine that tells nothing is
// treated as plugged in.
#include "platform/linux/power_supply.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace lumivortex::platform {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool isCharger(const std::string& type) { return type != "Battery" && !type.empty(); }

}  // namespace

bool runsOnBattery(const std::filesystem::path& supplies) {
    std::error_code error;
    bool discharging = false;
    // Iterated without exceptions: a folder that goes away midway ends the walk.
    for (std::filesystem::directory_iterator entry(supplies, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& supply = entry->path();
        const std::string type = firstLine(supply / "type");
        if (isCharger(type)) {
            if (firstLine(supply / "online") == "1") return false;
        } else if (type == "Battery" && firstLine(supply / "scope") != "Device") {
            discharging = discharging || firstLine(supply / "status") == "Discharging";
        }
    }
    return discharging;
}

std::filesystem::path powerSupplyFolder() {
    const char* folder = std::getenv("LUMIVORTEX_POWER_SUPPLY");
    return folder != nullptr && *folder != '\0' ? folder : "/sys/class/power_supply";
}

bool onBatteryPower() { return runsOnBattery(powerSupplyFolder()); }

}  // namespace lumivortex::platform
