// How the program was started, as a table: both screen-saver conventions,
// the X11 hosts' variable against their switches, ids in decimal and hex,
// junk and missing ids, and --help / --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_line.h"

namespace lumivortex::testing {
namespace {

struct LaunchCase {
    std::vector<const char*> args;  // after argv[0]
    const char* saverWindow;        // XSCREENSAVER_WINDOW; null: not set
    LaunchKind kind;
    std::uintptr_t window;
    const char* badWindowId = "";
};

std::string describe(const LaunchCase& c) {
    std::string text = "args:";
    for (const char* arg : c.args) text += std::string(" [") + arg + "]";
    return text + " variable: " + (c.saverWindow ? std::string("[") + c.saverWindow + "]" : "unset");
}

TEST(CommandLineTest, ChoosesTheLaunchFromSwitchesAndTheHostsVariable) {
    using enum LaunchKind;
    const LaunchCase cases[] = {
        // Nothing, "/s" and -fps alone: the animation in its own window.
        {{}, nullptr, Run, 0},
        {{}, "", Run, 0},  // set but empty counts as not set
        {{"/s"}, nullptr, Run, 0},
        {{"-fps"}, nullptr, Run, 0},
        // The root window, or the window the host names.
        {{"-root"}, nullptr, HostWindow, 0},
        {{"--root"}, nullptr, HostWindow, 0},
        {{"--root", "-fps"}, nullptr, HostWindow, 0},
        {{"-window-id", "4194305"}, nullptr, HostWindow, 4194305},
        {{"--window-id", "0x400001"}, nullptr, HostWindow, 0x400001},
        {{"-window-id", "0X1fffffff"}, nullptr, HostWindow, 0x1fffffff},
        {{"-fps", "-window-id", "0xabcDEF"}, nullptr, HostWindow, 0xabcdef},
        {{"-window-id", "77", "-root"}, nullptr, HostWindow, 77},  // the named window beats the root
        // The variable wins over -root and -window-id, and stands alone too.
        {{"-root"}, "0x200007", HostWindow, 0x200007},
        {{"--root"}, "2097159", HostWindow, 2097159},
        {{"-window-id", "77"}, "0x88", HostWindow, 0x88},
        {{}, "0x200007", HostWindow, 0x200007},
        // The other convention keeps its meaning whatever the variable says.
        {{"/s"}, "0x200007", Run, 0},
        {{"/p", "4194305"}, "0x200007", Preview, 4194305},
        {{"/p", "0"}, nullptr, EndSilently, 0},
        // Junk ids: named, never guessed at.
        {{"-root"}, "junk", BadWindowId, 0, "junk"},
        {{"-root"}, "0", BadWindowId, 0, "0"},
        {{"-root"}, "0x", BadWindowId, 0, "0x"},
        {{"-root"}, "12abc", BadWindowId, 0, "12abc"},
        {{"-root"}, " 12", BadWindowId, 0, " 12"},
        {{"-root"}, "-5", BadWindowId, 0, "-5"},
        {{"-root"}, "0x20000000", BadWindowId, 0, "0x20000000"},  // beyond 29 bits
        {{"-root"}, "99999999999999999999999", BadWindowId, 0, "99999999999999999999999"},
        {{"-window-id", "0xg1"}, nullptr, BadWindowId, 0, "0xg1"},
        {{"-window-id", ""}, nullptr, BadWindowId, 0, ""},
        {{"--window-id", "0"}, nullptr, BadWindowId, 0, "0"},
        {{"-window-id", "junk"}, "0x200007", HostWindow, 0x200007},  // not even read
        // A missing id or any other switch: the help.
        {{"-window-id"}, nullptr, HelpBox, 0},
        {{"-root", "--window-id"}, "0x200007", HelpBox, 0},
        {{"-root", "-foo"}, nullptr, HelpBox, 0},
        {{"-Root"}, nullptr, HelpBox, 0},  // these switches keep their case
        {{"--fps"}, nullptr, HelpBox, 0},
        {{"-fps", "/s"}, nullptr, HelpBox, 0},
        {{"/c"}, "0x200007", HelpBox, 0},
        {{"/p"}, nullptr, HelpBox, 0},
        // --help and --version, first, whatever follows.
        {{"--help"}, nullptr, Usage, 0},
        {{"--help", "-root"}, "0x200007", Usage, 0},
        {{"--version"}, nullptr, Version, 0},
        {{"--version", "--help"}, nullptr, Version, 0},
        {{"-root", "--help"}, nullptr, HelpBox, 0},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(describe(c));
        std::vector<const char*> argv = c.args;
        argv.insert(argv.begin(), "lumivortex");
        const Launch launch = readCommandLine(static_cast<int>(argv.size()), argv.data(), c.saverWindow);
        EXPECT_EQ(launch.kind, c.kind);
        EXPECT_EQ(launch.window, c.window);
        EXPECT_EQ(launch.badWindowId, c.badWindowId);
    }
}

}  // namespace
}  // namespace lumivortex::testing
