// Window, message queue, timers, keys and mouse of the Win32 stand-in, over SDL2. What SDL reports
// becomes messages in SdlEvents.cpp.

#include "SdlEvents.h"
#include "Win32.h"
#include "Win32TestHooks.h"
#include "WindowLayer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace win
{

// The state shared by the whole layer: windows, classes, message queue, timers, held keys, the
// pending quit and the cursor counter. Nothing in this file locks it.
WindowLayer windowLayer;

namespace
{

// The frame an overlapped window adds around its client area.
constexpr int FRAME_SIDE = 8;
constexpr int FRAME_TOP = 31;
// WaitMessage sleeps at most this long between looks at the queue.
constexpr Uint32 WAIT_SLICE_MS = 50;

// Every style without WS_POPUP counts as framed, including a style of 0.
bool IsOverlapped(const DWORD style)
{
    return (style & WS_POPUP) == 0;
}

// The client area inside a window of the given outer size.
void ClientSizeOf(const DWORD style, const int width, const int height, int* clientWidth, int* clientHeight)
{
    *clientWidth = width;
    *clientHeight = height;
    // With the frame constants above, an outer size of 656 x 519 leaves 640 x 480.
    // AdjustWindowRect adds the same amounts, so the two must change together. The clamp below
    // keeps tiny sizes at 1 x 1 or more.
    if (IsOverlapped(style))
    {
        *clientWidth -= 2 * FRAME_SIDE;
        *clientHeight -= FRAME_TOP + FRAME_SIDE;
    }
    *clientWidth = std::max(*clientWidth, 1);
    *clientHeight = std::max(*clientHeight, 1);
}

// Starts SDL on first use and does nothing once it has succeeded. RegisterClass and CreateWindow
// both call it, so no separate start-up call is needed.
bool StartSdl()
{
    if (windowLayer.sdlReady)
    {
        return true;
    }
    // Ctrl+C stops the program as any terminal program stops.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Keeps a full-screen window on screen when another window takes the focus; the hint is set
    // before the video subsystem starts.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    {
        // No display: carry on with windows that have no pixels.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // The second try runs with the dummy driver, so failure here means even a window without
        // pixels is impossible.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        {
            OutputDebugString("Cannot start SDL video: ");
            OutputDebugString(SDL_GetError());
            OutputDebugString("\n");
            return false;
        }
    }
    // Drops stay off until DragAcceptFiles turns file drops on.
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    // The window's pixel format is fixed when it is made: ask for a depth buffer fine enough for a
    // world 10000 units deep (SDL asks for 16 bits otherwise).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Set only after success, so a failed start is tried again by the next caller.
    windowLayer.sdlReady = true;
    return true;
}

// Windows makes WM_TIMER only when nothing else waits.
bool PostDueTimer()
{
    const DWORD now = timeGetTime();
    for (Timer& timer : windowLayer.timers)
    {
        // The signed difference keeps working when the clock wraps. With due at 0xFFFFFFFB and now
        // at 5, the subtraction gives 10, so the timer is due; a plain comparison would say it is
        // not.
        if (static_cast<std::int32_t>(now - timer.due) >= 0)
        {
            // Counted from now, not from the old due time, so ticks missed during a long stall are
            // dropped instead of arriving in a burst.
            timer.due = now + timer.period;
            Post(timer.window, WM_TIMER, timer.id, 0);
            // At most one timer message per call; other due timers wait for a later one.
            return true;
        }
    }
    return false;
}

// How long WaitMessage may sleep: 0 when a timer is due, otherwise the time to the nearest one,
// capped at the slice. A timer 20 ms away gives 20, one 200 ms away gives 50.
Uint32 MillisecondsToNextTimer()
{
    Uint32 wait = WAIT_SLICE_MS;
    const DWORD now = timeGetTime();
    for (const Timer& timer : windowLayer.timers)
    {
        const std::int32_t left = static_cast<std::int32_t>(timer.due - now);
        if (left <= 0)
        {
            return 0;
        }
        wait = std::min(wait, static_cast<Uint32>(left));
    }
    return wait;
}

} // namespace

// Checks a handle by comparing addresses against the live windows without dereferencing it, so
// null or the handle of a destroyed window can be passed in and gives null.
Window* FindWindow(const HWND window)
{
    for (const std::unique_ptr<Window>& candidate : windowLayer.windows)
    {
        if (candidate.get() == window)
        {
            return candidate.get();
        }
    }
    return nullptr;
}

