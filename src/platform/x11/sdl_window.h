// SDL's windows as X windows.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace lumivortex::platform::x11 {

// The X id of SDL's window; 0 when SDL draws it through another driver.
inline Window xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace lumivortex::platform::x11
