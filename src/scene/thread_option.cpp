// Arguments are compacted in place: a read index walks argv, a write index
// keeps what the host should see.
#include "scene/thread_option.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "render/band_workers.h"

namespace lumivortex {

namespace {

constexpr std::string_view threadOption = "--threads";

// N as a whole number in 1..maxRenderThreads, or 0.
int parseThreadCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > maxRenderThreads) return 0;
    return value;
}

}  // namespace

int takeThreadOption(int argc, char** argv) {
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        if (threadOption != argv[i]) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lumivortex: --threads needs a number of threads; using the default\n");
            break;
        }
        const char* value = argv[++i];
        if (const int threads = parseThreadCount(value); threads != 0) {
            renderThreads = threads;
        } else {
            std::fprintf(stderr, "lumivortex: ignoring --threads '%s' (expected 1..%d)\n", value, maxRenderThreads);
        }
    }
    if (argc > 0) argv[kept] = nullptr;
    return kept;
}

}  // namespace lumivortex
