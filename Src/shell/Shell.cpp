/*
 * Routes the shell's events and brings the engine up and down. ShellDispatchEvent offers an event
 * to the platform hook, then to HandleShellEvent, then to RunDefault, and stops at the first real
 * answer. ShellStartEngine raises its own events through RaiseToGame, which leaves the defaults
 * out, and records each finished step so that a failure can be unwound. The window size, title,
 * quit flag and input slots are shared through shellGlobals, which ShellSetDefaults must reset
 * before handlers are attached.
 */
#include "Shell.h"

#include "ShellServices.h"
#include "platform/engine/Engine.h"
#include "win/win.h"

#include <cstdlib>
#include <cstring>

using namespace win;

ShellGlobals shellGlobals;

namespace
{

constexpr std::size_t RESOURCE_ARENA_SIZE = 4194304;
constexpr DWORD DIRECTORY_BUFFER_SIZE = 260;
constexpr int OPEN_FILE_SLOTS = 20;

// This and the next three functions share the C heap, so a block from any of them can go to
// ShellFree or ShellRealloc. The hint is ignored.
void* ShellMalloc(const std::size_t size, std::uint32_t /*hint*/)
{
    return std::malloc(size);
}

void ShellFree(void* pointer)
{
    std::free(pointer);
}

void* ShellRealloc(void* pointer, const std::size_t size, std::uint32_t /*hint*/)
{
    return std::realloc(pointer, size);
}

void* ShellCalloc(const std::size_t count, const std::size_t size, std::uint32_t /*hint*/)
{
    return std::calloc(count, size);
}

// Kept at file scope because EngineInit receives its address, so the table outlives the call to
// ShellStartEngine.
MemoryFunctions memoryFunctions;

// Engine start raises its events to the platform hook and the game only, never to the defaults.
EventStatus RaiseToGame(const int event, void* parameter)
{
    const EventStatus platformAnswer = ShellHandlePlatformEvent(event, parameter);
    if (platformAnswer != EVENT_NOT_PROCESSED)
    {
        return platformAnswer;
    }
    return HandleShellEvent(event, parameter);
}

EventStatus Answer(const int success)
{
    return success != 0 ? EVENT_PROCESSED : EVENT_ERROR;
}

EventStatus RunDefault(const int event, void* parameter)
{
    switch (event)
    {
        case SHELL_EVENT_COMMAND_LINE:
            // Raised again through the full dispatch, so the platform hook and the game can each
            // take the file. Whatever they answer, the command line counts as processed.
            ShellDispatchEvent(SHELL_EVENT_FILE_LOAD, parameter);
            return EVENT_PROCESSED;
        case SHELL_EVENT_DEBUG_INIT:
            return EVENT_PROCESSED;
        case SHELL_EVENT_IMAGE_FORMATS:
            return Answer(ShellRegisterImageFormats());
        case SHELL_EVENT_ENGINE_INIT:
            return Answer(ShellStartEngine(parameter));
        case SHELL_EVENT_ENGINE_TERM:
            ShellStopEngine();
            return EVENT_PROCESSED;
        case SHELL_EVENT_SELECT_DEVICE:
            return Answer(ShellSelectDevice());
        case SHELL_EVENT_INITIALISE:
            return Answer(ShellSetDefaults());
        case SHELL_EVENT_TERMINATE:
            ShellTermPlatform();
            return EVENT_PROCESSED;
        case SHELL_EVENT_PREINIT_COMMAND_LINE:
        {
            const char* word = static_cast<const char*>(parameter);
            // Only this exact word is accepted; a null or any other word answers with an error.
            return word != nullptr && std::strcmp(word, "-vms") == 0 ? EVENT_PROCESSED : EVENT_ERROR;
        }
        default:
            return EVENT_NOT_PROCESSED;
    }
}

// The steps of engine start that set something up, undone in reverse when a later step fails.
struct EngineStartProgress
{
    bool initialised = false;
    bool opened = false;
    bool started = false;
    bool charsetOpen = false;
    bool fileSystemsOpen = false;
};

// Always returns 0, so a failing step can return the call as its own result. If CharsetOpen fails,
// the first three flags are set, and the engine is stopped, closed and terminated in that order.
int UndoEngineStart(const EngineStartProgress& progress)
{
    if (progress.fileSystemsOpen)
    {
        FileSystemManagerClose();
    }
    if (progress.charsetOpen)
    {
        CharsetClose();
    }
    if (progress.started)
    {
        EngineStop();
    }
    if (progress.opened)
    {
        EngineClose();
    }
    if (progress.initialised)
    {
        EngineTerm();
    }
    return 0;
}

TextureDictionary* DestroyDictionaryCallback(TextureDictionary* dictionary, void* /*data*/)
{
    TextureDictionaryDestroy(dictionary);
    // The walk only looks at null, so the destroyed dictionary's pointer lets it go on.
    return dictionary;
}

} // namespace

