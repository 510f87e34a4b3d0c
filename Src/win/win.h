#pragma once

#include "platform/win/Win32.h"

#include <cstdint>
#include <string>
#include <vector>

struct Camera;

// The Windows layer of the shell: entry point, the one window and its procedure, the message loop
// with one frame whenever no message waits, and the translation of window messages into shell events.

struct ShellPlatform
{
    win::HWND window = nullptr;
    win::HINSTANCE instance = nullptr;
    std::int32_t fullScreen = 0;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
};

struct KeyStatus
{
    std::int32_t keyIndex = 0;
    std::int32_t keyCode = 0;
};

struct MouseStatus
{
    float x = 0.0f;
    float y = 0.0f;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
    std::int32_t shift = 0;
    std::int32_t control = 0;
};

enum KeyCode
{
    KEY_ESC = 128,
    KEY_F1 = 129,
    KEY_F2 = 130,
    KEY_F3 = 131,
    KEY_F4 = 132,
    KEY_F5 = 133,
    KEY_F6 = 134,
    KEY_F7 = 135,
    KEY_F8 = 136,
    KEY_F9 = 137,
    KEY_F10 = 138,
    KEY_F11 = 139,
    KEY_F12 = 140,
    KEY_INSERT = 141,
    KEY_DELETE = 142,
    KEY_HOME = 143,
    KEY_END = 144,
    KEY_PGUP = 145,
    KEY_PGDN = 146,
    KEY_UP = 147,
    KEY_DOWN = 148,
    KEY_LEFT = 149,
    KEY_RIGHT = 150,
    KEY_PADINS = 151,
    KEY_PADDEL = 152,
    KEY_PADEND = 154,
    KEY_PADPGUP = 155,
    KEY_PADPGDN = 156,
    KEY_PADUP = 157,
    KEY_PADDOWN = 158,
    KEY_PADLEFT = 159,
    KEY_PADRIGHT = 160,
    KEY_NUMLOCK = 161,
    KEY_DIVIDE = 162,
    KEY_TIMES = 163,
    KEY_MINUS = 164,
    KEY_PLUS = 165,
    KEY_PADENTER = 166,
    KEY_PAD5 = 167,
    KEY_BACKSPACE = 168,
    KEY_TAB = 169,
    KEY_CAPSLOCK = 170,
    KEY_ENTER = 171,
    KEY_LSHIFT = 172,
    KEY_RSHIFT = 173,
    KEY_LCTRL = 174,
    KEY_RCTRL = 175,
    KEY_LALT = 176,
    KEY_RALT = 177,
    KEY_NONE = 255
};

// Key index (scan code, plus 128 for an extended key) to key code, on a United Kingdom layout.
extern const std::int32_t KeyCodeTable[256];

// The second copy of the instance handle, which the pad set-up reads.
extern win::HINSTANCE shellInstance;

int WinMain(win::HINSTANCE instance, win::HINSTANCE previousInstance, const char* commandLine,
            int showCommand);
win::LRESULT ShellWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::ATOM ShellRegisterClass(win::HINSTANCE instance);
win::HWND ShellCreateWindow(win::HINSTANCE instance);
// Every word of the line, word 0 the program's name. A word made only of double quotes is an
// empty word.
std::vector<std::string> ShellSplitCommandLine(const char* commandLine);
std::int32_t ShellGetKeyIndex(win::LPARAM lParam);
int ShellInitPlatform();
void ShellTermPlatform();
win::HWND ShellGetWindow();
void ShellShowCameraRaster(Camera* camera);
int ShellShowCursor(int show);
void ShellPlaceMouseCursor(float x, float y);

// Raises one frame unless a frame is running already: an idle event that arrives inside a frame
// (a timer tick during a modal box or a load) is dropped.
void ShellRaiseIdle();
// Whether a frame is running now.
bool ShellIsInFrame();
// Puts the window layer's flags back as at program start (tests run the entry point several times).
void ShellResetPlatformState();
