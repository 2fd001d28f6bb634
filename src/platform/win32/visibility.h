// Whether anybody can see the host window: the facts the window thread
// reads from Windows (visible and not minimised, the part of it left
// uncovered, the console display's power state) go in, one answer comes out:
// present the frame, or refuse it and let the worker wait. Kept free of
// Windows calls so the table of cases can be checked without a window.
#pragma once

namespace lumivortex::platform::win32 {

// The console display's state as GUID_CONSOLE_DISPLAY_STATE reports it.
enum class DisplayPower { Off, On, Dimmed };

// The power setting's data: 0 off, 1 on, 2 dimmed. An unknown value counts
// as on: a frame too many costs less than an animation that never comes back.
constexpr DisplayPower displayPowerFromSetting(unsigned long data) {
    return data == 0 ? DisplayPower::Off : data == 2 ? DisplayPower::Dimmed : DisplayPower::On;
}

struct WindowView {
    bool shown = true;         // IsWindowVisible
    bool minimised = false;    // IsIconic
    bool covered = false;      // nothing of the client area can be drawn (empty clip box)
    DisplayPower display = DisplayPower::On;
};

// A dimmed display still shows the picture.
constexpr bool canBeSeen(const WindowView& view) {
    return view.shown && !view.minimised && !view.covered && view.display != DisplayPower::Off;
}

}  // namespace lumivortex::platform::win32
