// Windows program entry (lumivortex.scr): the settings stored for the user
// are applied first, then Windows' own command line, read wide and turned
// into UTF-8 arguments, gives the program's options (which win over the
// stored ones) and the switch. "/c" opens the settings dialogue, which
// shows the settings as they stand and stores them on OK; every other
// switch goes, as on Linux, to the host once the application has
// registered itself.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_main.h"
#include "host/program_options.h"
#include "host/windows_arguments.h"
#include "platform/monitor_views.h"
#include "platform/platform.h"
#include "platform/win32/win32.h"
#include "scene/scene_program.h"
#include "scene/thread_option.h"

namespace lumivortex {
namespace {

namespace win32 = platform::win32;

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i) args.push_back(win32::narrow(wide[i]));
    LocalFree(wide);
    return args;
}

// The arguments without the program's own "--threads N" and settings,
// which are taken up before the switch is read (they may come first).
std::vector<std::string> withoutProgramOptions(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int kept = takeThreadOption(static_cast<int>(args.size()), argv.data());
    kept = takeSettingOptions(kept, argv.data());
    return std::vector<std::string>(argv.begin(), argv.begin() + kept);
}

// Through the one parser: a missing value keeps the default, a bad one is
// reported on standard error and keeps it too.
void applyStoredSettings() {
    for (const SettingChoices& setting : settingChoices())
        if (const auto value = win32::readUserSetting(setting.name)) applySetting(setting.name, *value);
}

// The dialogue opens on the current settings (an unset one on its default,
// the list's first value); OK stores every list's choice.
int editSettings(std::uintptr_t owner) {
    std::vector<win32::SettingList> lists;
    for (const SettingChoices& setting : settingChoices()) {
        const auto current = std::find(setting.values.begin(), setting.values.end(), settingText(setting.name));
        const auto chosen = current == setting.values.end() ? 0 : current - setting.values.begin();
        lists.push_back({setting.name, setting.values, static_cast<std::size_t>(chosen)});
    }
    if (!win32::askSettings(owner, lists)) return 0;
    for (const win32::SettingList& list : lists) {
        if (!win32::writeUserSetting(list.name, list.values[list.chosen])) {
            platform::messageBox(platform::BoxOwner::None, "The settings could not be stored.", "Lumivortex settings",
                                 platform::BoxIcon::Error);
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace lumivortex

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace lumivortex;
    // Real pixels on scaled displays: the windows must cover whole monitors.
    SetProcessDPIAware();
    applyStoredSettings();
    WindowsArguments arguments = normaliseWindowsArguments(withoutProgramOptions(commandLineArguments()));
    if (arguments.settingsRequest) return editSettings(arguments.settingsOwner);
    platform::monitorMode = programOptions.monitors.value_or(platform::MonitorMode::Primary);
    std::vector<char*> argv;
    for (std::string& argument : arguments.args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    initialiseProgram();
    return hostMain(static_cast<int>(argv.size()) - 1, argv.data());
}
