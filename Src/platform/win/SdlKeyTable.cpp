/*
 * Translates an SDL scancode into the two key codes that Windows messages carry: a set-1 scan code
 * with its extended flag, and a virtual-key code. Both public functions go through FindRow, which
 * searches one constant table, so the two answers for a key come from the same row. A scancode
 * with no row is an ordinary result, reported as false by one function and as 0 by the other.
 * Nothing here is mutable, so calls may come in any order.
 */
#include "SdlKeyTable.h"

#include "Win32.h"

#include <SDL.h>

namespace win
{

namespace
{

// One physical key. Rows may share Windows codes but not SDL scancodes: Left and Right Shift
// differ in scan code (42 and 54) yet share VK_SHIFT, while backslash and the non-US hash key give
// identical Windows codes.
struct KeyRow
{
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    // Not unique without the extended flag: 28 is Return when the flag is false and keypad Enter
    // when it is true.
    int scanCode = 0;
    bool extended = false;
    // Letters and digits use their uppercase ASCII value, so the A key gives 'A' (65) whatever
    // Shift is doing.
    int virtualKey = 0;
};

// PC set-1 scan codes; 0xE0-prefixed keys carry the extended flag.
const KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_ESCAPE, 1, false, VK_ESCAPE},
    {SDL_SCANCODE_1, 2, false, '1'},
    {SDL_SCANCODE_2, 3, false, '2'},
    {SDL_SCANCODE_3, 4, false, '3'},
    {SDL_SCANCODE_4, 5, false, '4'},
    {SDL_SCANCODE_5, 6, false, '5'},
    {SDL_SCANCODE_6, 7, false, '6'},
    {SDL_SCANCODE_7, 8, false, '7'},
    {SDL_SCANCODE_8, 9, false, '8'},
    {SDL_SCANCODE_9, 10, false, '9'},
    {SDL_SCANCODE_0, 11, false, '0'},
    {SDL_SCANCODE_MINUS, 12, false, 0xBD},
    {SDL_SCANCODE_EQUALS, 13, false, 0xBB},
    {SDL_SCANCODE_BACKSPACE, 14, false, VK_BACK},
    {SDL_SCANCODE_TAB, 15, false, VK_TAB},
    {SDL_SCANCODE_Q, 16, false, 'Q'},
    {SDL_SCANCODE_W, 17, false, 'W'},
    {SDL_SCANCODE_E, 18, false, 'E'},
    {SDL_SCANCODE_R, 19, false, 'R'},
    {SDL_SCANCODE_T, 20, false, 'T'},
    {SDL_SCANCODE_Y, 21, false, 'Y'},
    {SDL_SCANCODE_U, 22, false, 'U'},
    {SDL_SCANCODE_I, 23, false, 'I'},
    {SDL_SCANCODE_O, 24, false, 'O'},
    {SDL_SCANCODE_P, 25, false, 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 26, false, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 27, false, 0xDD},
    {SDL_SCANCODE_RETURN, 28, false, VK_RETURN},
    {SDL_SCANCODE_LCTRL, 29, false, VK_CONTROL},
    {SDL_SCANCODE_A, 30, false, 'A'},
    {SDL_SCANCODE_S, 31, false, 'S'},
    {SDL_SCANCODE_D, 32, false, 'D'},
    {SDL_SCANCODE_F, 33, false, 'F'},
    {SDL_SCANCODE_G, 34, false, 'G'},
    {SDL_SCANCODE_H, 35, false, 'H'},
    {SDL_SCANCODE_J, 36, false, 'J'},
    {SDL_SCANCODE_K, 37, false, 'K'},
    {SDL_SCANCODE_L, 38, false, 'L'},
    {SDL_SCANCODE_SEMICOLON, 39, false, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 40, false, 0xC0},
    {SDL_SCANCODE_GRAVE, 41, false, 0xDF},
    {SDL_SCANCODE_LSHIFT, 42, false, VK_SHIFT},
    {SDL_SCANCODE_BACKSLASH, 43, false, 0xDE},
    {SDL_SCANCODE_NONUSHASH, 43, false, 0xDE},
    {SDL_SCANCODE_Z, 44, false, 'Z'},
    {SDL_SCANCODE_X, 45, false, 'X'},
    {SDL_SCANCODE_C, 46, false, 'C'},
    {SDL_SCANCODE_V, 47, false, 'V'},
    {SDL_SCANCODE_B, 48, false, 'B'},
    {SDL_SCANCODE_N, 49, false, 'N'},
    {SDL_SCANCODE_M, 50, false, 'M'},
    {SDL_SCANCODE_COMMA, 51, false, 0xBC},
    {SDL_SCANCODE_PERIOD, 52, false, 0xBE},
    {SDL_SCANCODE_SLASH, 53, false, 0xBF},
    {SDL_SCANCODE_RSHIFT, 54, false, VK_SHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, 55, false, 0x6A},
    {SDL_SCANCODE_LALT, 56, false, VK_MENU},
    {SDL_SCANCODE_SPACE, 57, false, VK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, 58, false, VK_CAPITAL},
    {SDL_SCANCODE_F1, 59, false, VK_F1},
    {SDL_SCANCODE_F2, 60, false, VK_F1 + 1},
    {SDL_SCANCODE_F3, 61, false, VK_F1 + 2},
    {SDL_SCANCODE_F4, 62, false, VK_F1 + 3},
    {SDL_SCANCODE_F5, 63, false, VK_F1 + 4},
    {SDL_SCANCODE_F6, 64, false, VK_F1 + 5},
    {SDL_SCANCODE_F7, 65, false, VK_F1 + 6},
    {SDL_SCANCODE_F8, 66, false, VK_F1 + 7},
    {SDL_SCANCODE_F9, 67, false, VK_F1 + 8},
    {SDL_SCANCODE_F10, 68, false, VK_F10},
    // Windows reports Pause as 0x45 without the extended flag, the scan code Num Lock has.
    {SDL_SCANCODE_PAUSE, 69, false, VK_PAUSE},
    {SDL_SCANCODE_SCROLLLOCK, 70, false, 0x91},
    {SDL_SCANCODE_KP_7, 71, false, 0x67},
    {SDL_SCANCODE_KP_8, 72, false, 0x68},
    {SDL_SCANCODE_KP_9, 73, false, 0x69},
    {SDL_SCANCODE_KP_MINUS, 74, false, 0x6D},
    {SDL_SCANCODE_KP_4, 75, false, 0x64},
    {SDL_SCANCODE_KP_5, 76, false, 0x65},
    {SDL_SCANCODE_KP_6, 77, false, 0x66},
    {SDL_SCANCODE_KP_PLUS, 78, false, 0x6B},
    {SDL_SCANCODE_KP_1, 79, false, 0x61},
    {SDL_SCANCODE_KP_2, 80, false, 0x62},
    {SDL_SCANCODE_KP_3, 81, false, 0x63},
    {SDL_SCANCODE_KP_0, 82, false, 0x60},
    {SDL_SCANCODE_KP_PERIOD, 83, false, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, false, 0xE2},
    {SDL_SCANCODE_F11, 87, false, VK_F1 + 10},
    {SDL_SCANCODE_F12, 88, false, VK_F1 + 11},
    {SDL_SCANCODE_KP_ENTER, 28, true, VK_RETURN},
    {SDL_SCANCODE_RCTRL, 29, true, VK_CONTROL},
    {SDL_SCANCODE_KP_DIVIDE, 53, true, 0x6F},
    {SDL_SCANCODE_PRINTSCREEN, 55, true, 0x2C},
    {SDL_SCANCODE_RALT, 56, true, VK_MENU},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, true, 0x90},
    {SDL_SCANCODE_HOME, 71, true, VK_HOME},
    {SDL_SCANCODE_UP, 72, true, VK_UP},
    {SDL_SCANCODE_PAGEUP, 73, true, VK_PRIOR},
    {SDL_SCANCODE_LEFT, 75, true, VK_LEFT},
    {SDL_SCANCODE_RIGHT, 77, true, VK_RIGHT},
    {SDL_SCANCODE_END, 79, true, VK_END},
    {SDL_SCANCODE_DOWN, 80, true, VK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, 81, true, VK_NEXT},
    {SDL_SCANCODE_INSERT, 82, true, VK_INSERT},
    {SDL_SCANCODE_DELETE, 83, true, VK_DELETE},
    {SDL_SCANCODE_LGUI, 91, true, 0x5B},
    {SDL_SCANCODE_RGUI, 92, true, 0x5C},
    {SDL_SCANCODE_APPLICATION, 93, true, 0x5D},
};