EventStatus ShellDispatchEvent(const int event, void* parameter)
{
    const EventStatus platformAnswer = ShellHandlePlatformEvent(event, parameter);
    if (platformAnswer != EVENT_NOT_PROCESSED)
    {
        return platformAnswer;
    }
    const EventStatus gameAnswer = HandleShellEvent(event, parameter);
    if (event == SHELL_EVENT_QUIT)
    {
        // Set after the game has seen the event but whatever it answered, so the game can react to
        // a quit but not refuse it.
        shellGlobals.quit = 1;
    }
    if (gameAnswer != EVENT_NOT_PROCESSED)
    {
        return gameAnswer;
    }
    return RunDefault(event, parameter);
}

// Fills in the allocator table yet still answers that nothing was processed, so the game sees the
// same table next and could replace its entries.
EventStatus ShellHandlePlatformEvent(const int event, void* parameter)
{
    if (event == SHELL_EVENT_MEMORY_FUNCTIONS && parameter != nullptr)
    {
        MemoryFunctions* table = static_cast<MemoryFunctions*>(parameter);
        table->allocate = ShellMalloc;
        table->free = ShellFree;
        table->reallocate = ShellRealloc;
        table->allocateZeroed = ShellCalloc;
    }
    return EVENT_NOT_PROCESSED;
}

// A second call for the same device replaces its handler. An unknown type returns 0 and changes
// nothing. A null handler is stored, and the keyboard and mouse dispatchers then decline their
// events.
int ShellAttachInputDevice(const int type, const InputEventHandler handler)
{
    InputDevice* device = nullptr;
    switch (type)
    {
        case INPUT_DEVICE_KEYBOARD:
            device = &shellGlobals.keyboard;
            break;
        case INPUT_DEVICE_MOUSE:
            device = &shellGlobals.mouse;
            break;
        case INPUT_DEVICE_PAD:
            device = &shellGlobals.pad;
            break;
        default:
            return 0;
    }
    device->handler = handler;
    device->used = 1;
    return 1;
}

EventStatus ShellDispatchKeyboardEvent(const int event, void* parameter)
{
    if (shellGlobals.keyboard.used == 0 || shellGlobals.keyboard.handler == nullptr)
    {
        return EVENT_NOT_PROCESSED;
    }
    return shellGlobals.keyboard.handler(event, parameter);
}

EventStatus ShellDispatchMouseEvent(const int event, void* parameter)
{
    if (shellGlobals.mouse.used == 0 || shellGlobals.mouse.handler == nullptr)
    {
        return EVENT_NOT_PROCESSED;
    }
    return shellGlobals.mouse.handler(event, parameter);
}

// The fields are reset before ShellInitPlatform, so values set by that call survive. Attached
// handlers are lost here, so attaching must come later.
int ShellSetDefaults()
{
    shellGlobals.title = "RenderWare Application";
    shellGlobals.maxWidth = 0;
    shellGlobals.maxHeight = 0;
    shellGlobals.quit = 0;
    shellGlobals.keyboard = InputDevice{INPUT_DEVICE_KEYBOARD, 0, nullptr};
    shellGlobals.mouse = InputDevice{INPUT_DEVICE_MOUSE, 0, nullptr};
    shellGlobals.pad = InputDevice{INPUT_DEVICE_PAD, 0, nullptr};
    return ShellInitPlatform();
}