// The oldest window still alive, or null when there is none. Messages without a window, cursor
// moves and cursor clipping go to it.
Window* MainWindow()
{
    return windowLayer.windows.empty() ? nullptr : windowLayer.windows.front().get();
}

// Appends without checking the handle. A null window stays null in the queue and is resolved by
// DispatchMessage, so the message goes to whichever window is the main one at that time.
void Post(HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam)
{
    MSG entry;
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    entry.time = timeGetTime();
    windowLayer.queue.push_back(entry);
}

// Packs two 16-bit halves, width low and height high: 640 x 480 becomes 0x01E00280. The unsigned
// casts keep a large height from spreading its sign into the upper half of a 64-bit LPARAM.
LPARAM MakeSize(const int width, const int height)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(height & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(width & 0xFFFF));
}

// Records a key for GetAsyncKeyState. Codes outside 1 to 255 are ignored, which covers the 0 that
// ScancodeToVirtualKey gives for an unlisted key.
void SetHeld(const int virtualKey, const bool held)
{
    if (virtualKey > 0 && virtualKey < 256)
    {
        windowLayer.keyHeld[static_cast<size_t>(virtualKey)] = held;
    }
}

// Answers 0 for a missing name or procedure, a name already registered, or an SDL that will not
// start.
ATOM RegisterClass(const WNDCLASS& windowClass)
{
    if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr || !StartSdl())
    {
        return 0;
    }
    for (const WindowClass& known : windowLayer.classes)
    {
        if (known.name == windowClass.lpszClassName)
        {
            return 0;
        }
    }
    windowLayer.classes.push_back(WindowClass{windowClass.lpszClassName, windowClass.lpfnWndProc});
    // The class's position counted from 1, which leaves 0 to mean failure. CreateWindow looks
    // classes up by name, not by this number.
    return static_cast<ATOM>(windowLayer.classes.size());
}

// Width and height are the outer size, frame included; position, parent, menu and parameter are
// ignored. The window starts hidden and needs ShowWindow.
HWND CreateWindow(const char* className, const char* title, const DWORD style, int /*x*/, int /*y*/,
                  int width, int height, HWND /*parent*/, const void* /*menu*/, HINSTANCE /*instance*/,
                  const void* /*parameter*/)
{
    if (className == nullptr || !StartSdl())
    {
        return nullptr;
    }
    const auto found =
        std::find_if(windowLayer.classes.begin(), windowLayer.classes.end(),
                     [className](const WindowClass& known) { return known.name == className; });
    if (found == windowLayer.classes.end())
    {
        return nullptr;
    }
    int clientWidth = 0;
    int clientHeight = 0;
    ClientSizeOf(style, width, height, &clientWidth, &clientHeight);
    const char* caption = title != nullptr ? title : "";
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    // OpenGL support has to be requested when the window is made, so this is tried first and the
    // plain window is only the fallback.
    SDL_Window* sdl = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                       clientHeight, flags | SDL_WINDOW_OPENGL);
    if (sdl == nullptr)
    {
        // The dummy driver has no OpenGL: a window without pixels still serves.
        sdl = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                               clientHeight, flags);
    }
    if (sdl == nullptr)
    {
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->sdl = sdl;
    window->procedure = found->procedure;
    window->style = style;
    HWND handle = window.get();
    // The window joins the list before its procedure runs. Calls made from WM_CREATE, such as
    // SetTimer or GetClientRect, look the handle up there and would fail otherwise.
    windowLayer.windows.push_back(std::move(window));
    handle->procedure(handle, WM_CREATE, 0, 0);
    // Gives the procedure its first client size, after WM_CREATE has had the chance to set up what
    // a resize needs. Neither return value is looked at.
    handle->procedure(handle, WM_SIZE, 0, MakeSize(clientWidth, clientHeight));
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    Window* target = FindWindow(window);
    if (target == nullptr)
    {
        return 0;
    }
    // Sent first, while the handle still resolves and the SDL window exists. A quit requested from
    // here survives the clean-up below, because it is kept as a flag and not in the queue.
    target->procedure(target, WM_DESTROY, 0, 0);
    windowLayer.timers.erase(std::remove_if(windowLayer.timers.begin(), windowLayer.timers.end(),
                                            [target](const Timer& timer) { return timer.window == target; }),
                             windowLayer.timers.end());
    // A queued drop message owns its file list. Undelivered lists are freed before their messages
    // are erased, since nothing else would hold the pointer.
    for (const MSG& waiting : windowLayer.queue)
    {
        if (waiting.hwnd == target && waiting.message == WM_DROPFILES)
        {
            delete reinterpret_cast<DropList*>(waiting.wParam);
        }
    }
    // Messages posted with no window are kept, even if this was the main window.
    windowLayer.queue.erase(std::remove_if(windowLayer.queue.begin(), windowLayer.queue.end(),
                                           [target](const MSG& waiting) { return waiting.hwnd == target; }),
                            windowLayer.queue.end());
    SDL_DestroyWindow(target->sdl);
    windowLayer.windows.erase(std::remove_if(windowLayer.windows.begin(), windowLayer.windows.end(),
                                             [target](const std::unique_ptr<Window>& w)
                                             { return w.get() == target; }),
                              windowLayer.windows.end());
    return 1;
}

