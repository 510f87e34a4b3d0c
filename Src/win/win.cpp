/*
 * Runs the program from start to exit code and turns window messages into shell events. WinMain
 * brings up the shell, window and engine in that order, loops, and takes them down in reverse.
 * Messages reach ShellWindowProc, whose handlers unpack the parameters and pass them to the
 * shell's dispatchers. Frames come from ShellRaiseIdle, called by the loop when no message waits
 * and by timer and sizing messages. The file-level state and platform objects carry the flags,
 * window handle and last mouse position between these calls, so the order in which they are set
 * matters.
 */
#include "win.h"

#include "platform/engine/Engine.h"
#include "shell/Shell.h"

#include <cmath>

using namespace win;

namespace
{

// Flags of the window layer.
struct ShellWindowState
{
    // Starts at 1 so that the loop draws frames even before the first WM_ACTIVATE arrives.
    std::int32_t active = 1;
    // Set by WinMain between engine start and stop; while 0, size messages and frames are held
    // back.
    std::int32_t engineRunning = 0;
    // While 0, the next mouse move is recorded but not reported, because there is no earlier
    // position to subtract.
    std::int32_t mousePositionKnown = 0;
    bool inFrame = false;
    // Filled by ShellInitPlatform and needed again by ShellTermPlatform, which must end the same
    // timer period that was begun.
    TIMECAPS timerCaps;
};

ShellPlatform platform;
ShellWindowState state;

constexpr char CLASS_NAME[] = "RwAppClass";
constexpr UINT DROP_PATH_SIZE = 260;
constexpr UINT BACKGROUND_TIMER_ID = 1;
// A tick every 20 ms allows at most about 50 background frames a second.
constexpr UINT BACKGROUND_TIMER_MS = 20;

// The signed result matters for mouse positions: with the capture held, the cursor can lie left of
// the client area, and 0xFFFB must read as -5, not 65531.
std::int16_t LowWord(const std::uintptr_t value)
{
    return static_cast<std::int16_t>(value & 0xFFFF);
}

std::int16_t HighWord(const std::uintptr_t value)
{
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

// ShellGetKeyIndex yields 0 to 255, so the lookup stays inside the 256 entries of the table.
KeyStatus MakeKeyStatus(const LPARAM lParam)
{
    KeyStatus status;
    status.keyIndex = ShellGetKeyIndex(lParam);
    status.keyCode = KeyCodeTable[status.keyIndex];
    return status;
}

// Bit 30 of a key message tells that the key was already down before it, which marks an
// auto-repeat.
bool IsRepeat(const LPARAM lParam)
{
    return (static_cast<std::uint32_t>(lParam) & (1u << 30)) != 0;
}

// Held keys report one key-down, as repeats leave before either dispatch. The keyboard handler
// sees Esc first; the quit event follows when testEsc is set, which the window procedure does for
// WM_KEYDOWN but not for WM_SYSKEYDOWN.
void HandleKeyDown(const LPARAM lParam, const bool testEsc)
{
    if (IsRepeat(lParam))
    {
        return;
    }
    KeyStatus status = MakeKeyStatus(lParam);
    ShellDispatchKeyboardEvent(SHELL_EVENT_KEY_DOWN, &status);
    if (testEsc && status.keyCode == KEY_ESC)
    {
        ShellDispatchEvent(SHELL_EVENT_QUIT, nullptr);
    }
}

void HandleKeyUp(const LPARAM lParam)
{
    KeyStatus status = MakeKeyStatus(lParam);
    ShellDispatchKeyboardEvent(SHELL_EVENT_KEY_UP, &status);
}

void HandleSize(const LPARAM lParam)
{
    // The cast back to unsigned undoes LowWord's sign: a width of 40000 would otherwise read as
    // -25536 and be dropped below.
    const int width = static_cast<std::uint16_t>(LowWord(static_cast<std::uintptr_t>(lParam)));
    const int height = static_cast<std::uint16_t>(HighWord(static_cast<std::uintptr_t>(lParam)));
    // A minimised window reports a size of 0 by 0, which must not reach the camera. Sizes sent
    // before the engine runs are dropped too; WinMain sends the first one itself.
    if (state.engineRunning == 0 || width <= 0 || height <= 0)
    {
        return;
    }
    RECT rectangle{0, 0, width, height};
    ShellDispatchEvent(SHELL_EVENT_CAMERA_SIZE, &rectangle);
    if (rectangle.right != width && rectangle.bottom != height)
    {
        ReleaseCapture();
    }
}

void HandleActivate(HWND window, const WPARAM wParam)
{
    // The low word of WM_ACTIVATE is 0 when the window loses activation; the other values mean it
    // gains it.
    if (LowWord(wParam) == 0)
    {
        // Once active is 0 the loop sleeps in WaitMessage, so this timer is what keeps frames
        // coming in the background.
        SetTimer(window, BACKGROUND_TIMER_ID, BACKGROUND_TIMER_MS, nullptr);
        state.active = 0;
        // The parameter carries the number 0 or 1 itself, not an address, so a handler must not
        // dereference it.
        ShellDispatchEvent(SHELL_EVENT_ACTIVATE, reinterpret_cast<void*>(static_cast<std::intptr_t>(0)));
        return;
    }
    KillTimer(window, BACKGROUND_TIMER_ID);
    state.active = 1;
    ShellDispatchEvent(SHELL_EVENT_ACTIVATE, reinterpret_cast<void*>(static_cast<std::intptr_t>(1)));
}

void HandleMouseMove(const LPARAM lParam)
{
    if (state.active == 0)
    {
        return;
    }
    const float x = static_cast<float>(LowWord(static_cast<std::uintptr_t>(lParam)));
    const float y = static_cast<float>(HighWord(static_cast<std::uintptr_t>(lParam)));
    // With a last position of 100 and a new one of 112 the handler gets deltaX 12. The first move
    // after start or after ShellPlaceMouseCursor skips this and just stores its position.
    if (state.mousePositionKnown != 0)
    {
        MouseStatus status;
        status.x = x;
        status.y = y;
        status.deltaX = x - platform.lastMouseX;
        status.deltaY = y - platform.lastMouseY;
        ShellDispatchMouseEvent(SHELL_EVENT_MOUSE_MOVE, &status);
    }
    state.mousePositionKnown = 1;
    platform.lastMouseX = x;
    platform.lastMouseY = y;
}

void HandleButtonDown(HWND window, const WPARAM wParam, const LPARAM lParam, const int event)
{
    // The deltas keep their default of 0, since a press carries a position but no movement.
    MouseStatus status;
    status.x = static_cast<float>(LowWord(static_cast<std::uintptr_t>(lParam)));
    status.y = static_cast<float>(HighWord(static_cast<std::uintptr_t>(lParam)));
    status.shift = (wParam & MK_SHIFT) != 0 ? 1 : 0;
    status.control = (wParam & MK_CONTROL) != 0 ? 1 : 0;
    // The capture keeps moves and the button release coming to this window when the cursor leaves
    // it; the button-up messages release it.
    SetCapture(window);
    ShellDispatchMouseEvent(event, &status);
}

// A dropped path names a file to load when it holds a drive colon or a third backslash.
bool IsLoadablePath(const char* path)
{
    // "C:\a" passes at the colon and "\\server\share" at its third backslash, while "\dir\file"
    // holds just two and fails.
    int backslashes = 0;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == ':')
        {
            return true;
        }
        if (*c == '\\' && ++backslashes == 3)
        {
            return true;
        }
    }
    return false;
}

