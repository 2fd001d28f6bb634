// The program's settings that work alike on every platform, with one parser
// for every place they come from: the command line ("--fps 15"), the
// Windows settings kept per user, the page's address ("?fps=15"). Each
// setting is a name and one of a fixed list of values:
//   monitors    primary | mirror | span   what the monitors show (see
//                                         platform/monitor_views.h); unset:
//                                         the mode's own default
//   fps         30 | 15 | 10 | 6 | 5 | 3 | 2 | 1
//                                         frames drawn per second; the
//                                         animation still steps 30 times
//   resolution  auto | half | full        half resolution when the first
//                                         frames are slow, always, or never
//   on-battery  run | save | pause        on battery power: as plugged in;
//                                         10 fps at half resolution; nothing
//                                         drawn
// A bad value is one line on standard error and the setting keeps its
// value: a screen saver shows no box for its own settings.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/monitor_views.h"

namespace lumivortex {

enum class ResolutionChoice { Automatic, Half, Full };
enum class BatteryChoice { Run, Save, Pause };

struct ProgramOptions {
    std::optional<platform::MonitorMode> monitors;
    int framesPerSecond = 30;
    ResolutionChoice resolution = ResolutionChoice::Automatic;
    BatteryChoice onBattery = BatteryChoice::Run;
};

// Written at start-up, before any other thread exists; read afterwards.
extern ProgramOptions programOptions;

// A setting as the places that offer a choice show it: its name and its
// values, the default first.
struct SettingChoices {
    std::string_view name;
    std::span<const std::string_view> values;
};
std::span<const SettingChoices> settingChoices();

// Why `value` is not one of the named setting's values ("unknown setting",
// "expected 30, 15, ... or 1"); empty when it is one.
std::string settingProblem(std::string_view name, std::string_view value);

// Sets the named setting ("fps", not "--fps") from `value`. False, after one
// line on standard error, for an unknown name or value; the setting keeps
// its value.
bool applySetting(std::string_view name, std::string_view value);

// The setting's current value as its text ("15"; "" for monitors unset).
std::string settingText(std::string_view name);

// Removes every "--NAME VALUE" of a setting from argv, keeping the other
// arguments in order and argv[argc] null, and applies each. Returns the
// new argc. A trailing "--NAME" without a value is reported and dropped.
int takeSettingOptions(int argc, char** argv);

// Every setting back to its default (tests, the page's restart).
void resetProgramOptions();

}  // namespace lumivortex
