// Time from the performance counter, in ticks of 10 microseconds; the
// millisecond tick count and Sleep.
#include "platform/win32/backend_state.h"

namespace lumivortex::platform {

std::uint64_t clockTicks() {
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<std::uint64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const auto count = static_cast<std::uint64_t>(now.QuadPart);
    // Whole seconds and the remainder apart, so the product cannot overflow.
    return count / frequency * 100000 + count % frequency * 100000 / frequency;
}

std::uint32_t tickCountMs() { return GetTickCount(); }

void sleepMs(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace lumivortex::platform
