// One table row per setting: its name, its value texts and how a value's
// position in that list becomes the setting. Parsing is a lookup in the
// row; writing the text back is the reverse lookup.
#include "host/program_options.h"

#include <array>
#include <cstdio>
#include <string>

namespace lumivortex {

// Set by applySetting; resetProgramOptions value-initialises it again.
ProgramOptions programOptions;

namespace {

using platform::MonitorMode;

// store casts a value's position straight to the enum, so each list's order is the order of its
// enumerators.
constexpr std::array<std::string_view, 3> monitorValues{"primary", "mirror", "span"};
constexpr std::array<std::string_view, 8> fpsValues{"30", "15", "10", "6", "5", "3", "2", "1"};
// Parallel to fpsValues: the text at index i means the rate at the same index, e.g. "6" at index 3
// gives 6.
constexpr std::array<int, 8> fpsRates{30, 15, 10, 6, 5, 3, 2, 1};
constexpr std::array<std::string_view, 3> resolutionValues{"auto", "half", "full"};
constexpr std::array<std::string_view, 3> batteryValues{"run", "save", "pause"};

// The name is matched after the leading "--" is stripped in takeSettingOptions.
constexpr std::array<SettingChoices, 4> settings{{
    {"monitors", monitorValues},
    {"fps", fpsValues},
    {"resolution", resolutionValues},
    {"on-battery", batteryValues},
}};

// The value's position in the setting's list; -1 when it is none of them.
int valueIndex(const SettingChoices& setting, std::string_view value) {
    // Exact, case-sensitive comparison, so "Half" is rejected.
    for (std::size_t i = 0; i < setting.values.size(); ++i)
        if (setting.values[i] == value) return static_cast<int>(i);
    return -1;
}

const SettingChoices* findSetting(std::string_view name) {
    for (const SettingChoices& setting : settings)
        if (setting.name == name) return &setting;
    return nullptr;
}

// Dispatches on the name, and any name not tested earlier falls through to onBattery, so a new
// table row also needs its own branch here. index must come from valueIndex and be non-negative.
void store(std::string_view name, int index) {
    if (name == "monitors") {
        programOptions.monitors = static_cast<MonitorMode>(index);
    } else if (name == "fps") {
        programOptions.framesPerSecond = fpsRates[static_cast<std::size_t>(index)];
    } else if (name == "resolution") {
        programOptions.resolution = static_cast<ResolutionChoice>(index);
    } else {
        programOptions.onBattery = static_cast<BatteryChoice>(index);
    }
}

// The index store() was given for the setting's current value.
int currentIndex(std::string_view name) {
    // monitors is optional. While unset this gives -1, and settingText then returns an empty
    // string.
    if (name == "monitors") return programOptions.monitors ? static_cast<int>(*programOptions.monitors) : -1;
    // A rate missing from the table reports index 0, so settingText shows "30".
    if (name == "fps") {
        for (std::size_t i = 0; i < fpsRates.size(); ++i)
            if (fpsRates[i] == programOptions.framesPerSecond) return static_cast<int>(i);
        return 0;
    }
    if (name == "resolution") return static_cast<int>(programOptions.resolution);
    return static_cast<int>(programOptions.onBattery);
}

// Comma-separated with "or" before the last, e.g. {"run", "save", "pause"} becomes "run, save or
// pause".
std::string joined(std::span<const std::string_view> values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += values[i];
    }
    return text;
}

}  // namespace

std::span<const SettingChoices> settingChoices() { return settings; }

// Empty when the value is accepted, otherwise the reason shown in the warning.
std::string settingProblem(std::string_view name, std::string_view value) {
    const SettingChoices* setting = findSetting(name);
    if (setting == nullptr) return "unknown setting";
    return valueIndex(*setting, value) < 0 ? "expected " + joined(setting->values) : std::string{};
}

bool applySetting(std::string_view name, std::string_view value) {
    // A rejected value is only reported, and the setting keeps what it had.
    if (const std::string problem = settingProblem(name, value); !problem.empty()) {
        std::fprintf(stderr, "lumivortex: ignoring --%.*s '%.*s' (%s)\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(value.size()), value.data(), problem.c_str());
        return false;
    }
    // Cannot be null here, since settingProblem has already found the name.
    const SettingChoices& setting = *findSetting(name);
    store(setting.name, valueIndex(setting, value));
    return true;
}

std::string settingText(std::string_view name) {
    const SettingChoices* setting = findSetting(name);
    if (setting == nullptr) return {};
    const int index = currentIndex(setting->name);
    return index < 0 ? std::string{} : std::string{setting->values[static_cast<std::size_t>(index)]};
}

// Compacts argv in place, dropping each recognised setting and its value. For example, {prog,
// "/s", "--fps", "15"} leaves {prog, "/s", null} and returns 2. Arguments such as "--threads" are
// not table rows and stay for the next reader.
int takeSettingOptions(int argc, char** argv) {
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool isSetting = argument.starts_with("--") && findSetting(argument.substr(2)) != nullptr;
        if (!isSetting) {
            argv[kept++] = argv[i];
            continue;
        }
        // A setting given as the last argument has no value; it is dropped and the loop ends.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lumivortex: %s needs a value; using the default\n", argv[i]);
            break;
        }
        applySetting(argument.substr(2), argv[++i]);
    }
    // Keeps the array null-terminated like main's argv; kept never exceeds argc.
    if (argc > 0) argv[kept] = nullptr;
    return kept;
}

void resetProgramOptions() { programOptions = ProgramOptions{}; }

}  // namespace lumivortex
