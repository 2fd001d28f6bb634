// Windows' own screen-saver command line, turned into the arguments
// parseScreenSaverArgs reads, or a settings request. Windows starts a
// screen saver with "/s", "/p HWND" or "/c:HWND" (the settings request from
// the window HWND, which is to own our settings dialogue), in either case
// and with "-" as well as "/". Only the Windows entry applies these rules;
// the Linux command line is read as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumivortex {

struct WindowsArguments {
    std::vector<std::string> args;   // argument 0 is the program
    bool settingsRequest = false;      // "/c" or "/c:HWND": show the settings dialogue
    std::uintptr_t settingsOwner = 0;  // "/c:HWND": the window that asked; 0 for none
};

// The switch (argument 1) becomes "/" and its letters in lower case;
// "/c:HWND" becomes "/c" with HWND (decimal, 32-bit, as Windows writes
// handles) as the settings owner; either is a settings request. Everything
// else is left as it is.
WindowsArguments normaliseWindowsArguments(std::vector<std::string> args);

}  // namespace lumivortex