// Returns 1 with everything running, or 0 after undoing the steps already done. Each progress flag
// is raised only once its step has succeeded; raising it earlier would make the undo close
// something that never opened.
int ShellStartEngine(void* window)
{
    EngineStartProgress progress;
    memoryFunctions = MemoryFunctions{};
    if (RaiseToGame(SHELL_EVENT_MEMORY_FUNCTIONS, &memoryFunctions) == EVENT_ERROR)
    {
        return UndoEngineStart(progress);
    }
    if (!EngineInit(&memoryFunctions, 0, RESOURCE_ARENA_SIZE))
    {
        return UndoEngineStart(progress);
    }
    progress.initialised = true;
    RaiseToGame(SHELL_EVENT_DEBUG_INIT, nullptr);
    if (RaiseToGame(SHELL_EVENT_PLUGIN_ATTACH, nullptr) == EVENT_ERROR)
    {
        return UndoEngineStart(progress);
    }
    if (RaiseToGame(SHELL_EVENT_INPUT_DEVICES, nullptr) == EVENT_ERROR)
    {
        return UndoEngineStart(progress);
    }
    if (!EngineOpen(window))
    {
        return UndoEngineStart(progress);
    }
    progress.opened = true;
    // Falls between EngineOpen and EngineStart so that the engine starts in the mode chosen here.
    // RaiseToGame does not reach the defaults, so the default is run by hand when nobody answers;
    // HandleShellEvent declines this event, which leaves the choice to ShellSelectDevice.
    EventStatus selected = RaiseToGame(SHELL_EVENT_SELECT_DEVICE, window);
    if (selected == EVENT_NOT_PROCESSED)
    {
        selected = RunDefault(SHELL_EVENT_SELECT_DEVICE, window);
    }
    if (selected == EVENT_ERROR)
    {
        return UndoEngineStart(progress);
    }
    if (!EngineStart())
    {
        return UndoEngineStart(progress);
    }
    progress.started = true;
    // Neither answer is tested for an error, so an image format that cannot be registered does not
    // stop the start.
    if (RaiseToGame(SHELL_EVENT_IMAGE_FORMATS, nullptr) == EVENT_NOT_PROCESSED)
    {
        RunDefault(SHELL_EVENT_IMAGE_FORMATS, nullptr);
    }
    if (!CharsetOpen())
    {
        return UndoEngineStart(progress);
    }
    progress.charsetOpen = true;
    if (!FileSystemManagerOpen(-1))
    {
        return UndoEngineStart(progress);
    }
    progress.fileSystemsOpen = true;
    if (ShellInstallFileSystems() == 0)
    {
        return UndoEngineStart(progress);
    }
    return 1;
}

// Expects an engine that started fully, since it consults no progress flags. The texture
// dictionaries are destroyed while the engine is still running, before EngineStop.
void ShellStopEngine()
{
    CharsetClose();
    TextureDictionaryForAll(DestroyDictionaryCallback, nullptr);
    FileSystemManagerClose();
    EngineStop();
    EngineClose();
    EngineTerm();
}

int ShellSelectDevice()
{
    if (EngineGetNumSubSystems() == 0)
    {
        return 0;
    }
    // Mode 0 is used when none is 1024 by 768. The loop does not stop at a match, so the last one
    // wins: with matches at 3 and 7, mode 7 is chosen.
    int chosen = 0;
    const int modeCount = EngineGetNumVideoModes();
    for (int i = 0; i < modeCount; ++i)
    {
        VideoMode mode;
        if (EngineGetVideoModeInfo(&mode, i) && mode.width == 1024 && mode.height == 768)
        {
            chosen = i;
        }
    }
    if (!EngineSetSubSystem(EngineGetCurrentSubSystem()) || !EngineSetVideoMode(chosen))
    {
        return 0;
    }
    VideoMode current;
    EngineGetVideoModeInfo(&current, EngineGetCurrentVideoMode());
    HWND window = ShellGetWindow();
    if ((current.flags & VIDEO_MODE_EXCLUSIVE) != 0)
    {
        // An exclusive mode dictates the size, so it replaces whatever was set before.
        shellGlobals.maxWidth = current.width;
        shellGlobals.maxHeight = current.height;
        if (shellGlobals.platform != nullptr)
        {
            shellGlobals.platform->fullScreen = 1;
        }
        SetWindowLong(window, GWL_STYLE, static_cast<std::intptr_t>(WS_POPUP));
        // On Win32 a new style reaches the window's frame only with the frame-changed flag. The
        // other flags make the call ignore the zeros given for position and size.
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        return 1;
    }
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    shellGlobals.maxWidth = client.right;
    shellGlobals.maxHeight = client.bottom;
    return 1;
}

