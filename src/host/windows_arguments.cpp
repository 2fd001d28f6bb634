// normaliseWindowsArguments: rewrite the switch in place, split off the
// settings owner of "/c:HWND", tell a settings request.
#include "host/windows_arguments.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace lumivortex {

namespace {

// A 32-bit decimal handle, negative ones keeping their bit pattern; 0 when
// the text is not exactly such a number.
std::uintptr_t parseOwner(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || text.empty()) return 0;
    if (value < INT32_MIN || value > UINT32_MAX) return 0;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

WindowsArguments normaliseWindowsArguments(std::vector<std::string> args) {
    WindowsArguments result;
    if (args.size() >= 2 && args[1].size() >= 2 && (args[1][0] == '/' || args[1][0] == '-')) {
        std::string& option = args[1];
        option[0] = '/';
        for (char& c : option) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (option.starts_with("/c:")) {
            result.settingsOwner = parseOwner(std::string_view(option).substr(3));
            option.resize(2);
        }
        result.settingsRequest = option == "/c";
    }
    result.args = std::move(args);
    return result;
}

}  // namespace lumivortex
