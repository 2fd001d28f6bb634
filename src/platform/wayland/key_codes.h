// Translation of key symbols (under the user's keymap, from xkbcommon) into
// the platform's virtual-key codes (Esc 27, Enter 13, F1 112, A 65 ...),
// which the host's key-slot table uses.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace lumivortex::platform::wayland {

// Code for keys that have no virtual-key code (it maps to no key slot).
inline constexpr std::uint32_t unmappedKeyCode = 0xff;

// `evdevCode` is the key's position (Linux input code): where the layout
// gives no Latin letter or digit, the position decides, so A..Z and 0..9
// are always reachable.
std::uint32_t virtualKeyCode(xkb_keysym_t symbol, std::uint32_t evdevCode);

}  // namespace lumivortex::platform::wayland
