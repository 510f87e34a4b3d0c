#pragma once

// The window layer's own state and the helpers its two halves share: Window.cpp (windows, the queue,
// timers, keys and the cursor) and SdlEvents.cpp (SDL's events turned into messages). Only the layer's
// own sources include this header.
#include "Win32.h"

#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace win
{

struct Window
{
    SDL_Window* sdl = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    bool acceptsFiles = false;
};

// The paths of one drop, handed over with WM_DROPFILES.
struct DropList
{
    std::vector<std::string> paths;
};

struct WindowClass
{
    std::string name;
    WNDPROC procedure = nullptr;
};

struct Timer
{
    HWND window = nullptr;
    std::uintptr_t id = 0;
    UINT period = 0;
    DWORD due = 0;
};

struct WindowLayer
{
    bool sdlReady = false;
    std::vector<WindowClass> classes;
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::array<bool, 256> keyHeld{};
    int cursorCounter = 0;
    DropList* pendingDrop = nullptr;
    // Whether the display's focus changes reach the program; tests that share one display turn it off.
    bool focusFromDisplay = true;
};

// The one window layer of the program.
extern WindowLayer windowLayer;

Window* FindWindow(HWND window);
// The program's first window, which takes messages posted to no window.
Window* MainWindow();
// Appends a message to the queue, stamped with the time.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A size or a point packed as the low and high words of an LPARAM.
LPARAM MakeSize(int width, int height);
// What GetAsyncKeyState answers for the key from now on.
void SetHeld(int virtualKey, bool held);

} // namespace win
