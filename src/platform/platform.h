// The platform layer: the few window-system, timing and dialogue services the
// host needs, shaped after the message model the host was designed around.
//
// The host registers one window procedure; the backend turns its own events
// (Wayland, SDL, Xlib, Win32, or a test script in the headless backend) into
// `Message`s and dispatches them to that procedure on the window thread.
// The executable links one implementation of this header:
//   lumi_platform_linux     Wayland (native) or X11 (SDL2 windows, Xlib for
//                           windows of other programs), chosen at start-up
//                           (linux/backend_choice.cpp)
//   lumi_platform_win32     Win32
//   lumi_platform_web       the browser page, one thread driven by the
//                           page's display callbacks (what the page needs)
//   lumi_platform_headless  no window: frames captured, boxes recorded,
//                           a clock that tests drive (see headless.h)
//
// Threads: everything here runs on the window (main) thread, except where a
// function says "any thread". The worker reaches the window only through
// sendMessage and presentPixels, both of which block until the window thread
// has handled them, so the frame's pixels are only ever used by one side at
// a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace lumivortex::platform {

// Message kinds the host's window procedure handles (the rest never arrive).
enum class MessageType {
    Destroy,           // window destroyed; the procedure posts the quit message
    Paint,             // window contents must be repainted
    Close,             // close request (user, window manager or the worker)
    EraseBackground,   // answered 1: the frame buffer covers the window
    GetMinMaxInfo,     // procedure fills maxTrackWidth / maxTrackHeight
    KeyDown,           // wParam = virtual-key code (Esc 27, Enter 13, F1 112, A 65 ...)
    KeyUp,             // wParam = virtual-key code
    Timer,             // wParam = timer identifier
    MouseMove,         // lParam = x | (y << 16), client coordinates, unsigned 16 bit each
    LeftButtonDown,
    LeftButtonUp,
    RightButtonDown,
    RightButtonUp,
    MiddleButtonDown,
    MiddleButtonUp,
    MouseWheel,        // wParam = (signed wheel distance << 16) | key-state flags
    Size,              // the window's new client size in pixels, lParam =
                       // width | (height << 16): the HostWindow style, and a
                       // popup whose monitor changed size or scale
};

struct Message {
    MessageType type;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    int maxTrackWidth = 0;   // GetMinMaxInfo: written by the procedure
    int maxTrackHeight = 0;
};

// A Size message's lParam: width | (height << 16), 16 bits each.
inline std::uint32_t packSize(int width, int height) {
    const auto w = static_cast<std::uint32_t>(std::clamp(width, 0, 0xFFFF));
    const auto h = static_cast<std::uint32_t>(std::clamp(height, 0, 0xFFFF));
    return w | (h << 16);
}

using WindowProc = long (*)(Message& message);

// Popup: full screen on the primary monitor; the backend also covers every
//   other monitor with a black window without a cursor, whose keys and close
//   request reach the procedure like the host window's own.
// HostWindow: no window of our own; frames are drawn into the foreign window
//   `parent` (0: the root window). Its input and cursor are left alone; only
//   Paint, Timer, Size and, when it disappears, Close reach the procedure.
enum class WindowStyle { Popup, Overlapped, PreviewChild, HostWindow };
enum class BoxIcon { None, Error };
enum class BoxOwner { None, HostWindow };

// What the display is opened for: windows of the program's own, or a window
// that another program owns and names by its X window id (a screen-saver
// host's window or preview window), which only X11 can reach.
enum class DisplayUse { OwnWindows, ForeignWindow };

// Opens the connection to the display. Returns false, after saying why on
// standard error, when no display is available.
bool initialise(DisplayUse use);

// Size in pixels of the monitor the popup will cover (the primary one, or
// the one chosen on the command line).
int screenWidth();
int screenHeight();

// Creates the host window. `iconResource` names an icon resource of the
// program (the window icon); empty for none. For WindowStyle::PreviewChild
// `parent` is the host's window id and the window fills it (width and height
// are its client size); for WindowStyle::HostWindow `parent` is the window
// drawn into (width and height its client size); otherwise `parent` is 0.
// Returns false on failure.
bool createWindow(const std::string& title, int x, int y, int width, int height,
                  WindowStyle style, const std::string& iconResource, std::uintptr_t parent,
                  WindowProc proc);

// Client size of a foreign window (the preview parent, a host's window; 0:
// the root window). False when it does not exist or any window-system error
// occurs.
bool clientSize(std::uintptr_t window, int& width, int& height);

// Shows the window (and, for the popup style, puts it in front).
void showWindow();

// ShowCursor: 0 hides the cursor over the host window, nonzero shows it.
void showCursor(int show);

// Runs the message loop until postQuitMessage; returns the quit code.
int runMessageLoop();
void postQuitMessage(int code);

