// Battery or mains from fake power-supply folders laid out as the kernel
// lays them out: laptops plugged in and not, a desktop without a battery, a
// wireless mouse's battery, and folders that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/power_supply.h"
#include "platform/platform.h"

namespace lumivortex::platform {
namespace {

namespace fs = std::filesystem;

using Supply = std::map<std::string, std::string>;  // file name -> contents

// One table row: supplies maps each folder name to its files, laid under the fixture's root before
// runsOnBattery reads it.
struct Case {
    const char* what;
    std::map<std::string, Supply> supplies;  // folder name -> files
    bool onBattery;
};

const Supply mainsOnline{{"type", "Mains\n"}, {"online", "1\n"}};
const Supply mainsOffline{{"type", "Mains\n"}, {"online", "0\n"}};
// A system battery has scope System; the mouse's battery below differs only in scope Device, and
// only the former counts toward battery power.
const Supply discharging{{"type", "Battery\n"}, {"status", "Discharging\n"}, {"scope", "System\n"}};
const Supply charging{{"type", "Battery\n"}, {"status", "Charging\n"}};
const Supply mouseDischarging{{"type", "Battery\n"}, {"status", "Discharging\n"}, {"scope", "Device\n"}};

class PowerSupplyTest : public ::testing::Test {
protected:
    // The folder's name carries the run's random seed and sits in the system's temporary
    // directory.
    fs::path root = fs::temp_directory_path() / ("lumi_power_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void TearDown() override { fs::remove_all(root); }

    // The root is cleared first, so no folder from an earlier case is left for the next. Each file
    // holds exactly the given text, with or without a trailing newline, and the temporary stream
    // closes, writing it out, at the end of its statement.
    void lay(const std::map<std::string, Supply>& supplies) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [name, files] : supplies) {
            fs::create_directories(root / name);
            for (const auto& [file, contents] : files) std::ofstream(root / name / file) << contents;
        }
    }
};

// From the rows: any online charger, mains or USB, means mains power; otherwise a discharging
// battery that is not a device's means battery; a full battery, missing files or an empty folder
// all read as mains.
TEST_F(PowerSupplyTest, BatteryOnlyWhenNoChargerIsOnlineAndASystemBatteryDischarges) {
    const Case cases[] = {
        {"laptop unplugged", {{"AC", mainsOffline}, {"BAT0", discharging}}, true},
        {"laptop plugged in", {{"AC", mainsOnline}, {"BAT0", charging}}, false},
        {"plugged in, the battery reported discharging", {{"AC", mainsOnline}, {"BAT0", discharging}}, false},
        {"unplugged, the battery full", {{"AC", mainsOffline}, {"BAT0", {{"type", "Battery"}, {"status", "Full"}}}}, false},
        {"a USB-C charger online", {{"ucsi", {{"type", "USB"}, {"online", "1"}}}, {"BAT1", discharging}}, false},
        {"no charger listed at all", {{"BAT0", discharging}}, true},
        {"a desktop: mains only", {{"AC", mainsOnline}}, false},
        {"a desktop with a wireless mouse", {{"hidpp_battery_0", mouseDischarging}}, false},
        {"two batteries, one discharging", {{"AC", mainsOffline}, {"BAT0", charging}, {"BAT1", discharging}}, true},
        {"unreadable files", {{"AC", {}}, {"BAT0", {{"type", "Battery"}}}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.supplies);
        EXPECT_EQ(runsOnBattery(root), c.onBattery);
    }
    // A folder that does not exist reads as mains power too.
    EXPECT_FALSE(runsOnBattery(root / "missing"));
}

// The environment variable names the folder; onBatteryPower then reads the laid-out unplugged
// laptop through it.
TEST_F(PowerSupplyTest, TheFolderCanBeNamedInTheEnvironment) {
    lay({{"AC", mainsOffline}, {"BAT0", discharging}});
    ::setenv("LUMIVORTEX_POWER_SUPPLY", root.c_str(), 1);
    EXPECT_EQ(powerSupplyFolder(), root);
    EXPECT_TRUE(onBatteryPower());
    ::unsetenv("LUMIVORTEX_POWER_SUPPLY");
    // With the variable gone, the kernel's sysfs folder is used again.
    EXPECT_EQ(powerSupplyFolder(), fs::path("/sys/class/power_supply"));
}

}  // namespace
}  // namespace lumivortex::platform
