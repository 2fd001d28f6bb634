/*
 * Reads option values strictly. parseWholeNumber accepts text only when std::from_chars consumes
 * all of it without overflow, and parseRange and parseSize build on that with bounds checks.
 */
#include "option_values.h"

#include <charconv>

namespace lumivortex::render_tool {

namespace {

template <typename T>
bool parseWholeNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading '+' or space, so "+5" fails at once; "12abc" leaves ptr short of
    // end.
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

bool parseWhole(std::string_view text, int& value) { return parseWholeNumber(text, value); }
bool parseWhole(std::string_view text, std::uint32_t& value) { return parseWholeNumber(text, value); }

bool parseRange(std::string_view text, int low, int high, int& value) {
    return parseWhole(text, value) && value >= low && value <= high;
}

bool parseSize(std::string_view text, int& width, int& height) {
    // The first 'x' splits, so "64x48x2" hands "48x2" to the height, which is rejected.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return parseRange(text.substr(0, x), minSide, maxWidth, width) &&
           parseRange(text.substr(x + 1), minSide, maxHeight, height);
}

}  // namespace lumivortex::render_tool
