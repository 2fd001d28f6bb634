// One atomic word: a pending bit and two 31-bit sizes, so a request is
// always read whole.
#include "host/frame_size_request.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace lumivortex {

namespace {

constexpr std::uint64_t pendingBit = std::uint64_t{1} << 63;
constexpr std::uint64_t sizeMask = 0x7fffffff;
std::atomic<std::uint64_t> pendingSize{0};

}  // namespace

void requestFrameSize(int width, int height) {
    const auto w = static_cast<std::uint64_t>(std::max(width, 0)) & sizeMask;
    const auto h = static_cast<std::uint64_t>(std::max(height, 0)) & sizeMask;
    pendingSize.store(pendingBit | (w << 31) | h);
}

bool takeFrameSizeRequest(int& width, int& height) {
    const std::uint64_t request = pendingSize.exchange(0);
    if ((request & pendingBit) == 0) return false;
    width = static_cast<int>((request >> 31) & sizeMask);
    height = static_cast<int>(request & sizeMask);
    return true;
}

void clearFrameSizeRequest() { pendingSize.store(0); }

}  // namespace lumivortex
