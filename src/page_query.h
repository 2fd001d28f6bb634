// The page's address query: none for the animation, or
// "?seed=S&frames=N&size=WxH" for frames 1..N drawn offscreen, as
// lumivortex-render draws them (same limits and defaults). Either may carry
// the program's settings, "fps=15&resolution=half&on-battery=save", which
// the program's own parser takes (a bad value is its one line and the
// default); every other name refuses the address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumivortex::page {

struct PageQuery {
    bool offscreen = false;  // any of the three given
    int frames = 0;          // 1..1000000, required offscreen
    std::uint32_t seed = 1;
    int width = 1920;        // 16..7680
    int height = 1080;       // 16..4320
    // Settings as given, name and value, in order.
    std::vector<std::pair<std::string, std::string>> settings;
};

// `search` is location.search ("" or "?..."). Nothing, with `error` saying
// why, for an unknown or repeated name, a bad value or a missing frames.
std::optional<PageQuery> parsePageQuery(std::string_view search, std::string& error);

}  // namespace lumivortex::page