// Linear search that returns a pointer into the constant table, valid for the whole run, or null
// for an unlisted key. The first match wins, so a second row for the same SDL scancode would never
// be reached. Row order has no other effect.
const KeyRow* FindRow(const int sdlScancode)
{
    for (const KeyRow& row : KEY_ROWS)
    {
        if (row.scancode == sdlScancode)
        {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// The outputs are written only on success; on false they keep whatever the caller had in them.
// Right Ctrl, for example, gives 29 with extended true.
bool ScancodeToSet1(const int sdlScancode, int* scanCode, bool* extended)
{
    const KeyRow* row = FindRow(sdlScancode);
    // Both outputs are required, since a scan code without its flag could name the wrong key: 72
    // is keypad 8 or Up.
    if (row == nullptr || scanCode == nullptr || extended == nullptr)
    {
        return false;
    }
    *scanCode = row->scanCode;
    *extended = row->extended;
    return true;
}

// The code does not tell left from right or keypad from main block for Ctrl, Shift, Alt and Enter;
// a caller that needs the difference must use ScancodeToSet1.
int ScancodeToVirtualKey(const int sdlScancode)
{
    const KeyRow* row = FindRow(sdlScancode);
    // 0 is free to mean "no key" because no row holds it, and SetHeld ignores 0, so an unlisted
    // key cannot mark anything as held.
    return row != nullptr ? row->virtualKey : 0;
}

} // namespace win
