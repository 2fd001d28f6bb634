// Letters and digits follow the layout's key symbol, as virtual-key codes
// do; where the layout yields no Latin letter (Cyrillic, for instance) the
// key's physical position decides, so A..Z and 0..9 are always reachable.
#include "platform/sdl/key_codes.h"

namespace lumivortex::platform::sdl {
namespace {

// One SDL key symbol and the Windows-style virtual-key number it becomes.
struct KeyPair {
    SDL_Keycode sdl;
    std::uint32_t virtualKey;
};

// Several symbols share a code: both Shifts give 16, and Return and keypad Enter both give 13. The
// search is linear and the first match wins, so a second entry for the same symbol would never be
// reached.
constexpr KeyPair namedKeys[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},           {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},         {SDLK_RALT, 18},         {SDLK_PAUSE, 19},       {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},      {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},          {SDLK_HOME, 36},         {SDLK_LEFT, 37},        {SDLK_UP, 38},
    {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},         {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},       {SDLK_LGUI, 91},         {SDLK_RGUI, 92},        {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},         {SDLK_KP_1, 97},         {SDLK_KP_2, 98},        {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},        {SDLK_KP_5, 101},        {SDLK_KP_6, 102},       {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},        {SDLK_KP_9, 105},        {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},  {SDLK_F1, 112},
    {SDLK_F2, 113},          {SDLK_F3, 114},          {SDLK_F4, 115},         {SDLK_F5, 116},
    {SDLK_F6, 117},          {SDLK_F7, 118},          {SDLK_F8, 119},         {SDLK_F9, 120},
    {SDLK_F10, 121},         {SDLK_F11, 122},         {SDLK_F12, 123},        {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},   {SDLK_EQUALS, 187},     {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},       {SDLK_PERIOD, 190},      {SDLK_SLASH, 191},      {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

}  // namespace

// The key symbol is tried first as a Latin letter or digit, then in the table. The physical
// scancode is tried only when neither matches, and anything left over gives unmappedKeyCode.
std::uint32_t virtualKeyCode(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    // Virtual keys use capitals: SDLK_c is SDLK_a + 2, giving 'A' + 2 = 'C', 67.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uint32_t>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::uint32_t>('0' + (sym - SDLK_0));
    for (const KeyPair& pair : namedKeys) {
        if (pair.sdl == sym) return pair.virtualKey;
    }
    // Reached, for instance, by a Cyrillic layout's key in the A position: its symbol matches
    // nothing above, and its scancode yields 'A'.
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<std::uint32_t>('A' + (code - SDL_SCANCODE_A));
    // SDL orders the digit scancodes 1 to 9 and then 0, so 0 is checked on its own; SDL_SCANCODE_3
    // gives '1' + 2 = '3'.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<std::uint32_t>('1' + (code - SDL_SCANCODE_1));
    if (code == SDL_SCANCODE_0) return '0';
    return unmappedKeyCode;
}

}  // namespace lumivortex::platform::sdl