// Stops at the first format that fails, so PNG is not tried when BMP could not be registered.
int ShellRegisterImageFormats()
{
    if (!ImageRegisterFormat("bmp", BmpImageRead, nullptr))
    {
        return 0;
    }
    return ImageRegisterFormat("png", PngImageRead, nullptr) ? 1 : 0;
}

// Registers one file system for the current directory and one for each usable drive, and makes the
// one that matches the current directory the default.
int ShellInstallFileSystems()
{
    char directory[DIRECTORY_BUFFER_SIZE] = {};
    // With 260 bytes the longest directory accepted has 258 characters. If the buffer is too
    // small, Win32 returns the size it needs, which the test below rejects as well.
    const DWORD length = GetCurrentDirectory(DIRECTORY_BUFFER_SIZE, directory);
    // Room for the "\" and the terminator, or the step fails.
    if (length == 0 || length + 2 > DIRECTORY_BUFFER_SIZE)
    {
        return 0;
    }
    directory[length] = '\\';
    directory[length + 1] = '\0';

    FileSystem* unc = Win32FileSystemCreate("unc", directory, OPEN_FILE_SLOTS);
    if (unc == nullptr)
    {
        return 0;
    }
    if (!FileSystemManagerRegister(unc))
    {
        // The manager did not take it, so it is still this function's to destroy.
        FileSystemDestroy(unc);
        return 0;
    }
    // The loop builds its letters in upper case, so a directory on "c:" must read "C:" for the
    // comparison with directory[0] to match.
    CharUpper(directory);

    const DWORD drives = GetLogicalDrives();
    // Bit n of the mask stands for the letter n places after A: for 2 the mask is 4 and the letter
    // C. Starting at 1 leaves out drive A, and 25 is Z.
    for (int drive = 1; drive <= 25; ++drive)
    {
        if ((drives & (1u << drive)) == 0)
        {
            continue;
        }
        const char letter = static_cast<char>('A' + drive);
        const char root[] = {letter, ':', '\\', '\0'};
        // GetDriveType expects a root with its trailing backslash, while the file system's prefix
        // has none, hence the two strings.
        const UINT type = GetDriveType(root);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        {
            continue;
        }
        const char name[] = {letter, '\0'};
        const char prefix[] = {letter, ':', '\0'};
        FileSystem* driveFileSystem = Win32FileSystemCreate(name, prefix, OPEN_FILE_SLOTS);
        if (driveFileSystem == nullptr)
        {
            // One failing drive fails the whole step, and ShellStartEngine then closes the manager
            // with what was registered before.
            return 0;
        }
        if (!FileSystemManagerRegister(driveFileSystem))
        {
            FileSystemDestroy(driveFileSystem);
            return 0;
        }
        // Without a colon in second place the directory is a network path such as \\server\share,
        // so the first file system becomes the default, set again on each drive registered.
        // Otherwise only the drive with the directory's letter is chosen.
        if (directory[1] != ':')
        {
            FileSystemManagerSetDefault(unc);
        }
        else if (directory[0] == letter)
        {
            FileSystemManagerSetDefault(driveFileSystem);
        }
    }
    return 1;
}

// After printing, a release and then a press of KEY_NONE go straight to the keyboard handler, and
// its answers are dropped. The status is a local variable, so a handler must not keep the pointer.
void ShellReportError(const char* message)
{
    ShellPrintError(message);
    if (shellGlobals.keyboard.used == 0 || shellGlobals.keyboard.handler == nullptr)
    {
        return;
    }
    KeyStatus status;
    status.keyIndex = KEY_NONE;
    status.keyCode = KEY_NONE;
    shellGlobals.keyboard.handler(SHELL_EVENT_KEY_UP, &status);
    shellGlobals.keyboard.handler(SHELL_EVENT_KEY_DOWN, &status);
}
