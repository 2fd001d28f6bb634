// The screen-saver command line: run, preview with a decimal handle, silent
// exit for a handle that is no window, the help box for everything else;
// a host's window, where no box may ever appear; --help and --version.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_main.h"
#include "host/version.h"
#include "host_test_support.h"

namespace lumivortex::testing {
namespace {

namespace headless = platform::headless;

class ScreenSaverArgsTest : public HostTest {
protected:
    int parse(std::vector<const char*> args) {
        args.insert(args.begin(), "lumivortex");
        return parseScreenSaverArgs(static_cast<int>(args.size()), args.data());
    }
};

TEST_F(ScreenSaverArgsTest, RunPreviewOrEndSilently) {
    const struct {
        std::vector<const char*> args;
        int end;
        int preview;
        std::uintptr_t parent;
    } cases[] = {
        {{}, 0, 0, 0},
        {{"/s"}, 0, 0, 0},
        {{"/S"}, 0, 0, 0},
        {{"/s", "extra", "more"}, 0, 0, 0},
        {{"/p", "123"}, 0, 1, 123},
        {{"/P", "4194305"}, 0, 1, 4194305},
        {{"/p", "+77"}, 0, 1, 77},
        {{"/p", "12abc"}, 0, 1, 12},          // digits up to the first non-digit
        {{"/p", "2147483647"}, 0, 1, 2147483647},
        {{"/p", "-1"}, 0, 1, 0xFFFFFFFFu},    // the 32-bit pattern of the handle
        {{"/p", "0"}, 1, 0, 0},
        {{"/p", "abc"}, 1, 0, 0},             // no digits: 0
        {{"/p", ""}, 1, 0, 0},
        {{"/p", "-"}, 1, 0, 0},
        {{"/p", " 12"}, 1, 0, 0},
        {{"/p", "-0"}, 1, 0, 0},
        {{"/p", "2147483648"}, 1, 0, 0},      // does not fit: no window
        {{"/p", "99999999999999999999999"}, 1, 0, 0},
        {{"/p", "-2147483649"}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args[0]) + " " +
                                                                   (c.args.size() > 1 ? c.args[1] : ""));
        previewMode = 7;
        previewParent = 5;
        EXPECT_EQ(parse(c.args), c.end);
        EXPECT_EQ(previewMode, c.preview);
        if (c.preview || c.end) {
            EXPECT_EQ(previewParent, c.parent);
        }
        EXPECT_TRUE(headless::messageBoxes().empty());
    }
}

TEST_F(ScreenSaverArgsTest, AnythingElseShowsTheHelpBox) {
    const std::vector<std::vector<const char*>> cases = {
        {"/c"}, {"/C:1234"}, {"/p"}, {"/p", "1", "2"}, {"/x"}, {"s"}, {"/ss"}, {""}, {"/c", "/s"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        headless::reset();
        EXPECT_EQ(parse(args), 1);
        auto boxes = headless::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "    Lumivortex");
        EXPECT_EQ(boxes[0].text, helpText);
        EXPECT_EQ(boxes[0].owner, platform::BoxOwner::None);
        EXPECT_EQ(boxes[0].icon, platform::BoxIcon::None);
        EXPECT_EQ(previewMode, 0);
    }
}

#ifndef _WIN32  // the X11 hosts' window variable; the Windows build ignores it
// Started by a host (XSCREENSAVER_WINDOW set) or with the hosts' switches:
// the mode and window are set, and whatever goes wrong is said on standard
// error, never in a box. --help and --version print to standard output.
TEST_F(ScreenSaverArgsTest, HostWindowPathsNeverShowABox) {
    const struct {
        std::vector<const char*> args;
        const char* saverWindow;  // null: unset
        int end;
        int hostMode;
        std::uintptr_t window;
        std::string out;          // standard output, exactly
        std::string errPart;      // part of standard error; empty: nothing at all
    } cases[] = {
        {{"-root"}, "0x2a", 0, 1, 0x2a, "", ""},
        {{"-window-id", "42"}, nullptr, 0, 1, 42, "", ""},
        {{"--root"}, nullptr, 0, 1, 0, "", ""},
        {{"-root"}, "junk", 1, 0, 0, "", "not an X window id: \"junk\""},
        {{"-window-id", "0x"}, nullptr, 1, 0, 0, "", "not an X window id: \"0x\""},
        {{"-root", "-bogus"}, "0x2a", 1, 0, 0, "", "Exit - key Esc"},  // the help, as text
        {{"/c"}, "0x2a", 1, 0, 0, "", "    Lumivortex"},
        {{"--version"}, nullptr, 1, 0, 0, std::string("lumivortex ") + programVersion + "\nMIT licence\n", ""},
        {{"--help"}, "0x2a", 1, 0, 0, usageText, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args[0]) + " / " + (c.saverWindow ? c.saverWindow : "unset"));
        headless::reset();
        if (c.saverWindow) setenv("XSCREENSAVER_WINDOW", c.saverWindow, 1);
        else unsetenv("XSCREENSAVER_WINDOW");
        hostWindow = 99;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(parse(c.args), c.end);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        unsetenv("XSCREENSAVER_WINDOW");
        EXPECT_EQ(hostWindowMode, c.hostMode);
        if (c.hostMode) {
            EXPECT_EQ(hostWindow, c.window);
        }
        EXPECT_EQ(previewMode, 0);
        EXPECT_EQ(out, c.out);
        if (c.errPart.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.errPart), std::string::npos) << err;
        }
        EXPECT_TRUE(headless::messageBoxes().empty());
    }
    EXPECT_NE(std::string(usageText).find("XSCREENSAVER_WINDOW"), std::string::npos);
}
#endif

TEST_F(ScreenSaverArgsTest, HelpTextIsElevenLines) {
    const std::vector<std::string> lines = {
        "",
        "Exit - key Esc",
        "",
        "Other controls look at the left-down corner after Run.",
        "",
        "",
        "Выход - клавиша Esc",
        "",
        "Прочие управления смотрите в левом-нижнем углу   ",
        "после Запуска.",
        " ",
    };
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i) expected += (i ? "\n" : "") + lines[i];
    EXPECT_EQ(std::string(helpText), expected);
    EXPECT_EQ(std::string(helpCaption), "    Lumivortex");
}

}  // namespace
}  // namespace lumivortex::testing
