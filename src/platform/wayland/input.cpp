// The seat's keyboard and pointer. Keys are turned into key symbols under
// the keymap the compositor sends (xkbcommon), then into virtual-key
// messages; pointer events become mouse messages in the animation's pixels,
// and the cursor is hidden on every enter. With --layer overlay the program
// is its own screen-saver host: any button press or pointer motion is a
// close request, and so is a key, once it is up again: ended on the press,
// the overlay would be gone when the key's release came, which would then
// go to the window below.
#include <sys/mman.h>
#include <unistd.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cmath>

#include "platform/linux/display_options.h"
#include "platform/wayland/backend_state.h"
#include "platform/wayland/key_codes.h"
#include "platform/wayland/output_surface.h"

namespace lumivortex::platform::wayland {
namespace {

// Key messages carry Windows-style flags in lParam: a repeat count of 1,
// bit 30 for "was already down" (every key-up), bit 31 for key-up.
constexpr std::uint32_t keyRepeatCount = 1, keyWasDown = 1u << 30, keyGoingUp = 1u << 31;
constexpr int wheelDelta = 120;    // one wheel step, as Windows counts it
constexpr double axisPerStep = 10;  // a wheel step in wl_pointer axis units

using Clock = std::chrono::steady_clock;
// How long the overlay waits for the release of a key pressed over it: a
// key held longer (or whose release is lost) ends it all the same.
constexpr std::chrono::milliseconds releaseWait{1000};

struct Input {
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    wl_surface* pointerSurface = nullptr;  // the surface the pointer is over
    double pointerX = 0, pointerY = 0;     // there, in logical units
    std::bitset<KEY_CNT> keysDown;         // overlay: pressed over it, not yet up
    Clock::time_point keyEndDue;           // overlay: ended by then, while keysDown has any
};
Input input;

bool endsOnAnyInput() { return displayOptions.layer == Layer::Overlay; }

void endOnInput() {
    input.keysDown.reset();
    if (windowState.open) dispatch(MessageType::Close);
}

// The overlay ends once every key pressed over it is up again. Keys that
// were down when it got the keyboard do not count: their presses went to
// the window below.
void endOnKeysUp(std::uint32_t key, bool down) {
    if (key >= KEY_CNT) {
        endOnInput();
        return;
    }
    if (down) {
        if (input.keysDown.none()) input.keyEndDue = Clock::now() + releaseWait;
        input.keysDown.set(key);
        return;
    }
    if (!input.keysDown.test(key)) return;
    input.keysDown.reset(key);
    if (input.keysDown.none()) endOnInput();
}

// --- keyboard ----------------------------------------------------------------

void dropKeymap() {
    if (input.state != nullptr) xkb_state_unref(input.state);
    if (input.keymap != nullptr) xkb_keymap_unref(input.keymap);
    input.state = nullptr;
    input.keymap = nullptr;
}

void onKeymap(void*, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    dropKeymap();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text ends with a NUL inside `size`.
            input.keymap = xkb_keymap_new_from_buffer(input.context, static_cast<const char*>(text), size - 1,
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (input.keymap != nullptr) input.state = xkb_state_new(input.keymap);
    }
    close(fd);
}

void onKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}

// The releases of keys still down now go elsewhere: nothing to wait for.
void onKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {
    if (input.keysDown.any()) endOnInput();
}

void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    if (endsOnAnyInput()) {
        endOnKeysUp(key, down);
        return;
    }
    // Evdev codes are 8 below the keymap's key codes.
    const xkb_keysym_t symbol = input.state != nullptr ? xkb_state_key_get_one_sym(input.state, key + 8) : XKB_KEY_NoSymbol;
    const std::uint32_t flags = keyRepeatCount | (down ? 0 : keyWasDown | keyGoingUp);
    dispatch(down ? MessageType::KeyDown : MessageType::KeyUp, virtualKeyCode(symbol, key), flags);
}

void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                 std::uint32_t locked, std::uint32_t group) {
    if (input.state != nullptr) xkb_state_update_mask(input.state, depressed, latched, locked, 0, 0, group);
}

void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener{onKeymap, onKeyboardEnter, onKeyboardLeave,
                                            onKey,    onModifiers,     onRepeatInfo};

// --- pointer -------------------------------------------------------------------

