#pragma once

#include <cstdint>

// The platform-independent shell: the event codes through which the window layer talks to the
// game's handler, the dispatcher that offers each event to the platform hook, the game and the
// shell's own defaults, and those defaults (engine start and stop, device choice, image formats,
// file systems).

enum ShellEvent
{
    SHELL_EVENT_CAMERA_SIZE = 0,
    SHELL_EVENT_COMMAND_LINE = 1,
    SHELL_EVENT_FILE_LOAD = 2,
    SHELL_EVENT_DEBUG_INIT = 3,
    SHELL_EVENT_INPUT_DEVICES = 4,
    SHELL_EVENT_LEFT_BUTTON_DOWN = 5,
    SHELL_EVENT_LEFT_BUTTON_UP = 6,
    SHELL_EVENT_MOUSE_MOVE = 7,
    SHELL_EVENT_MOUSE_WHEEL = 8,
    SHELL_EVENT_PLUGIN_ATTACH = 9,
    SHELL_EVENT_IMAGE_FORMATS = 10,
    SHELL_EVENT_RIGHT_BUTTON_DOWN = 11,
    SHELL_EVENT_RIGHT_BUTTON_UP = 12,
    SHELL_EVENT_ENGINE_INIT = 13,
    SHELL_EVENT_ENGINE_TERM = 14,
    SHELL_EVENT_SELECT_DEVICE = 15,
    SHELL_EVENT_INITIALISE = 16,
    SHELL_EVENT_TERMINATE = 17,
    SHELL_EVENT_IDLE = 18,
    SHELL_EVENT_KEY_DOWN = 19,
    SHELL_EVENT_KEY_UP = 20,
    SHELL_EVENT_QUIT = 21,
    SHELL_EVENT_PREINIT_COMMAND_LINE = 28,
    SHELL_EVENT_ACTIVATE = 29,
    SHELL_EVENT_MEMORY_FUNCTIONS = 30
};

enum EventStatus
{
    EVENT_ERROR = 0,
    EVENT_PROCESSED = 1,
    EVENT_NOT_PROCESSED = 2
};

enum InputDeviceType
{
    INPUT_DEVICE_KEYBOARD = 0,
    INPUT_DEVICE_MOUSE = 1,
    INPUT_DEVICE_PAD = 2
};

using InputEventHandler = EventStatus (*)(int event, void* parameter);

struct InputDevice
{
    InputDeviceType type = INPUT_DEVICE_KEYBOARD;
    std::int32_t used = 0;
    InputEventHandler handler = nullptr;
};

struct ShellPlatform;

struct ShellGlobals
{
    const char* title = nullptr;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
    std::int32_t quit = 0;
    ShellPlatform* platform = nullptr;
    InputDevice keyboard{INPUT_DEVICE_KEYBOARD, 0, nullptr};
    InputDevice mouse{INPUT_DEVICE_MOUSE, 0, nullptr};
    InputDevice pad{INPUT_DEVICE_PAD, 0, nullptr};
};

extern ShellGlobals shellGlobals;

// The game's handler of every shell event, bound to the dispatcher directly.
EventStatus HandleShellEvent(int event, void* parameter);

EventStatus ShellDispatchEvent(int event, void* parameter);
EventStatus ShellHandlePlatformEvent(int event, void* parameter);
int ShellAttachInputDevice(int type, InputEventHandler handler);
EventStatus ShellDispatchKeyboardEvent(int event, void* parameter);
EventStatus ShellDispatchMouseEvent(int event, void* parameter);

int ShellSetDefaults();
int ShellStartEngine(void* window);
void ShellStopEngine();
int ShellSelectDevice();
int ShellRegisterImageFormats();
int ShellInstallFileSystems();

// The debug output and then a key-up and a key-down of code 255 to the keyboard handler.
void ShellReportError(const char* message);
