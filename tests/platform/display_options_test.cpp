// The display options come off the command line whole (option and value),
// wherever they stand, and leave the screen-saver arguments in order; a bad
// value keeps the default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/display_options.h"
#include "taken_arguments.h"

namespace lumivortex::platform {
namespace {

struct Case {
    std::vector<std::string> arguments;  // after the program's name
    std::vector<std::string> kept;
    WindowSystem windowSystem;
    Layer layer;
    std::string output;
};

// What takeDisplayOptions leaves for the host.
std::vector<std::string> take(const std::vector<std::string>& arguments) {
    return testing::argumentsLeftBy(takeDisplayOptions, arguments);
}

TEST(DisplayOptions, AreTakenOffTheCommandLine) {
    const Case cases[] = {
        {{}, {}, WindowSystem::Automatic, Layer::None, ""},
        {{"/s"}, {"/s"}, WindowSystem::Automatic, Layer::None, ""},
        {{"--backend", "wayland"}, {}, WindowSystem::Wayland, Layer::None, ""},
        {{"-root", "--backend", "x11", "-fps"}, {"-root", "-fps"}, WindowSystem::X11, Layer::None, ""},
        {{"--layer", "background", "--output", "HEADLESS-2"}, {}, WindowSystem::Automatic, Layer::Background,
         "HEADLESS-2"},
        {{"--layer", "overlay", "/s"}, {"/s"}, WindowSystem::Automatic, Layer::Overlay, ""},
        // The last valid value counts; bad ones are reported and skipped.
        {{"--backend", "x11", "--backend", "wayland"}, {}, WindowSystem::Wayland, Layer::None, ""},
        {{"--backend", "mir", "/s"}, {"/s"}, WindowSystem::Automatic, Layer::None, ""},
        {{"--layer", "top"}, {}, WindowSystem::Automatic, Layer::None, ""},
        {{"--output", ""}, {}, WindowSystem::Automatic, Layer::None, ""},
        // A value is taken even when it looks like another argument.
        {{"--output", "/s"}, {}, WindowSystem::Automatic, Layer::None, "/s"},
        // An option without its value ends the reading; nothing after it is lost.
        {{"/s", "--backend"}, {"/s"}, WindowSystem::Automatic, Layer::None, ""},
        // A layer is a Wayland surface: with X11 forced it is dropped.
        {{"--layer", "overlay", "--backend", "x11"}, {}, WindowSystem::X11, Layer::None, ""},
    };
    for (const Case& c : cases) {
        displayOptions = DisplayOptions{};
        const std::vector<std::string> kept = take(c.arguments);
        std::string line;
        for (const std::string& argument : c.arguments) line += " '" + argument + "'";
        SCOPED_TRACE(line);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(displayOptions.windowSystem, c.windowSystem);
        EXPECT_EQ(displayOptions.layer, c.layer);
        EXPECT_EQ(displayOptions.output, c.output);
    }
    displayOptions = DisplayOptions{};
}

}  // namespace
}  // namespace lumivortex::platform
