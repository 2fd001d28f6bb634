// Command line -> Launch. The first argument decides the style: --help and
// --version; a "/" switch (compared without regard to case) follows the
// screen-saver convention of the original platform; anything else must be a
// list of the X11 hosts' switches, where XSCREENSAVER_WINDOW wins over
// -window-id, which wins over -root.
#include "host/command_line.h"

#include <cctype>
#include <limits>
#include <optional>

namespace lumivortex {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Decimal preview handle: an optional sign, then digits up to the first
// non-digit; no digits give 0. Empty when the value does not fit an int.
std::optional<std::int32_t> parseHandle(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return std::nullopt;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

Launch windowsStyle(int argc, const char* const* argv) {
    std::string_view mode = argv[1];
    if (equalsIgnoringCase(mode, "/s")) return {LaunchKind::Run};
    if (argc == 3 && equalsIgnoringCase(mode, "/p")) {
        std::optional<std::int32_t> handle = parseHandle(argv[2]);
        // Handles are 32-bit window ids; a negative number keeps its bit pattern.
        std::uintptr_t parent = handle ? static_cast<std::uint32_t>(*handle) : 0;
        if (parent == 0) return {LaunchKind::EndSilently};
        return {LaunchKind::Preview, parent};
    }
    return {LaunchKind::HelpBox};
}

// The host's window: a valid id, else BadWindowId naming the text.
Launch hostWindow(std::string_view id) {
    std::uintptr_t window = parseWindowId(id);
    if (window == 0) return {LaunchKind::BadWindowId, 0, id};
    return {LaunchKind::HostWindow, window};
}

Launch x11Style(int argc, const char* const* argv, std::string_view saverWindow) {
    bool root = false;
    std::optional<std::string_view> windowId;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-root" || arg == "--root") {
            root = true;
        } else if (arg == "-window-id" || arg == "--window-id") {
            if (i + 1 >= argc) return {LaunchKind::HelpBox};
            windowId = argv[++i];
        } else if (arg != "-fps") {  // the host's frame-rate display: not offered, ignored
            return {LaunchKind::HelpBox};
        }
    }
    if (!saverWindow.empty()) return hostWindow(saverWindow);
    if (windowId) return hostWindow(*windowId);
    if (root) return {LaunchKind::HostWindow, 0};
    return {LaunchKind::Run};
}

}  // namespace

std::uintptr_t parseWindowId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return 0;
    std::uintptr_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return 0;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > largestWindowId) return 0;
    }
    return value;
}

Launch readCommandLine(int argc, const char* const* argv, const char* saverWindow) {
    if (argc >= 2) {
        std::string_view first = argv[1];
        if (first == "--help") return {LaunchKind::Usage};
        if (first == "--version") return {LaunchKind::Version};
        if (first.starts_with('/')) return windowsStyle(argc, argv);
    }
    return x11Style(argc, argv, saverWindow ? saverWindow : "");
}

}  // namespace lumivortex
