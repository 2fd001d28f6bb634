// Windows program entry (lumivortex.scr): Windows' own command line, read
// wide and turned into UTF-8 arguments in the form the host parses; then,
// as on Linux, the application registers itself and the host runs.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "host/host_main.h"
#include "host/windows_arguments.h"
#include "platform/win32/win32.h"
#include "scene/scene_program.h"
#include "scene/thread_option.h"

namespace {

std::string toUtf8(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i) args.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return args;
}

// The arguments without the program's own "--threads N", which is taken up
// before the switch is read (it may come first).
std::vector<std::string> withoutThreadOption(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int kept = lumivortex::takeThreadOption(static_cast<int>(args.size()), argv.data());
    return std::vector<std::string>(argv.begin(), argv.begin() + kept);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Real pixels on scaled displays: the window must cover the whole screen.
    SetProcessDPIAware();
    lumivortex::WindowsArguments arguments =
        lumivortex::normaliseWindowsArguments(withoutThreadOption(commandLineArguments()));
    lumivortex::platform::win32::setHelpBoxOwner(arguments.settingsOwner);
    std::vector<char*> argv;
    for (std::string& argument : arguments.args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    lumivortex::initialiseProgram();
    return lumivortex::hostMain(static_cast<int>(argv.size()) - 1, argv.data());
}
