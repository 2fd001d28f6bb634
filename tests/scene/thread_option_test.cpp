// The program's --threads option: taken off the command line wherever it
// stands, the screen-saver arguments left in order for the host, and a bad
// value reported on standard error without changing the thread count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/band_workers.h"
#include "scene/thread_option.h"
#include "taken_arguments.h"

namespace lumivortex {
namespace {

struct ThreadOptionCase {
    const char* what;
    std::vector<std::string> args;  // after the program name
    std::vector<std::string> kept;
    int threads;                    // renderThreads afterwards (starting from 0)
    const char* complaint;          // expected on stderr, "" for nothing
};

TEST(ThreadOptionTest, IsTakenOffTheCommandLine) {
    const ThreadOptionCase cases[] = {
        {"no option", {"/s"}, {"/s"}, 0, ""},
        {"before the mode", {"--threads", "3", "/s"}, {"/s"}, 3, ""},
        {"after the mode", {"/p", "1234", "--threads", "1"}, {"/p", "1234"}, 1, ""},
        {"the last one wins", {"--threads", "2", "--threads", "5"}, {}, 5, ""},
        {"largest", {"--threads", "64"}, {}, 64, ""},
        {"zero", {"--threads", "0", "/s"}, {"/s"}, 0, "ignoring --threads '0'"},
        {"too many", {"--threads", "65"}, {}, 0, "ignoring --threads '65'"},
        {"not a number", {"--threads", "4x", "/c"}, {"/c"}, 0, "ignoring --threads '4x'"},
        {"negative", {"--threads", "-2"}, {}, 0, "ignoring --threads '-2'"},
        {"empty", {"--threads", ""}, {}, 0, "ignoring --threads ''"},
        {"no value", {"/s", "--threads"}, {"/s"}, 0, "--threads needs a number"},
        {"a mode is not a value", {"--threads", "/s"}, {}, 0, "ignoring --threads '/s'"},
    };
    for (const ThreadOptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        renderThreads = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(testing::argumentsLeftBy(takeThreadOption, c.args), c.kept);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(renderThreads.load(), c.threads);
        if (*c.complaint == '\0')
            EXPECT_EQ(err, "");
        else
            EXPECT_NE(err.find(c.complaint), std::string::npos) << err;
    }
    renderThreads = 0;
}

}  // namespace
}  // namespace lumivortex