// Pointer positions in the frame's pixels, unsigned 16 bit each: the
// place of the surface's part of the frame, plus the position scaled from
// the surface's logical size to that part's.
std::uint32_t packPoint(const OutputSurface& s, double x, double y) {
    const double scaleX = s.logicalWidth > 0 ? static_cast<double>(s.view.width) / s.logicalWidth : 1;
    const double scaleY = s.logicalHeight > 0 ? static_cast<double>(s.view.height) / s.logicalHeight : 1;
    const auto px = static_cast<std::uint32_t>(s.view.x + std::lround(x * scaleX));
    const auto py = static_cast<std::uint32_t>(s.view.y + std::lround(y * scaleY));
    return (px & 0xffffu) | ((py & 0xffffu) << 16);
}

// The surface under the pointer, when it shows the animation.
const OutputSurface* animationUnderPointer() {
    const OutputSurface* found = nullptr;
    forEachAnimationSurface([&](const OutputSurface& s) {
        if (s.surface == input.pointerSurface) found = &s;
    });
    return found;
}

void onPointerEnter(void*, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
    input.pointerSurface = surface;
    input.pointerX = wl_fixed_to_double(x);
    input.pointerY = wl_fixed_to_double(y);
    if (windowState.hideCursor || endsOnAnyInput()) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void onPointerLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) { input.pointerSurface = nullptr; }

// A motion that leaves the pointer where it was (compositors repeat the
// position when surfaces appear under it) is no motion.
void onMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t fx, wl_fixed_t fy) {
    const double x = wl_fixed_to_double(fx), y = wl_fixed_to_double(fy);
    const bool moved = x != input.pointerX || y != input.pointerY;
    input.pointerX = x;
    input.pointerY = y;
    if (!moved) return;
    if (endsOnAnyInput()) {
        endOnInput();
        return;
    }
    if (const OutputSurface* s = animationUnderPointer()) dispatch(MessageType::MouseMove, 0, packPoint(*s, x, y));
}

void onButton(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (endsOnAnyInput()) {
        if (down) endOnInput();
        return;
    }
    switch (button) {
        case BTN_LEFT: dispatch(down ? MessageType::LeftButtonDown : MessageType::LeftButtonUp); break;
        case BTN_RIGHT: dispatch(down ? MessageType::RightButtonDown : MessageType::RightButtonUp); break;
        case BTN_MIDDLE: dispatch(down ? MessageType::MiddleButtonDown : MessageType::MiddleButtonUp); break;
        default: break;  // extra buttons have no message
    }
}

// Wayland counts down the wheel as positive, Windows up.
void onAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
    if (endsOnAnyInput()) {
        endOnInput();
        return;
    }
    const auto distance = static_cast<int>(std::lround(-wl_fixed_to_double(value) / axisPerStep * wheelDelta));
    const auto packed = static_cast<std::uint16_t>(static_cast<std::int16_t>(distance));
    dispatch(MessageType::MouseWheel, static_cast<std::uint32_t>(packed) << 16);
}

void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

const wl_pointer_listener pointerListener{onPointerEnter, onPointerLeave, onMotion,   onButton,     onAxis,
                                          onFrame,        onAxisSource,   onAxisStop, onAxisDiscrete};

// --- seat ------------------------------------------------------------------------

void onCapabilities(void*, wl_seat* seat, std::uint32_t capabilities) {
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && input.keyboard == nullptr) {
        input.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(input.keyboard, &keyboardListener, nullptr);
    } else if (!keyboard && input.keyboard != nullptr) {
        wl_keyboard_release(input.keyboard);
        input.keyboard = nullptr;
    }
    if (pointer && input.pointer == nullptr) {
        input.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(input.pointer, &pointerListener, nullptr);
    } else if (!pointer && input.pointer != nullptr) {
        wl_pointer_release(input.pointer);
        input.pointer = nullptr;
    }
}

void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener{onCapabilities, onSeatName};

}  // namespace

int msUntilKeyEnd() {
    if (input.keysDown.none()) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(input.keyEndDue - Clock::now()).count();
    return static_cast<int>(std::max<long long>(wait, 0));
}

void endOnHeldKeys() {
    if (input.keysDown.any() && Clock::now() >= input.keyEndDue) endOnInput();
}

void bindSeat(std::uint32_t globalName, std::uint32_t version) {
    // Version 5 for wl_keyboard.release and wl_pointer.release.
    if (version < 5) return;
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(globals.registry, globalName, &wl_seat_interface, 5));
    input.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(globals.seat, &seatListener, nullptr);
}

void releaseInput() {
    if (input.keyboard != nullptr) wl_keyboard_release(input.keyboard);
    if (input.pointer != nullptr) wl_pointer_release(input.pointer);
    dropKeymap();
    if (input.context != nullptr) xkb_context_unref(input.context);
    if (globals.seat != nullptr) wl_seat_release(globals.seat);
    globals.seat = nullptr;
    input = Input{};
}

}  // namespace lumivortex::platform::wayland
