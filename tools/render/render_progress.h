// Progress of a render on a terminal. After each frame the session calls
// ProgressMeter::frameDone; the meter rewrites one status line in place on
// standard error ("\r", the line, erase to its end), at most every
// updateIntervalSeconds and always at the last frame, and ends it with a
// newline. It stays silent unless standard error is a terminal, so pipes,
// logs and the tests that read standard error see nothing of it.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace lumivortex::render_tool {

inline constexpr double updateIntervalSeconds = 0.25;

// "frame 120 of 300, 45.2 frames/s, 0:04 left"; only "frame 1 of 300"
// while no time has passed yet, so no rate can be given.
std::string progressLine(int done, int total, double elapsedSeconds);

// "0:07", "12:05", "1:02:03": seconds rounded up, so "0:00" only when done.
std::string clockText(double seconds);

// Whether the line for frame `done` is due, `sinceShown` seconds after the
// last line shown (negative: none shown yet).
bool progressDue(int done, int total, double sinceShown);

// Whether progress goes to the file descriptor: only to a terminal.
bool showsProgress(int fd);

class ProgressMeter {
public:
    // `out` null: the meter shows nothing.
    ProgressMeter(int total, std::FILE* out);
    void frameDone(int done);
    // Erases the status line so another line can be written to the terminal;
    // the next frame shows it again.
    void clearLine();
    // Ends the status line with a newline, if one is shown.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    double secondsSince(Clock::time_point then) const;

    int total_;
    std::FILE* out_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    bool lineShown_ = false;
};

}  // namespace lumivortex::render_tool
