// Each value is checked whole, as the render tool checks its options
// (option_values.h): a bad address gets a message, not a guess.
#include "page_query.h"

#include <algorithm>

#include "host/program_options.h"
#include "option_values.h"

namespace lumivortex::page {

namespace {

using render_tool::maxFrames;
using render_tool::parseRange;
using render_tool::parseSize;
using render_tool::parseWhole;

// The settings the page offers: the program's, but for the monitors (a
// page has one canvas).
bool isPageSetting(std::string_view name) {
    const auto settings = settingChoices();
    return name != "monitors" && std::any_of(settings.begin(), settings.end(),
                                             [name](const SettingChoices& setting) { return setting.name == name; });
}

// Reads one "name=value" into the query; false with `error` set otherwise.
bool takeParameter(std::string_view parameter, PageQuery& query, unsigned& seen, std::string& error) {
    const std::size_t equals = parameter.find('=');
    const std::string_view name = parameter.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? "" : parameter.substr(equals + 1);
    if (isPageSetting(name)) {
        query.settings.emplace_back(name, value);
        return true;
    }
    constexpr std::string_view names[] = {"frames", "seed", "size"};
    unsigned bit = 0;
    while (bit < std::size(names) && names[bit] != name) ++bit;
    if (bit == std::size(names)) {
        error = "unknown parameter '" + std::string(name) + "'";
        return false;
    }
    if ((seen & (1u << bit)) != 0) {
        error = "'" + std::string(name) + "' given twice";
        return false;
    }
    seen |= 1u << bit;
    const bool ok = name == "frames" ? parseRange(value, 1, maxFrames, query.frames)
                    : name == "seed" ? parseWhole(value, query.seed)
                                     : parseSize(value, query.width, query.height);
    if (!ok) error = "bad value for " + std::string(name) + ": '" + std::string(value) + "'";
    return ok;
}

}  // namespace

std::optional<PageQuery> parsePageQuery(std::string_view search, std::string& error) {
    if (search.starts_with('?')) search.remove_prefix(1);
    PageQuery query;
    unsigned seen = 0;
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        const std::string_view parameter = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        if (!parameter.empty() && !takeParameter(parameter, query, seen, error)) return std::nullopt;
    }
    query.offscreen = seen != 0;  // settings alone leave the animation
    if (query.offscreen && query.frames == 0) {
        error = "frames=N is required";
        return std::nullopt;
    }
    return query;
}

}  // namespace lumivortex::page
