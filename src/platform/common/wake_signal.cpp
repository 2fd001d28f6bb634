#include "platform/common/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace lumivortex::platform {
namespace {

std::atomic<int> signalFd{-1};

}  // namespace

bool openWakeSignal() {
    if (signalFd.load() >= 0) return true;
    signalFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return signalFd.load() >= 0;
}

int wakeSignalFd() { return signalFd.load(); }

void raiseWakeSignal() {
    const std::uint64_t one = 1;
    const int fd = signalFd.load();
    // A failed write means the counter is full: the signal is raised anyway.
    if (fd >= 0) [[maybe_unused]] const auto written = write(fd, &one, sizeof one);
}

bool takeWakeSignal() {
    std::uint64_t count = 0;
    const int fd = signalFd.load();
    return fd >= 0 && read(fd, &count, sizeof count) > 0;
}

}  // namespace lumivortex::platform