void HandleDropFiles(const WPARAM wParam)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    // The loop below changes the default file system, so a non-null one is remembered here and put
    // back once the drop is done.
    FileSystem* keptDefault = FileSystemManagerGetDefault();
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    // Files load from last to first. Testing i > 0 and using i - 1 keeps the unsigned counter from
    // wrapping: a count of 3 visits 2, 1, 0, and a count of 0 visits none.
    for (UINT i = count; i > 0; --i)
    {
        // Zeroed so that a query which writes nothing leaves an empty string, which the test below
        // skips.
        char path[DROP_PATH_SIZE] = {};
        DragQueryFile(drop, i - 1, path, DROP_PATH_SIZE);
        if (path[0] == '\0' || !IsLoadablePath(path))
        {
            continue;
        }
        FileSystem* dropFileSystem = Win32FileSystemCreate("uncd", "", 20);
        if (dropFileSystem != nullptr)
        {
            if (FileSystemManagerRegister(dropFileSystem))
            {
                FileSystemManagerSetDefault(dropFileSystem);
            }
            else
            {
                // An unregistered file system is still owned here, so it is destroyed and the
                // current default stays in place.
                FileSystemDestroy(dropFileSystem);
            }
        }
        else
        {
            FileSystemManagerSetDefault(FileSystemManagerGet("uncd"));
        }
        // The path is a local buffer reused for the next file; a handler that needs it later must
        // copy it.
        ShellDispatchEvent(SHELL_EVENT_FILE_LOAD, path);
    }
    if (keptDefault != nullptr)
    {
        FileSystemManagerSetDefault(keptDefault);
    }
    // This releases the drop handle's memory, so it has to follow the last query.
    DragFinish(drop);
}

