// Windows' screen-saver command line: the switch spellings Windows uses
// ("-" or "/", any case, "/c:HWND") reach the host parser as the forms it
// knows, and the settings owner is taken from "/c:HWND".
#include <string>
#include <vector>

#include "host/host_main.h"
#include "host/windows_arguments.h"
#include "host_test_support.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

std::vector<std::string> withProgram(std::vector<std::string> args) {
    args.insert(args.begin(), "lumivortex.scr");
    return args;
}

TEST(WindowsArgumentsTest, SwitchesAreNormalisedAndTheSettingsOwnerSplitOff) {
    const struct {
        std::vector<std::string> given, expected;
        std::uintptr_t owner;
    } cases[] = {
        {{}, {}, 0},
        {{"/s"}, {"/s"}, 0},
        {{"-S"}, {"/s"}, 0},
        {{"/S", "extra"}, {"/s", "extra"}, 0},
        {{"-p", "132456"}, {"/p", "132456"}, 0},
        {{"/P", "-77"}, {"/p", "-77"}, 0},            // the handle itself is the host's to read
        {{"/c"}, {"/c"}, 0},
        {{"-C"}, {"/c"}, 0},
        {{"/c:1234"}, {"/c"}, 1234},
        {{"-C:4294967295"}, {"/c"}, 0xFFFFFFFFu},
        {{"/c:-2"}, {"/c"}, 0xFFFFFFFEu},             // the 32-bit pattern of a negative handle
        {{"/c:"}, {"/c"}, 0},
        {{"/c:12ab"}, {"/c"}, 0},                      // not a number: no owner
        {{"/c:4294967296"}, {"/c"}, 0},                // does not fit 32 bits
        {{"/c:-2147483649"}, {"/c"}, 0},
        {{"/c: 5"}, {"/c"}, 0},
        {{"/c:5", "/s"}, {"/c", "/s"}, 5},             // later arguments untouched
        {{"/s", "-p"}, {"/s", "-p"}, 0},
        {{"s"}, {"s"}, 0},                             // no switch character: as it is
        {{"-"}, {"-"}, 0},
        {{"/"}, {"/"}, 0},
        {{""}, {""}, 0},
        {{"/A", "77"}, {"/a", "77"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.empty() ? std::string("(none)") : c.given[0]);
        const WindowsArguments result = normaliseWindowsArguments(withProgram(c.given));
        EXPECT_EQ(result.args, withProgram(c.expected));
        EXPECT_EQ(result.settingsOwner, c.owner);
    }
}

// Through the host's own parser: what each Windows command line does.
class WindowsCommandLineTest : public HostTest {
protected:
    int parse(std::vector<std::string> given) {
        WindowsArguments normalised = normaliseWindowsArguments(withProgram(std::move(given)));
        std::vector<const char*> argv;
        for (const std::string& a : normalised.args) argv.push_back(a.c_str());
        return parseScreenSaverArgs(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(WindowsCommandLineTest, EachSpellingRunsPreviewsEndsOrShowsHelp) {
    enum Outcome { Run, Preview, Silent, Help };
    const struct {
        std::vector<std::string> given;
        Outcome outcome;
    } cases[] = {
        {{"-s"}, Run},           {{"/S"}, Run},          {{"-P", "4242"}, Preview}, {{"/p", "4242"}, Preview},
        {{"-p", "0"}, Silent},   {{"/P", "abc"}, Silent}, {{"/c"}, Help},           {{"-C:1234"}, Help},
        {{"/c:0"}, Help},        {{"-x"}, Help},          {{"-"}, Help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given[0]);
        headless::reset();
        const int end = parse(c.given);
        EXPECT_EQ(end, c.outcome == Run || c.outcome == Preview ? 0 : 1);
        EXPECT_EQ(previewMode, c.outcome == Preview ? 1 : 0);
        const auto boxes = headless::messageBoxes();
        ASSERT_EQ(boxes.size(), c.outcome == Help ? 1u : 0u);
        if (c.outcome == Help) {
            EXPECT_EQ(boxes[0].caption, "    Lumivortex");
        }
    }
}

}  // namespace
}  // namespace lumivortex::testing
