// The settings shared by every platform: taken off the command line
// wherever they stand, each bad value one line on standard error with the
// setting unchanged, and every value written back as the text it came from
// (what the Windows settings keep).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/program_options.h"
#include "taken_arguments.h"

namespace lumivortex {
namespace {

using platform::MonitorMode;

struct Case {
    const char* what;
    std::vector<std::string> args;  // after the program name
    std::vector<std::string> kept;
    ProgramOptions expected;
    const char* complaint;  // expected on stderr, "" for nothing
};

ProgramOptions with(std::optional<MonitorMode> monitors, int fps, ResolutionChoice resolution,
                    BatteryChoice battery) {
    return {monitors, fps, resolution, battery};
}

TEST(ProgramOptionsTest, AreTakenOffTheCommandLine) {
    const ProgramOptions defaults;
    const Case cases[] = {
        {"none", {"/s"}, {"/s"}, defaults, ""},
        {"all four, around the mode", {"--monitors", "span", "/s", "--fps", "15", "--resolution", "half",
          "--on-battery", "pause"}, {"/s"},
         with(MonitorMode::Span, 15, ResolutionChoice::Half, BatteryChoice::Pause), ""},
        {"the last one wins", {"--fps", "10", "--fps", "1"}, {}, with({}, 1, {}, {}), ""},
        {"mirror and full", {"--monitors", "mirror", "--resolution", "full", "-root"}, {"-root"},
         with(MonitorMode::Mirror, 30, ResolutionChoice::Full, {}), ""},
        {"a rate not offered", {"--fps", "20"}, {}, defaults, "ignoring --fps '20' (expected 30, 15, 10, 6, 5, 3, 2 or 1)"},
        {"zero frames", {"--fps", "0", "/s"}, {"/s"}, defaults, "ignoring --fps '0'"},
        {"a rate with a unit", {"--fps", "15fps"}, {}, defaults, "ignoring --fps '15fps'"},
        {"capitals", {"--monitors", "Mirror"}, {}, defaults,
         "ignoring --monitors 'Mirror' (expected primary, mirror or span)"},
        {"empty", {"--resolution", ""}, {}, defaults, "ignoring --resolution ''"},
        {"a bad value keeps the earlier good one", {"--on-battery", "save", "--on-battery", "sleep"}, {},
         with({}, 30, {}, BatteryChoice::Save), "ignoring --on-battery 'sleep' (expected run, save or pause)"},
        {"no value", {"/s", "--fps"}, {"/s"}, defaults, "--fps needs a value"},
        {"other options pass", {"--threads", "2", "--layer", "background"}, {"--threads", "2", "--layer", "background"},
         defaults, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetProgramOptions();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(testing::argumentsLeftBy(takeSettingOptions, c.args), c.kept);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(programOptions.monitors, c.expected.monitors);
        EXPECT_EQ(programOptions.framesPerSecond, c.expected.framesPerSecond);
        EXPECT_EQ(programOptions.resolution, c.expected.resolution);
        EXPECT_EQ(programOptions.onBattery, c.expected.onBattery);
        if (*c.complaint == '\0')
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
    }
    resetProgramOptions();
}

TEST(ProgramOptionsTest, EveryValueReadsBackAsItsText) {
    for (const SettingChoices& setting : settingChoices()) {
        for (const std::string_view value : setting.values) {
            SCOPED_TRACE(std::string(setting.name) + " " + std::string(value));
            resetProgramOptions();
            EXPECT_TRUE(applySetting(setting.name, value));
            EXPECT_EQ(settingText(setting.name), value);
        }
    }
    resetProgramOptions();
    EXPECT_EQ(settingText("monitors"), "");
    EXPECT_EQ(settingText("fps"), "30");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(applySetting("colour", "red"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ignoring --colour 'red' (unknown setting)"),
              std::string::npos);
}

}  // namespace
}  // namespace lumivortex