// Waiting messages come first, one a turn; without any, an inactive window sleeps and an active
// one draws a frame. The message is the caller's, so that WM_QUIT's wParam is still there for the
// exit code.
void RunMessageLoop(MSG& message)
{
    for (;;)
    {
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD) != 0)
        {
            if (message.message == WM_QUIT)
            {
                return;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        else if (state.active == 0)
        {
            WaitMessage();
        }
        else if (state.engineRunning != 0)
        {
            ShellRaiseIdle();
        }
        // Tested after each turn, so a handler that sets the flag ends the loop without a WM_QUIT.
        if (shellGlobals.quit != 0)
        {
            return;
        }
    }
}

} // namespace

HINSTANCE shellInstance = nullptr;

// clang-format off
const std::int32_t KeyCodeTable[256] = {
    // 0-15
    KEY_NONE, KEY_ESC, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', KEY_BACKSPACE, KEY_TAB,
    // 16-31
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', KEY_ENTER, KEY_LCTRL, 'a', 's',
    // 32-47
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', KEY_LSHIFT, '#', 'z', 'x', 'c', 'v',
    // 48-63
    'b', 'n', 'm', ',', '.', '/', KEY_RSHIFT, KEY_TIMES, KEY_LALT, ' ', KEY_CAPSLOCK, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5,
    // 64-79
    KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_NUMLOCK, KEY_NONE, KEY_HOME, KEY_PADUP, KEY_PADPGUP, KEY_MINUS, KEY_PADLEFT, KEY_PAD5, KEY_PADRIGHT, KEY_PLUS, KEY_PADEND,
    // 80-95
    KEY_PADDOWN, KEY_PADPGDN, KEY_PADINS, KEY_PADDEL, KEY_NONE, KEY_NONE, '\\', KEY_F11, KEY_F12, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 96-111
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 112-127
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 128-143
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 144-159
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_PADENTER, KEY_RCTRL, KEY_NONE, KEY_NONE,
    // 160-175
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 176-191
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_DIVIDE, KEY_NONE, KEY_NONE, KEY_RALT, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 192-207
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NUMLOCK, KEY_NONE, KEY_HOME, KEY_UP, KEY_PGUP, KEY_NONE, KEY_LEFT, KEY_NONE, KEY_RIGHT, KEY_NONE, KEY_END,
    // 208-223
    KEY_DOWN, KEY_PGDN, KEY_INSERT, KEY_DELETE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 224-239
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
    // 240-255
    KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE, KEY_NONE,
};
// clang-format on

int WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, const char* /*commandLine*/,
            const int showCommand)
{
    if (ShellDispatchEvent(SHELL_EVENT_INITIALISE, nullptr) == EVENT_ERROR)
    {
        // A failed start is a failure, not a normal end.
        return 1;
    }
    if (ShellRegisterClass(instance) == 0)
    {
        // INITIALISE has succeeded by now, so this and the later failure paths each send TERMINATE
        // to match it.
        ShellDispatchEvent(SHELL_EVENT_TERMINATE, nullptr);
        return 1;
    }
    shellInstance = instance;

    const std::vector<std::string> words = ShellSplitCommandLine(GetCommandLine());
    for (size_t i = 1; i < words.size(); ++i)
    {
        // The handler receives a writable copy; changes to it do not reach the words, which are
        // passed out again after the engine starts.
        std::string word = words[i];
        ShellDispatchEvent(SHELL_EVENT_PREINIT_COMMAND_LINE, word.data());
    }

    // Created after the first pass over the words, because the title and size it reads from
    // shellGlobals may still be set by that pass.
    HWND window = ShellCreateWindow(instance);
    if (window == nullptr)
    {
        ShellDispatchEvent(SHELL_EVENT_TERMINATE, nullptr);
        return 1;
    }
    // Stored before the engine starts, as ShellGetWindow and ShellShowCameraRaster read the handle
    // from here.
    platform.window = window;
    platform.instance = instance;

    if (ShellDispatchEvent(SHELL_EVENT_ENGINE_INIT, window) == EVENT_ERROR)
    {
        DestroyWindow(window);
        platform.window = nullptr;
        ShellDispatchEvent(SHELL_EVENT_TERMINATE, nullptr);
        return 1;
    }
    // From here on, size, timer and sizing messages reach the game; setting it earlier would let
    // them in before the engine exists.
    state.engineRunning = 1;

    for (size_t i = 1; i < words.size(); ++i)
    {
        std::string word = words[i];
        ShellDispatchEvent(SHELL_EVENT_COMMAND_LINE, word.data());
    }

    // Size messages sent while the window was created were dropped by HandleSize, so the opening
    // size is dispatched by hand.
    RECT rectangle{0, 0, shellGlobals.maxWidth, shellGlobals.maxHeight};
    ShellDispatchEvent(SHELL_EVENT_CAMERA_SIZE, &rectangle);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    ShellPlaceMouseCursor(static_cast<float>(shellGlobals.maxWidth) * 0.5f,
                          static_cast<float>(shellGlobals.maxHeight) * 0.5f);

    // The exit code is the last message's wParam; a loop that never took one ends with 0.
    MSG message;
    // A handler may have asked to quit during start-up; the loop is then skipped, but the full
    // shutdown below still runs.
    if (shellGlobals.quit == 0)
    {
        RunMessageLoop(message);
    }

    // Cleared before the engine stops, so that messages sent during the shutdown, such as those
    // from DestroyWindow, cannot raise a frame.
    state.engineRunning = 0;
    ShellDispatchEvent(SHELL_EVENT_ENGINE_TERM, nullptr);
    DestroyWindow(window);
    platform.window = nullptr;
    ShellDispatchEvent(SHELL_EVENT_TERMINATE, nullptr);
    return static_cast<int>(message.wParam);
}

