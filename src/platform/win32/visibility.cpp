// Nobody watching, nothing drawn. The window thread reads what Windows
// tells about each window showing the frame (minimised, covered, the
// display's power state from GUID_CONSOLE_DISPLAY_STATE notifications)
// whenever a present arrives, and refuses the present when nobody can see
// any of them (frame_views.cpp). The presenting
// thread then waits here, drawing nothing, and offers its frame again a
// quarter of a second later, or at once when the display comes back on or
// the window goes (a close must end the run without that delay). The time
// spent waiting is reported through takePresentWaitTicks, so the frame-rate
// meter does not take it for slow drawing.
#include <atomic>

#include "platform/win32/backend_state.h"
#include "platform/win32/visibility.h"

namespace lumivortex::platform::win32 {
namespace {

// GUID_CONSOLE_DISPLAY_STATE, spelt out: the SDK's copy lives in a library
// that the rest of the backend has no need for.
constexpr GUID consoleDisplayState{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// At most four looks a second at a window nobody sees.
constexpr DWORD lookAgainMs = 250;

std::atomic<DisplayPower> displayPower{DisplayPower::On};
HPOWERNOTIFY powerNotification = nullptr;
std::atomic<std::uint64_t> presentWait{0};

// Auto-reset: one wake-up releases one wait, and a wake-up that comes while
// nobody waits only shortens the next wait.
HANDLE lookAgainEvent() {
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

bool clientAreaCovered(HWND window) {
    HDC context = GetDC(window);
    if (!context) return false;
    RECT box{};
    const int region = GetClipBox(context, &box);
    ReleaseDC(window, context);
    return region == NULLREGION;
}

}  // namespace

void watchDisplayPower(HWND window) {
    displayPower = DisplayPower::On;
    powerNotification = RegisterPowerSettingNotification(window, &consoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void stopWatchingDisplayPower() {
    if (powerNotification) UnregisterPowerSettingNotification(powerNotification);
    powerNotification = nullptr;
    wakePresenter();  // a present waiting for a window that is going
}

void noteDisplayPower(WPARAM event, LPARAM data) {
    if (event != PBT_POWERSETTINGCHANGE || !data) return;
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(data);
    if (!IsEqualGUID(setting->PowerSetting, consoleDisplayState) || setting->DataLength < sizeof(DWORD)) return;
    DWORD value = 0;
    CopyMemory(&value, setting->Data, sizeof value);
    displayPower = displayPowerFromSetting(value);
    if (displayPower.load() != DisplayPower::Off) wakePresenter();
}

bool windowCanBeSeen(HWND window) {
    WindowView view;
    view.shown = IsWindowVisible(window) != FALSE;
    view.minimised = IsIconic(window) != FALSE;
    view.covered = view.shown && !view.minimised && clientAreaCovered(window);
    view.display = displayPower.load();
    return canBeSeen(view);
}

void wakePresenter() { SetEvent(lookAgainEvent()); }

void waitToBeSeenAgain() {
    const std::uint64_t start = clockTicks();
    WaitForSingleObject(lookAgainEvent(), lookAgainMs);
    presentWait += clockTicks() - start;
}

}  // namespace lumivortex::platform::win32

namespace lumivortex::platform {

std::uint64_t takePresentWaitTicks() { return win32::presentWait.exchange(0); }

}  // namespace lumivortex::platform
