// Windows' screen-saver command line: the switch spellings Windows uses
// ("-" or "/", any case, "/c:HWND") reach the host parser as the forms it
// knows; "/c" and "/c:HWND" are settings requests, the owner taken from
// "/c:HWND".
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
        bool settings;
        std::uintptr_t owner;
    } cases[] = {
        {{}, {}, false, 0},
        {{"/s"}, {"/s"}, false, 0},
        {{"-S"}, {"/s"}, false, 0},
        {{"/S", "extra"}, {"/s", "extra"}, false, 0},
        {{"-p", "132456"}, {"/p", "132456"}, false, 0},
        {{"/P", "-77"}, {"/p", "-77"}, false, 0},              // the handle itself is the host's to read
        {{"/c"}, {"/c"}, true, 0},
        {{"-C"}, {"/c"}, true, 0},
        {{"/c:1234"}, {"/c"}, true, 1234},
        {{"-C:4294967295"}, {"/c"}, true, 0xFFFFFFFFu},
        {{"/c:-2"}, {"/c"}, true, 0xFFFFFFFEu},               // the 32-bit pattern of a negative handle
        {{"/c:"}, {"/c"}, true, 0},
        {{"/c:12ab"}, {"/c"}, true, 0},                        // not a number: no owner
        {{"/c:4294967296"}, {"/c"}, true, 0},                  // does not fit 32 bits
        {{"/c:-2147483649"}, {"/c"}, true, 0},
        {{"/c: 5"}, {"/c"}, true, 0},
        {{"/c:5", "/s"}, {"/c", "/s"}, true, 5},               // later arguments untouched
        {{"/cx"}, {"/cx"}, false, 0},                          // another switch: the help box's
        {{"/s", "/c"}, {"/s", "/c"}, false, 0},                // only the first argument is the switch
        {{"/s", "-p"}, {"/s", "-p"}, false, 0},
        {{"s"}, {"s"}, false, 0},                              // no switch character: as it is
        {{"c"}, {"c"}, false, 0},
        {{"-"}, {"-"}, false, 0},
        {{"/"}, {"/"}, false, 0},
        {{""}, {""}, false, 0},
        {{"/A", "77"}, {"/a", "77"}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.empty() ? std::string("(none)") : c.given[0]);
        const WindowsArguments result = normaliseWindowsArguments(withProgram(c.given));
        EXPECT_EQ(result.args, withProgram(c.expected));
        EXPECT_EQ(result.settingsRequest, c.settings);
        EXPECT_EQ(result.settingsOwner, c.owner);
    }
}

// Through the Windows entry's rule and the host's own parser: what each
// Windows command line does. A settings request never reaches the host:
// the entry opens the settings dialogue.
class WindowsCommandLineTest : public HostTest {
protected:
    static constexpr int settingsDialogue = -1;
    int parse(std::vector<std::string> given) {
        WindowsArguments normalised = normaliseWindowsArguments(withProgram(std::move(given)));
        if (normalised.settingsRequest) return settingsDialogue;
        std::vector<const char*> argv;
        for (const std::string& a : normalised.args) argv.push_back(a.c_str());
        return parseScreenSaverArgs(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(WindowsCommandLineTest, EachSpellingRunsPreviewsEndsShowsSettingsOrHelp) {
    enum Outcome { Run, Preview, Silent, Help, Settings };
    const struct {
        std::vector<std::string> given;
        Outcome outcome;
    } cases[] = {
        {{"-s"}, Run},           {{"/S"}, Run},           {{"-P", "4242"}, Preview}, {{"/p", "4242"}, Preview},
        {{"-p", "0"}, Silent},   {{"/P", "abc"}, Silent}, {{"/c"}, Settings},        {{"-C:1234"}, Settings},
        {{"/c:0"}, Settings},    {{"-x"}, Help},          {{"-"}, Help},             {{"/cx"}, Help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given[0]);
        headless::reset();
        const int end = parse(c.given);
        EXPECT_EQ(end, c.outcome == Settings ? settingsDialogue : c.outcome == Run || c.outcome == Preview ? 0 : 1);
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
