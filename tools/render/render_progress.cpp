/*
 * Formats and throttles the status line. frameDone asks progressDue whether to draw, and
 * progressLine builds the text from the frame counts and the elapsed steady-clock time. clearLine
 * and finish erase or end the line and reset lineShown_, so the next frameDone draws regardless of
 * the interval.
 */
#include "render_progress.h"

#include <unistd.h>

#include <cmath>

namespace lumivortex::render_tool {

std::string clockText(double seconds) {
    // Rounded up, so 0.2 s shows "0:01" and 3725 s shows "1:02:05".
    const long long whole = seconds > 0 ? static_cast<long long>(std::ceil(seconds)) : 0;
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string progressLine(int done, int total, double elapsedSeconds) {
    std::string line = "frame " + std::to_string(done) + " of " + std::to_string(total);
    if (elapsedSeconds <= 0 || done <= 0) return line;
    const double rate = done / elapsedSeconds;
    char figures[64];
    std::snprintf(figures, sizeof figures, ", %.1f frames/s, ", rate);
    // The time left extrapolates the average rate: 120 of 300 frames in 4 s is 30 frames/s, so the
    // 180 frames left show "0:06".
    return line + figures + clockText((total - done) / rate) + " left";
}

bool progressDue(int done, int total, double sinceShown) {
    return done >= total || sinceShown < 0 || sinceShown >= updateIntervalSeconds;
}

bool showsProgress(int fd) { return isatty(fd) == 1; }

ProgressMeter::ProgressMeter(int total, std::FILE* out)
    : total_(total), out_(out), start_(Clock::now()), lastShown_(start_) {}

double ProgressMeter::secondsSince(Clock::time_point then) const {
    return std::chrono::duration<double>(Clock::now() - then).count();
}

void ProgressMeter::frameDone(int done) {
    if (!out_) return;
    // Passing -1 when no line is shown makes progressDue draw at once, which is also what happens
    // after clearLine.
    const double sinceShown = lineShown_ ? secondsSince(lastShown_) : -1;
    if (!progressDue(done, total_, sinceShown)) return;
    std::fprintf(out_, "\r%s\033[K", progressLine(done, total_, secondsSince(start_)).c_str());
    std::fflush(out_);
    lastShown_ = Clock::now();
    lineShown_ = true;
}

void ProgressMeter::clearLine() {
    if (!out_ || !lineShown_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    lineShown_ = false;
}

void ProgressMeter::finish() {
    if (!out_ || !lineShown_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    lineShown_ = false;
}

}  // namespace lumivortex::render_tool