// Default processing: Close destroys the window (dispatching Destroy),
// everything else is ignored. Returns the message's result.
long defaultWindowProc(Message& message);

// Any thread. Dispatches the message to the window procedure on the window
// thread and waits until it has been handled (a synchronous send). Returns
// at once, with 0, when the window no longer exists; a caller still waiting
// when the window is destroyed is released at once with 0.
long sendMessage(const Message& message);

using PartJob = void (*)(int part);

// A frame whose rows are drawn while they are presented, so that each part
// is copied to the window while its rows are still in the cache. Part k is
// picture rows top + k * partRows .. top + (k + 1) * partRows - 1 (the
// last part may end early, with the rectangle); drawPart(k) finishes its
// rows in the frame buffer.
struct RowPreparation {
    int top = 0;
    int partRows = 1;
    int partCount = 0;
    PartJob drawPart = nullptr;
    // Set by presentPixels once every part was drawn. It stays false when
    // nothing was presented (no window or window image, nothing of the
    // rectangle inside it): then no part was drawn and the caller draws them.
    bool drawn = false;
};

// Any thread. Copies the rectangle (x, y, width, height) of a bottom-up
// 32-bit frame buffer (memory row 0 = bottom row of the picture, `stride`
// pixels per row, `bufferHeight` rows) into the same place of the window,
// the right way up, and returns once the copy is done; the window shows it
// shortly after. Does nothing when no window exists; a caller still waiting
// when the window is destroyed is released at once.
// With a preparation, every part is drawn exactly once, each right before
// its rows are copied, on the threads that copy (the window thread, or the
// present runner's threads), while the caller waits; parts outside the
// window are drawn too, so the whole frame buffer is finished.
void presentPixels(const std::uint32_t* pixels, int stride, int bufferHeight,
                   int x, int y, int width, int height, RowPreparation* preparation = nullptr);

// Any thread (the worker, before it draws a frame). An image that the
// window shows as it is, for drawing the next frame straight into: width x
// height pixels, rows without gaps, TOP-DOWN (memory row 0 is the top row
// of the picture, as window systems keep their images). It is the caller's
// alone until it is handed to presentPixels as `pixels` (with `stride`
// width and `bufferHeight` height), which shows it without a copy (and
// reads it top-down). Null where the window system shows copies only, or
// has no image of that size free: the frame is then drawn into the frame
// buffer and copied as before. An image lent and never presented stays
// mapped.
std::uint32_t* lendFrameImage(int width, int height);

// Any thread. Ticks (see clockTicks) that presents have waited, since the
// last call, for the window system to take a frame (a compositor asks for
// none while the window is hidden): time in which the program did no work,
// which a measurement of its drawing speed leaves out.
std::uint64_t takePresentWaitTicks();

// Any thread, a signal handler included: ends the process at once with
// `exitCode`, running nothing more of the program (no destructors, no exit
// handlers), whatever its other threads are doing, a heap lock held
// included.
[[noreturn]] void endProcessNow(int exitCode);

// Any thread. Lets presentPixels copy its rows on several threads: from the
// next present on, the window thread splits the rows into parts of
// consecutive rows and calls runner(partCount, job), which must call
// job(part) exactly once for each part 0..partCount - 1 (on any threads, in
// any order, at the same time) and return when all are done. The runner is
// called on the window thread while the presenting thread waits in
// presentPixels, and must stay callable until it is replaced. nullptr (the
// default): the window thread copies the rows alone, in one pass.
using PartRunner = void (*)(int partCount, PartJob job);
void setPresentRunner(PartRunner runner);

// Window thread. Repaints the window from the last presented frame.
void repaintWindow();

// Preview painting (window thread, inside Paint of a preview window).
void fillBlack(int left, int top, int right, int bottom);
void drawIcon(const std::string& iconResource, int x, int y);

// Any thread. Window timers: after `periodMs` and then every `periodMs`, a
// Timer message with `id` reaches the window procedure, until killTimer.
void setTimer(unsigned id, unsigned periodMs);
void killTimer(unsigned id);

// Any thread. A modal message box; returns when the user dismissed it. The
// text is also written to standard error, so it is not lost without a display.
// Works before initialise() (the help box is shown before the display opens).
void messageBox(BoxOwner owner, const std::string& text, const std::string& caption, BoxIcon icon);

// Any thread. Time: a monotonic clock in 10-microsecond ticks, the
// millisecond tick count used to seed the random source, and a sleep.
std::uint64_t clockTicks();
std::uint32_t tickCountMs();
void sleepMs(unsigned milliseconds);

// Any thread. True while the machine runs on its battery: false when it is
// plugged in, has no battery, or cannot tell. Reads the system's state
// afresh on every call (a few small reads: call it every few seconds, not
// every frame).
bool onBatteryPower();

}  // namespace lumivortex::platform