// Any command other than SW_HIDE simply shows the window. The result is whether it was visible
// before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, const int showCommand)
{
    Window* target = FindWindow(window);
    if (target == nullptr)
    {
        return 0;
    }
    const bool wasVisible = (SDL_GetWindowFlags(target->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (showCommand == SW_HIDE)
    {
        SDL_HideWindow(target->sdl);
    }
    else
    {
        SDL_ShowWindow(target->sdl);
    }
    return wasVisible ? 1 : 0;
}

// Sends no paint message; the result only says whether the handle is valid.
BOOL UpdateWindow(HWND window)
{
    return FindWindow(window) != nullptr ? 1 : 0;
}

LRESULT DefWindowProc(HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam)
{
    // Alt+F4 asks the window to close, as Windows' default does.
    constexpr WPARAM VK_F4 = 0x73;
    // Bit 29 marks Alt as held. MakeKeyLParam does not set it, so code that builds a WM_SYSKEYDOWN
    // must add the bit for this test to pass.
    const bool altHeld = (static_cast<std::uint32_t>(lParam) & (1u << 29)) != 0;
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && altHeld)
    {
        // Posted, not sent, so the close is handled on a later turn of the message loop. WM_CLOSE
        // has no default action here: the window's own procedure decides what it does.
        Post(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    Window* target = FindWindow(window);
    if (target == nullptr || rect == nullptr)
    {
        return 0;
    }
    int width = 0;
    int height = 0;
    // SDL's window size leaves out the frame, so it is already the client size.
    SDL_GetWindowSize(target->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return 1;
}

// Grows a client rectangle to the outer one: 0, 0, 640, 480 becomes -8, -31, 648, 488, which is
// 656 x 519. A popup style leaves it unchanged, and the menu flag adds no height.
BOOL AdjustWindowRect(RECT* rect, const DWORD style, BOOL /*menu*/)
{
    if (rect == nullptr)
    {
        return 0;
    }
    if (IsOverlapped(style))
    {
        rect->left -= FRAME_SIDE;
        rect->top -= FRAME_TOP;
        rect->right += FRAME_SIDE;
        rect->bottom += FRAME_SIDE;
    }
    return 1;
}

// Only records the style and returns the old one. The window on screen changes when SetWindowPos
// is called afterwards with SWP_FRAMECHANGED.
std::intptr_t SetWindowLong(HWND window, const int index, const std::intptr_t value)
{
    Window* target = FindWindow(window);
    if (target == nullptr || index != GWL_STYLE)
    {
        return 0;
    }
    const std::intptr_t previous = static_cast<std::intptr_t>(target->style);
    target->style = static_cast<DWORD>(value);
    return previous;
}

std::intptr_t GetWindowLong(HWND window, const int index)
{
    const Window* target = FindWindow(window);
    if (target == nullptr || index != GWL_STYLE)
    {
        return 0;
    }
    return static_cast<std::intptr_t>(target->style);
}

// The frame is applied before position and size, following the style last stored by SetWindowLong.
// Width and height are outer sizes and shrink by the frame only for a non-popup style.
BOOL SetWindowPos(HWND window, HWND /*insertAfter*/, const int x, const int y, const int width,
                  const int height, const UINT flags)
{
    Window* target = FindWindow(window);
    if (target == nullptr)
    {
        return 0;
    }
    if ((flags & SWP_FRAMECHANGED) != 0)
    {
        // A bare popup is the full-screen window of an exclusive mode.
        const bool popup = !IsOverlapped(target->style);
        SDL_SetWindowBordered(target->sdl, popup ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowFullscreen(target->sdl, popup ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if ((flags & SWP_NOMOVE) == 0)
    {
        SDL_SetWindowPosition(target->sdl, x, y);
    }
    if ((flags & SWP_NOSIZE) == 0)
    {
        int clientWidth = 0;
        int clientHeight = 0;
        ClientSizeOf(target->style, width, height, &clientWidth, &clientHeight);
        SDL_SetWindowSize(target->sdl, clientWidth, clientHeight);
    }
    return 1;
}

BOOL SetWindowText(HWND window, const char* text)
{
    Window* target = FindWindow(window);
    if (target == nullptr)
    {
        return 0;
    }
    SDL_SetWindowTitle(target->sdl, text != nullptr ? text : "");
    return 1;
}

HINSTANCE GetModuleHandle(const char* /*name*/)
{
    // Only the address matters: it is not null and stays the same for the whole run.
    static int instance = 0;
    return &instance;
}

// Takes messages in a fixed order: the queue, then a due timer, then a pending quit. The window
// and filter arguments are ignored, so the caller gets whatever is at the front.
BOOL PeekMessage(MSG* message, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/,
                 const UINT removeFlags)
{
    if (message == nullptr)
    {
        return 0;
    }
    PumpSdl();
    // A pending quit also holds timers back; otherwise a fast timer could keep refilling the queue
    // and WM_QUIT would not be reached.
    if (windowLayer.queue.empty() && !windowLayer.quitPending)
    {
        PostDueTimer();
    }
    if (!windowLayer.queue.empty())
    {
        *message = windowLayer.queue.front();
        // Without PM_REMOVE the message stays at the front and the next call returns it again.
        if ((removeFlags & PM_REMOVE) != 0)
        {
            windowLayer.queue.pop_front();
        }
        return 1;
    }
    // Reached only with an empty queue, so everything posted before or after the quit request is
    // delivered first. WM_QUIT is built here and never stored.
    if (windowLayer.quitPending)
    {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(windowLayer.quitCode);
        message->time = timeGetTime();
        if ((removeFlags & PM_REMOVE) != 0)
        {
            windowLayer.quitPending = false;
        }
        return 1;
    }
    return 0;
}

BOOL TranslateMessage(const MSG* message)
{
    // Nobody reads character messages, so none are made.
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) ? 1
                                                                                                       : 0;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (message == nullptr)
    {
        return 0;
    }
    // A null handle means the main window, but a handle that no longer resolves is not redirected.
    Window* target = message->hwnd != nullptr ? FindWindow(message->hwnd) : MainWindow();
    if (target == nullptr)
    {
        // No procedure will receive this file list, so it is freed here. When a window is found,
        // its procedure takes over the list and ends it with DragFinish.
        if (message->message == WM_DROPFILES)
        {
            DragFinish(reinterpret_cast<HDROP>(message->wParam));
        }
        return 0;
    }
    return target->procedure(target, message->message, message->wParam, message->lParam);
}

// May return with nothing to read, after a slice of waiting or when a timer falls due. Callers
// need to loop around PeekMessage instead of expecting a message.
BOOL WaitMessage()
{
    PumpSdl();
    if (!windowLayer.queue.empty() || windowLayer.quitPending)
    {
        return 1;
    }
    const Uint32 wait = MillisecondsToNextTimer();
    if (wait > 0 && windowLayer.sdlReady)
    {
        // The null event pointer leaves the event in SDL's own queue, where the next PumpSdl turns
        // it into a message.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    }
    return 1;
}

// A flag, not a queue entry: repeated calls still give one WM_QUIT, carrying the last exit code.
void PostQuitMessage(const int exitCode)
{
    windowLayer.quitPending = true;
    windowLayer.quitCode = exitCode;
}

BOOL PostMessage(HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam)
{
    // Sent through the flag so that a posted WM_QUIT also waits for the queue to empty.
    if (message == WM_QUIT)
    {
        PostQuitMessage(static_cast<int>(wParam));
        return 1;
    }
    Post(window, message, wParam, lParam);
    return 1;
}

// Runs the procedure at once, ahead of anything queued, and returns its result. It answers 0 when
// no window is found.
LRESULT SendMessage(HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam)
{
    Window* target = window != nullptr ? FindWindow(window) : MainWindow();
    if (target == nullptr)
    {
        return 0;
    }
    return target->procedure(target, message, wParam, lParam);
}

// Needs a live window. The callback is ignored: each tick arrives as WM_TIMER with the id in
// wParam.
std::uintptr_t SetTimer(HWND window, const std::uintptr_t id, const UINT milliseconds,
                        const void* /*callback*/)
{
    if (FindWindow(window) == nullptr)
    {
        return 0;
    }
    // A period of 0 would leave the timer due at every look, so it becomes 1 ms.
    const UINT period = std::max<UINT>(milliseconds, 1);
    for (Timer& timer : windowLayer.timers)
    {
        // The same window and id restart the existing timer, so one pair never ticks twice.
        if (timer.window == window && timer.id == id)
        {
            timer.period = period;
            timer.due = timeGetTime() + period;
            return id;
        }
    }
    windowLayer.timers.push_back(Timer{window, id, period, timeGetTime() + period});
    return id;
}

// Stops further ticks, but a WM_TIMER already in the queue is still delivered.
BOOL KillTimer(HWND window, const std::uintptr_t id)
{
    const size_t before = windowLayer.timers.size();
    windowLayer.timers.erase(std::remove_if(windowLayer.timers.begin(), windowLayer.timers.end(),
                                            [window, id](const Timer& timer)
                                            { return timer.window == window && timer.id == id; }),
                             windowLayer.timers.end());
    return windowLayer.timers.size() != before ? 1 : 0;
}

std::int16_t GetAsyncKeyState(const int virtualKey)
{
    if (virtualKey <= 0 || virtualKey >= 256)
    {
        return 0;
    }
    // 0x8000 sets the sign bit, so a held key reads as negative. The low bit, which Windows may
    // set for a recent press, is never set.
    return windowLayer.keyHeld[static_cast<size_t>(virtualKey)] ? static_cast<std::int16_t>(0x8000) : 0;
}

int ShowCursor(const BOOL show)
{
    // Calls nest: from 0, two hides reach -2 and it takes two shows before the cursor is visible
    // again.
    windowLayer.cursorCounter += show != 0 ? 1 : -1;
    if (windowLayer.sdlReady)
    {
        SDL_ShowCursor(windowLayer.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return windowLayer.cursorCounter;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    Window* target = FindWindow(window);
    if (target == nullptr || point == nullptr)
    {
        return 0;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(target->sdl, &x, &y);
    point->x += x;
    point->y += y;
    return 1;
}

// Takes screen coordinates, while SDL warps relative to a window. With the window at 100, 50, the
// point 300, 200 becomes 200, 150.
BOOL SetCursorPos(const int x, const int y)
{
    Window* target = MainWindow();
    if (target == nullptr)
    {
        return 0;
    }
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(target->sdl, &windowX, &windowY);
    SDL_WarpMouseInWindow(target->sdl, x - windowX, y - windowY);
    return 1;
}

HWND SetCapture(HWND window)
{
    if (FindWindow(window) != nullptr)
    {
        SDL_CaptureMouse(SDL_TRUE);
    }
    // The previous holder is not tracked, so the answer is null even when capture was already on.
    return nullptr;
}

BOOL ReleaseCapture()
{
    if (windowLayer.sdlReady)
    {
        SDL_CaptureMouse(SDL_FALSE);
    }
    return 1;
}

BOOL ClipCursor(const RECT* rect)
{
    Window* target = MainWindow();
    if (target != nullptr)
    {
        // Only whether a rectangle was given counts: any rectangle confines the cursor to the main
        // window, and null frees it.
        SDL_SetWindowGrab(target->sdl, rect != nullptr ? SDL_TRUE : SDL_FALSE);
    }
    return 1;
}

void DragAcceptFiles(HWND window, const BOOL accept)
{
    Window* target = FindWindow(window);
    if (target == nullptr)
    {
        return;
    }
    target->acceptsFiles = accept != 0;
    // SDL's switch covers the whole program, whereas acceptsFiles belongs to one window; the last
    // call decides whether drop events arrive at all.
    SDL_EventState(SDL_DROPFILE, accept != 0 ? SDL_ENABLE : SDL_DISABLE);
}

UINT DragQueryFile(HDROP drop, const UINT index, char* buffer, const UINT size)
{
    if (drop == nullptr)
    {
        return 0;
    }
    // This index asks for the number of files and must be tested before the range check, which
    // would reject it.
    if (index == 0xFFFFFFFFu)
    {
        return static_cast<UINT>(drop->paths.size());
    }
    if (index >= drop->paths.size())
    {
        return 0;
    }
    const std::string& path = drop->paths[index];
    // Without a buffer the answer is the path's length, not counting the terminator, so a caller
    // must allocate one byte more.
    if (buffer == nullptr || size == 0)
    {
        return static_cast<UINT>(path.size());
    }
    // Size is at least 1 here, so the subtraction cannot wrap. A 7-character path in a 5-byte
    // buffer gives 4 characters and the terminator, and the result is 4.
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

// Ends the list's life, so the handle must not be used again. Null does nothing.
void DragFinish(HDROP drop)
{
    delete drop;
}

// The window keeps ownership; the pointer is good only until DestroyWindow or ResetWindows.
void* GetNativeWindow(HWND window)
{
    Window* target = FindWindow(window);
    return target != nullptr ? target->sdl : nullptr;
}

// Asks SDL directly, so SetFocusFromDisplay does not change this answer.
bool IsWindowFocused(HWND window)
{
    Window* target = FindWindow(window);
    return target != nullptr && (SDL_GetWindowFlags(target->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Right Ctrl, scan code 29 and extended, gives 0x011D0001; as a repeat it gives 0x411D0001. The
// Alt and key-release bits are left for the caller to add.
LPARAM MakeKeyLParam(const int scanCode, const bool extended, const bool repeat)
{
    std::uint32_t bits = 1; // repeat count
    bits |= static_cast<std::uint32_t>(scanCode & 0xFF) << 16;
    if (extended)
    {
        bits |= 1u << 24;
    }
    if (repeat)
    {
        bits |= 1u << 30;
    }
    return static_cast<LPARAM>(bits);
}

LPARAM MakePointLParam(const int x, const int y)
{
    // Negative coordinates keep their low 16 bits, so -1, 5 becomes 0x0005FFFF; a reader must
    // treat each half as a signed 16-bit value.
    return MakeSize(x, y);
}

namespace test
{

void SetKeyHeld(const int virtualKey, const bool held)
{
    SetHeld(virtualKey, held);
}

// The caller owns the list until it calls DragFinish or posts it in a WM_DROPFILES message, which
// then carries the ownership.
HDROP MakeDrop(const char* const* paths, const int count)
{
    DropList* drop = new DropList();
    for (int i = 0; i < count; ++i)
    {
        drop->paths.emplace_back(paths[i] != nullptr ? paths[i] : "");
    }
    return drop;
}

// Pumps SDL first so waiting events are counted, along with a pending quit. Timers that are due
// but not yet posted are not.
int PendingMessageCount()
{
    PumpSdl();
    return static_cast<int>(windowLayer.queue.size()) + (windowLayer.quitPending ? 1 : 0);
}

// Clears timers and held keys as well as messages, so nothing from one test can reach the next.
void DiscardMessages()
{
    // Pulls in what SDL still holds, so those events are thrown away now instead of turning up
    // later.
    PumpSdl();
    for (const MSG& waiting : windowLayer.queue)
    {
        if (waiting.message == WM_DROPFILES)
        {
            delete reinterpret_cast<DropList*>(waiting.wParam);
        }
    }
    windowLayer.queue.clear();
    windowLayer.quitPending = false;
    windowLayer.quitCode = 0;
    windowLayer.timers.clear();
    windowLayer.keyHeld.fill(false);
}

// Sends no WM_DESTROY, unlike DestroyWindow. SDL itself stays started, so the next RegisterClass
// does not initialise it again.
void ResetWindows()
{
    DiscardMessages();
    for (const std::unique_ptr<Window>& window : windowLayer.windows)
    {
        SDL_DestroyWindow(window->sdl);
    }
    windowLayer.windows.clear();
    windowLayer.classes.clear();
    windowLayer.cursorCounter = 0;
}

void SetFocusFromDisplay(const bool follow)
{
    windowLayer.focusFromDisplay = follow;
}

} // namespace test

} // namespace win
