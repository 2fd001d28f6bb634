// The values the offscreen renderer takes, read whole: "12abc", "", "-3"
// and values out of range are errors, never silently clamped. Shared by
// lumivortex-render's options and the browser page's address query, so
// both accept exactly the same frames.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumivortex::render_tool {

inline constexpr int maxFrames = 1000000;
inline constexpr int minSide = 16;
inline constexpr int maxWidth = 7680;
inline constexpr int maxHeight = 4320;

// The whole text is one number that fits.
bool parseWhole(std::string_view text, int& value);
bool parseWhole(std::string_view text, std::uint32_t& value);
// ... and lies in [low, high].
bool parseRange(std::string_view text, int low, int high, int& value);
// "WxH", each side in [minSide, maxWidth] and [minSide, maxHeight].
bool parseSize(std::string_view text, int& width, int& height);

}  // namespace lumivortex::render_tool
