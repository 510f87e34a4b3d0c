#pragma once

// Our own stand-in for the few Win32 and WinMM operations the shell and the game call, over SDL2.
// The names and message numbers are those the shell is written against; the types are ours, and no
// SDL type appears here. Everything works headless: with SDL's dummy video driver a window exists
// without pixels, messages flow, and tests post input through PostMessage and the test hooks below.

#include <cstdint>

namespace win
{

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BOOL = int;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct Window;
using HWND = Window*;
using HINSTANCE = void*;
struct DropList;
using HDROP = DropList*;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct RECT
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

struct WNDCLASS
{
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    const void* hIcon = nullptr;
    const void* hCursor = nullptr;
    const void* hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct TIMECAPS
{
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
};

struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_DROPFILES = 0x0233;

constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr int GWL_STYLE = -16;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// Virtual-key codes.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F10 = 0x79;

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_FIXED = 3;

constexpr UINT MB_OK = 0;
constexpr int IDOK = 1;

// Window class and window. The window procedure also runs inside CreateWindow (WM_CREATE, WM_SIZE)
// and DestroyWindow (WM_DESTROY), as on Windows.
ATOM RegisterClass(const WNDCLASS& windowClass);
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, const void* menu, HINSTANCE instance, const void* parameter);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
std::intptr_t SetWindowLong(HWND window, int index, std::intptr_t value);
// GWL_STYLE only; 0 for any other index or no window.
std::intptr_t GetWindowLong(HWND window, int index);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL SetWindowText(HWND window, const char* text);
HINSTANCE GetModuleHandle(const char* name);

// Messages, loop and timers. PostMessage with no window posts to the program's one window.
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
BOOL WaitMessage();
void PostQuitMessage(int exitCode);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT milliseconds, const void* callback);
BOOL KillTimer(HWND window, std::uintptr_t id);

// Keys, mouse and cursor. A polled key is held while non-zero; every key counts as up while the
// window has no focus.
std::int16_t GetAsyncKeyState(int virtualKey);
int ShowCursor(BOOL show);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL SetCursorPos(int x, int y);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
BOOL ClipCursor(const RECT* rect);
void DragAcceptFiles(HWND window, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

// Time. timeGetTime is a monotonic millisecond clock that wraps after 2^32 ms.
UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
DWORD timeGetTime();
void GetSystemTime(SYSTEMTIME* time);

// Files and drives. One fixed drive (C:) is reported.
const char* GetCommandLine();
DWORD GetCurrentDirectory(DWORD size, char* buffer);
char* CharUpper(char* text);
DWORD GetLogicalDrives();
UINT GetDriveType(const char* root);

// Diagnostics. MessageBox is modal only in an interactive run (a display, CI unset, VEXA_NO_MODAL
// unset); otherwise it writes one line to standard error and answers IDOK at once.
void OutputDebugString(const char* text);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
bool IsInteractive();

// The runtime's random numbers: 0..32767 from the classic linear congruential generator, as the
// game's chance tests expect. The C library's rand is left alone.
constexpr int RANDOM_MAX = 0x7FFF;
void RandomSeed(unsigned int seed);
int Random();

// The command line is built from main's arguments; GetCommandLine returns it, quoted so that the
// shell's splitting gives the same words back. An argument holding a double quote cannot come back
// whole and is left out, with a line on the error stream (the program's name becomes an empty word).
void SetCommandLine(int argc, const char* const* argv);

// The parameter words of key and mouse messages as the layer posts them: a key's repeat count 1,
// scan code, extended bit and previous-state bit; a point's x and y in client pixels.
LPARAM MakeKeyLParam(int scanCode, bool extended, bool repeat);
LPARAM MakePointLParam(int x, int y);

// The window as the drawing layer needs it (an SDL_Window*); null for a null handle.
void* GetNativeWindow(HWND window);
bool IsWindowFocused(HWND window);

} // namespace win
