// Letters and digits follow the layout's key symbol, as virtual-key codes
// do; named keys come from a table; other layouts' letters fall back on the
// key's position.
#include "platform/wayland/key_codes.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace lumivortex::platform::wayland {
namespace {

// One row of the named-key table: a key symbol and the virtual-key code it yields. Several symbols
// may share one code; both Shift keys give 16, and Return and KP_Enter both give 13.
struct KeyPair {
    xkb_keysym_t symbol;
    std::uint32_t virtualKey;
};

// Searched from the front by virtualKeyCode, and only after the letter and digit ranges, so the
// first matching row wins. Keypad digits keep their own codes (KP_0 gives 96), apart from the
// top-row digits.
constexpr KeyPair namedKeys[] = {
    {XKB_KEY_BackSpace, 8},    {XKB_KEY_Tab, 9},          {XKB_KEY_Return, 13},      {XKB_KEY_KP_Enter, 13},
    {XKB_KEY_Shift_L, 16},     {XKB_KEY_Shift_R, 16},     {XKB_KEY_Control_L, 17},   {XKB_KEY_Control_R, 17},
    {XKB_KEY_Alt_L, 18},       {XKB_KEY_Alt_R, 18},       {XKB_KEY_Pause, 19},       {XKB_KEY_Caps_Lock, 20},
    {XKB_KEY_Escape, 27},      {XKB_KEY_space, 32},       {XKB_KEY_Prior, 33},       {XKB_KEY_Next, 34},
    {XKB_KEY_End, 35},         {XKB_KEY_Home, 36},        {XKB_KEY_Left, 37},        {XKB_KEY_Up, 38},
    {XKB_KEY_Right, 39},       {XKB_KEY_Down, 40},        {XKB_KEY_Print, 44},       {XKB_KEY_Insert, 45},
    {XKB_KEY_Delete, 46},      {XKB_KEY_Super_L, 91},     {XKB_KEY_Super_R, 92},     {XKB_KEY_Menu, 93},
    {XKB_KEY_KP_0, 96},        {XKB_KEY_KP_1, 97},        {XKB_KEY_KP_2, 98},        {XKB_KEY_KP_3, 99},
    {XKB_KEY_KP_4, 100},       {XKB_KEY_KP_5, 101},       {XKB_KEY_KP_6, 102},       {XKB_KEY_KP_7, 103},
    {XKB_KEY_KP_8, 104},       {XKB_KEY_KP_9, 105},       {XKB_KEY_KP_Multiply, 106}, {XKB_KEY_KP_Add, 107},
    {XKB_KEY_KP_Subtract, 109}, {XKB_KEY_KP_Decimal, 110}, {XKB_KEY_KP_Divide, 111}, {XKB_KEY_F1, 112},
    {XKB_KEY_F2, 113},         {XKB_KEY_F3, 114},         {XKB_KEY_F4, 115},         {XKB_KEY_F5, 116},
    {XKB_KEY_F6, 117},         {XKB_KEY_F7, 118},         {XKB_KEY_F8, 119},         {XKB_KEY_F9, 120},
    {XKB_KEY_F10, 121},        {XKB_KEY_F11, 122},        {XKB_KEY_F12, 123},        {XKB_KEY_Num_Lock, 144},
    {XKB_KEY_Scroll_Lock, 145}, {XKB_KEY_semicolon, 186}, {XKB_KEY_equal, 187},      {XKB_KEY_comma, 188},
    {XKB_KEY_minus, 189},      {XKB_KEY_period, 190},     {XKB_KEY_slash, 191},      {XKB_KEY_grave, 192},
    {XKB_KEY_bracketleft, 219}, {XKB_KEY_backslash, 220}, {XKB_KEY_bracketright, 221}, {XKB_KEY_apostrophe, 222},
};

// The letter keys by position, in the order of A..Z.
constexpr std::uint32_t letterPositions[] = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};

// A linear search over the 26 letter positions, then the digit row. KEY_1..KEY_9 are consecutive,
// so KEY_3 gives '1' + 2 = '3'. KEY_0 lies past KEY_9 and is tested on its own, and any other
// position gives unmappedKeyCode.
std::uint32_t byPosition(std::uint32_t evdevCode) {
    for (std::uint32_t letter = 0; letter < 26; ++letter) {
        if (letterPositions[letter] == evdevCode) return 'A' + letter;
    }
    if (evdevCode >= KEY_1 && evdevCode <= KEY_9) return '1' + (evdevCode - KEY_1);
    if (evdevCode == KEY_0) return '0';
    return unmappedKeyCode;
}

}  // namespace

std::uint32_t virtualKeyCode(xkb_keysym_t symbol, std::uint32_t evdevCode) {
    // Lower and upper case give one code: XKB_KEY_c and XKB_KEY_C both give 'C' (67), so Shift
    // never changes a letter's code.
    if (symbol >= XKB_KEY_a && symbol <= XKB_KEY_z) return 'A' + (symbol - XKB_KEY_a);
    if (symbol >= XKB_KEY_A && symbol <= XKB_KEY_Z) return 'A' + (symbol - XKB_KEY_A);
    if (symbol >= XKB_KEY_0 && symbol <= XKB_KEY_9) return '0' + (symbol - XKB_KEY_0);
    for (const KeyPair& pair : namedKeys) {
        if (pair.symbol == symbol) return pair.virtualKey;
    }
    // Reached for symbols outside both ranges and the table, including XKB_KEY_NoSymbol when no
    // keymap state exists. For example, Shift+1 yields exclam, which is in no table, so the
    // position KEY_1 gives '1'.
    return byPosition(evdevCode);
}

}  // namespace lumivortex::platform::wayland