// Windows calls this both from DispatchMessage and directly from inside other calls, such as
// DestroyWindow. A return of 0 marks a message as dealt with; the rest go to DefWindowProc.
LRESULT ShellWindowProc(HWND window, const UINT message, const WPARAM wParam, const LPARAM lParam)
{
    switch (message)
    {
        case WM_CREATE:
            DragAcceptFiles(window, 1);
            return 0;
        // WM_CLOSE does not pass to DefWindowProc, which would destroy the window at once. It
        // posts WM_QUIT instead, and WinMain destroys the window after the engine has stopped.
        case WM_CLOSE:
        case WM_DESTROY:
            ClipCursor(nullptr);
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            HandleSize(lParam);
            return 0;
        case WM_ACTIVATE:
            HandleActivate(window, wParam);
            return 0;
        case WM_TIMER:
            if (state.engineRunning != 0)
            {
                ShellRaiseIdle();
            }
            return 0;
        case WM_SIZING:
        {
            // While the user drags a border, Windows runs its own message loop and RunMessageLoop
            // gets no turn, so frames are raised from here.
            if (state.engineRunning != 0)
            {
                ShellRaiseIdle();
            }
            const RECT* drag = reinterpret_cast<const RECT*>(lParam);
            if (drag != nullptr)
            {
                // The window follows the drag at once. SWP_NOMOVE makes the two zeros count for
                // nothing; a drag rectangle from 100 to 740 gives a width of 640.
                SetWindowPos(window, nullptr, 0, 0, drag->right - drag->left, drag->bottom - drag->top,
                             SWP_NOMOVE);
            }
            return 0;
        }
        case WM_KEYDOWN:
            HandleKeyDown(lParam, true);
            return 0;
        case WM_SYSKEYDOWN:
            HandleKeyDown(lParam, false);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            HandleKeyUp(lParam);
            return 0;
        case WM_MOUSEMOVE:
            HandleMouseMove(lParam);
            return 0;
        case WM_LBUTTONDOWN:
            HandleButtonDown(window, wParam, lParam, SHELL_EVENT_LEFT_BUTTON_DOWN);
            return 0;
        case WM_RBUTTONDOWN:
            HandleButtonDown(window, wParam, lParam, SHELL_EVENT_RIGHT_BUTTON_DOWN);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            // Button releases carry no MouseStatus, so a handler must expect null here.
            ShellDispatchMouseEvent(SHELL_EVENT_LEFT_BUTTON_UP, nullptr);
            return 0;
        case WM_RBUTTONUP:
            ReleaseCapture();
            ShellDispatchMouseEvent(SHELL_EVENT_RIGHT_BUTTON_UP, nullptr);
            return 0;
        case WM_MOUSEWHEEL:
        {
            // Just the direction is kept: a wheel delta of 120 gives 1 and -120 gives 0, whatever
            // its size.
            std::int32_t forward = HighWord(wParam) >= 0 ? 1 : 0;
            ShellDispatchMouseEvent(SHELL_EVENT_MOUSE_WHEEL, &forward);
            return 0;
        }
        case WM_DROPFILES:
            HandleDropFiles(wParam);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

ATOM ShellRegisterClass(HINSTANCE instance)
{
    WNDCLASS windowClass;
    windowClass.style = CS_BYTEALIGNWINDOW;
    windowClass.lpfnWndProc = ShellWindowProc;
    windowClass.hInstance = instance;
    // ShellCreateWindow looks the class up by this same name, so registration must come first.
    windowClass.lpszClassName = CLASS_NAME;
    return RegisterClass(windowClass);
}

HWND ShellCreateWindow(HINSTANCE instance)
{
    RECT rectangle{0, 0, shellGlobals.maxWidth, shellGlobals.maxHeight};
    // The maximum size is meant for the client area. The call widens the rectangle by borders and
    // title bar, which can make left and top negative, hence the subtractions below: -8 to 648 is
    // 656 wide.
    AdjustWindowRect(&rectangle, WS_OVERLAPPEDWINDOW, 0);
    return CreateWindow(CLASS_NAME, shellGlobals.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        rectangle.right - rectangle.left, rectangle.bottom - rectangle.top, nullptr, nullptr,
                        instance, nullptr);
}

std::vector<std::string> ShellSplitCommandLine(const char* commandLine)
{
    // A byte of 32 or less or of 128 or more outside double quotes ends a word; each quote toggles
    // quoting. A word loses its opening quotes and one closing quote; a word of quotes alone is an
    // empty word, counted and kept like any other.
    std::vector<std::string> words;
    if (commandLine == nullptr)
    {
        return words;
    }
    const std::string line = commandLine;
    bool inQuotes = false;
    size_t wordStart = std::string::npos;
    // One turn past the last character acts as a separator and closes a word that runs to the end
    // of the line.
    for (size_t i = 0; i <= line.size(); ++i)
    {
        const unsigned char byte = i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
        const bool atEnd = i == line.size();
        const bool separator = atEnd || (!inQuotes && (byte <= 32 || byte >= 128));
        if (!separator)
        {
            if (wordStart == std::string::npos)
            {
                wordStart = i;
            }
            if (byte == '"')
            {
                inQuotes = !inQuotes;
            }
            continue;
        }
        if (wordStart == std::string::npos)
        {
            continue;
        }
        // For "my file" in quotes followed by a space, the word starts at 0 and ends at 9; first
        // becomes 1 and last 8, leaving the 7 characters between the quotes.
        size_t first = wordStart;
        while (first < i && line[first] == '"')
        {
            ++first;
        }
        size_t last = i;
        // For a word of two quotes first has already reached the end, so this test keeps last from
        // dropping below it and the length stays 0.
        if (last > first && line[last - 1] == '"')
        {
            --last;
        }
        words.push_back(line.substr(first, last - first));
        wordStart = std::string::npos;
    }
    return words;
}

std::int32_t ShellGetKeyIndex(const LPARAM lParam)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(lParam);
    // Bits 16 to 23 hold the scan code and bit 24 marks an extended key. Left Ctrl gives 29; right
    // Ctrl has the same code with the bit set and gives 29 + 128 = 157, its own table entry.
    std::int32_t index = static_cast<std::int32_t>((bits >> 16) & 0xFF);
    if ((bits & (1u << 24)) != 0)
    {
        index |= 128;
    }
    return index;
}

int ShellInitPlatform()
{
    platform.fullScreen = 0;
    platform.lastMouseX = 0.0f;
    platform.lastMouseY = 0.0f;
    shellGlobals.platform = &platform;
    timeGetDevCaps(&state.timerCaps, sizeof(TIMECAPS));
    // Asks for the finest timer period the device supports; each such call needs a matching
    // timeEndPeriod, made in ShellTermPlatform.
    timeBeginPeriod(state.timerCaps.wPeriodMin);
    return 1;
}

void ShellTermPlatform()
{
    timeEndPeriod(state.timerCaps.wPeriodMin);
}

HWND ShellGetWindow()
{
    return platform.window;
}

void ShellShowCameraRaster(Camera* camera)
{
    CameraShowRaster(camera, platform.window, 0);
}

int ShellShowCursor(const int show)
{
    return ShowCursor(show);
}

void ShellPlaceMouseCursor(const float x, const float y)
{
    if (state.active == 0)
    {
        return;
    }
    // Cleared before the cursor jumps, so that the move message caused by the jump is stored as a
    // new starting point and not reported as the player's movement.
    state.mousePositionKnown = 0;
    POINT point{static_cast<std::int32_t>(std::trunc(x)), static_cast<std::int32_t>(std::trunc(y))};
    // The arguments count from the client area's corner, while SetCursorPos takes screen
    // positions.
    ClientToScreen(platform.window, &point);
    SetCursorPos(point.x, point.y);
}

void ShellRaiseIdle()
{
    if (state.inFrame)
    {
        return;
    }
    // A handler that pumps messages can bring a timer or sizing message back here before the
    // dispatch returns; the flag stops that second entry.
    state.inFrame = true;
    ShellDispatchEvent(SHELL_EVENT_IDLE, nullptr);
    state.inFrame = false;
}

bool ShellIsInFrame()
{
    return state.inFrame;
}

void ShellResetPlatformState()
{
    // This also forgets the timer period, so ShellTermPlatform has to run before it. The platform
    // object is overwritten in place, so a pointer to it in shellGlobals stays valid.
    state = ShellWindowState{};
    platform = ShellPlatform{};
    shellInstance = nullptr;
}
