// The progress line of lumivortex-render: its text, when it is redrawn, and
// the terminal decision. The end-to-end check under a pseudo-terminal is
// tools/render/expect_progress.sh.
#include "render_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace lumivortex::render_tool {
namespace {

struct LineCase {
    int done;
    int total;
    double elapsed;
    const char* line;
};

TEST(RenderProgress, LineGivesFramesRateAndTimeLeft) {
    const LineCase cases[] = {
        {0, 300, 0.0, "frame 0 of 300"},                       // nothing done yet: no rate
        {1, 300, 0.0, "frame 1 of 300"},                       // no time passed: no rate
        {120, 300, 4.0, "frame 120 of 300, 30.0 frames/s, 0:06 left"},
        {1, 3, 3.0, "frame 1 of 3, 0.3 frames/s, 0:06 left"},  // slow frames
        {299, 300, 10.0, "frame 299 of 300, 29.9 frames/s, 0:01 left"},  // 0.03 s rounds up
        {300, 300, 10.0, "frame 300 of 300, 30.0 frames/s, 0:00 left"},
        {10, 1000000, 1.0, "frame 10 of 1000000, 10.0 frames/s, 27:46:39 left"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(progressLine(c.done, c.total, c.elapsed), c.line) << c.done << " of " << c.total;
    }
}

TEST(RenderProgress, ClockTextRoundsUpAndAddsHours) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0:00"},  {-2.0, "0:00"},    {0.01, "0:01"},    {59.0, "0:59"},
        {59.5, "1:00"}, {754.0, "12:34"},  {3599.2, "1:00:00"}, {3723.0, "1:02:03"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(RenderProgress, RedrawnAtMostEveryIntervalButAlwaysFirstAndLast) {
    struct DueCase {
        int done;
        double sinceShown;
        bool due;
    };
    const DueCase cases[] = {
        {1, -1.0, true},                              // first line
        {2, 0.0, false},                              // just shown
        {2, updateIntervalSeconds * 0.99, false},
        {2, updateIntervalSeconds, true},
        {10, 0.0, true},                              // last frame of ten
        {11, 0.0, true},                              // past the end still closes the line
    };
    for (const DueCase& c : cases) EXPECT_EQ(progressDue(c.done, 10, c.sinceShown), c.due) << c.done;
}

// Terminals and memory streams as POSIX systems offer them.
#ifndef _WIN32
TEST(RenderProgress, ShownOnATerminalOnly) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_FALSE(showsProgress(pipeEnds[1]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    const int devNull = open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    EXPECT_FALSE(showsProgress(devNull));
    close(devNull);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    EXPECT_TRUE(showsProgress(terminal));
    close(terminal);
    close(master);

    EXPECT_FALSE(showsProgress(-1));  // closed or invalid descriptor
}

// Captures what a meter writes, through a memory stream.
class MeterOutput {
public:
    MeterOutput() : stream_(open_memstream(&buffer_, &size_)) {}
    ~MeterOutput() {
        std::fclose(stream_);
        std::free(buffer_);
    }
    std::FILE* stream() { return stream_; }
    std::string text() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

TEST(RenderProgress, MeterRewritesOneLineAndEndsIt) {
    MeterOutput out;
    ProgressMeter meter(3, out.stream());
    meter.finish();
    EXPECT_EQ(out.text(), "") << "no line shown, nothing to end";

    meter.frameDone(1);
    meter.clearLine();   // a checksum line is about to be written
    meter.frameDone(2);  // shown again at once, however short the interval
    meter.frameDone(3);  // the last frame is always shown
    meter.finish();
    meter.finish();
    const auto line = [](const char* frame, const char* left) {
        return "\rframe " + std::string(frame) + R"( of 3, [0-9.]+ frames/s, )" + left + R"( left\x1b\[K)";
    };
    const std::regex expected(line("1", "[0-9:]+") + "\r\x1b\\[K" +  // frame 1, then erased
                              line("2", "[0-9:]+") + line("3", "0:00") + "\n");
    const std::string text = out.text();
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}
#endif

}  // namespace
}  // namespace lumivortex::render_tool
