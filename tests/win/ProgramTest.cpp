// The program driven headless through its own message queue: messages are posted before the
// entry point runs, or from inside a frame, and the events the game would see are recorded.

#include "platform/engine/Engine.h"
#include "platform/engine/EngineTestHooks.h"
#include "platform/win/Win32TestHooks.h"
#include "shell/Shell.h"
#include "win/win.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Holds a copy of an event's payload, so a test can examine it after Run returns. Only the fields
// that belong to the event are filled in; the others say nothing about it.
struct Recorded
{
    int event = 0;
    KeyStatus key;
    MouseStatus mouse;
    win::RECT rectangle;
    std::string text;
    std::intptr_t value = 0;
};

// The handlers are plain functions with no context argument, so they share their log and settings
// with the tests through these globals. SetUp must reset each of them.
std::vector<Recorded> recorded;
// Called from inside each frame with a number that starts at 1, which lets a test act at a chosen
// moment while the program runs.
std::function<void(int frame)> onFrame;
int frames = 0;
// Makes the initialise event answer EVENT_ERROR, to test a start that fails before the engine is
// involved.
bool failInitialise = false;
// The client size the game asks for at initialise.
int windowWidth = 1024;

EventStatus RecordKeyboard(const int event, void* parameter)
{
    Recorded entry;
    entry.event = event;
    entry.key = *static_cast<const KeyStatus*>(parameter);
    recorded.push_back(entry);
    return EVENT_PROCESSED;
}

// The payload type depends on the event, so the pointer is read only for events whose type is
// handled here. A left button release, for example, is logged without its payload.
EventStatus RecordMouse(const int event, void* parameter)
{
    Recorded entry;
    entry.event = event;
    if (event == SHELL_EVENT_MOUSE_MOVE || event == SHELL_EVENT_LEFT_BUTTON_DOWN)
    {
        entry.mouse = *static_cast<const MouseStatus*>(parameter);
    }
    if (event == SHELL_EVENT_MOUSE_WHEEL)
    {
        entry.value = *static_cast<const std::int32_t*>(parameter);
    }
    recorded.push_back(entry);
    return EVENT_PROCESSED;
}

} // namespace

// Stands in for the game. It lies outside the unnamed namespace because the shell must be able to
// link to it by name.
EventStatus HandleShellEvent(const int event, void* parameter)
{
    Recorded entry;
    entry.event = event;
    switch (event)
    {
        case SHELL_EVENT_INITIALISE:
            // The defaults are set before the window size, so they cannot overwrite it. A zero
            // result from ShellSetDefaults counts as a failed start.
            if (failInitialise || ShellSetDefaults() == 0)
            {
                return EVENT_ERROR;
            }
            shellGlobals.maxWidth = windowWidth;
            shellGlobals.maxHeight = 768;
            break;
        // From here on, keyboard and mouse events go to the two recorders. This case returns
        // directly, because the shared ending would report the event as not processed.
        case SHELL_EVENT_INPUT_DEVICES:
            ShellAttachInputDevice(INPUT_DEVICE_KEYBOARD, RecordKeyboard);
            ShellAttachInputDevice(INPUT_DEVICE_MOUSE, RecordMouse);
            recorded.push_back(entry);
            return EVENT_PROCESSED;
        case SHELL_EVENT_CAMERA_SIZE:
            entry.rectangle = *static_cast<const win::RECT*>(parameter);
            break;
        // The parameter is the value itself, 0 or 1, and not a pointer to it.
        case SHELL_EVENT_ACTIVATE:
            entry.value = reinterpret_cast<std::intptr_t>(parameter);
            break;
        case SHELL_EVENT_FILE_LOAD:
            entry.text = static_cast<const char*>(parameter);
            // The default file system has to be sampled during the load, since it is a different
            // one once the drop has been handled.
            entry.value = FileSystemManagerGetDefault() == FileSystemManagerGet("uncd") ? 1 : 0;
            break;
        case SHELL_EVENT_IDLE:
            // Counting comes before the callback, so the first frame is number 1. The idle event
            // is logged after the callback, behind any events raised inside it.
            ++frames;
            if (onFrame)
            {
                onFrame(frames);
            }
            break;
        default:
            break;
    }
    recorded.push_back(entry);
    // Recording an event does not claim it: apart from the cases that return early, only idle and
    // initialise are reported as processed.
    const bool taken = event == SHELL_EVENT_IDLE || event == SHELL_EVENT_INITIALISE;
    return taken ? EVENT_PROCESSED : EVENT_NOT_PROCESSED;
}

namespace
{

// Gives each test a fresh start for a complete run of the program. Messages posted before Run wait
// in the queue until its loop takes them.
class ProgramTest : public testing::Test
{
protected:
    // Some tests call this again between two runs in one body, so it has to undo everything an
    // earlier run or setting left behind. Settings for the next run must follow it.
    void SetUp() override
    {
        recorded.clear();
        onFrame = nullptr;
        frames = 0;
        failInitialise = false;
        windowWidth = 1024;
        engine_test::Reset();
        win::test::ResetWindows();
        ShellResetPlatformState();
        const char* argv[] = {"vexachain"};
        win::SetCommandLine(1, argv);
    }

    void TearDown() override { win::test::ResetWindows(); }

    // Returns only when the program ends. Unless the start fails, a test must queue a close or an
    // Esc, or post one from onFrame, or this call never comes back. The exit code tells the two
    // apart: 0 for a close, 27 for Esc.
    static int Run() { return WinMain(win::GetModuleHandle(nullptr), nullptr, "", win::SW_SHOWNORMAL); }

    // The window is null because messages are often posted before Run has created one.
    static void Post(const win::UINT message, const win::WPARAM wParam, const win::LPARAM lParam)
    {
        win::PostMessage(nullptr, message, wParam, lParam);
    }

    // The extended bit is always off, so the key index equals scanCode. The key code follows from
    // that index and not from virtualKey, so callers pass a matching pair.
    static void PostKey(const win::UINT message, const int scanCode, const win::WPARAM virtualKey,
                        const bool repeat = false)
    {
        Post(message, virtualKey, win::MakeKeyLParam(scanCode, false, repeat));
    }

    static std::vector<Recorded> Events(const int event)
    {
        std::vector<Recorded> matching;
        for (const Recorded& entry : recorded)
        {
            if (entry.event == event)
            {
                matching.push_back(entry);
            }
        }
        return matching;
    }

    // Gives the first occurrence, or -1 if there is none. As -1 is below every real position, a
    // "comes before" check proves nothing unless the earlier event is known to exist, hence the
    // separate ASSERT_GE checks.
    static int IndexOf(const int event)
    {
        for (size_t i = 0; i < recorded.size(); ++i)
        {
            if (recorded[i].event == event)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(ProgramTest, ClosingTheWindowExitsWithZeroAfterTheEngineStops)
{
    Post(win::WM_CLOSE, 0, 0);
    EXPECT_EQ(Run(), 0);
    ASSERT_GE(IndexOf(SHELL_EVENT_ENGINE_TERM), 0);
    EXPECT_LT(IndexOf(SHELL_EVENT_ENGINE_TERM), IndexOf(SHELL_EVENT_TERMINATE));
    const std::vector<std::string>& log = engine_test::CallLog();
    // Being last in the log, EngineTerm shows that no logged engine call follows it.
    EXPECT_EQ(log.back(), "EngineTerm");
}

TEST_F(ProgramTest, AHeldKeyGivesOneKeyDownAndOneKeyUp)
{
    PostKey(win::WM_KEYDOWN, 30, 'A');
    PostKey(win::WM_KEYDOWN, 30, 'A', true);
    PostKey(win::WM_KEYDOWN, 30, 'A', true);
    // Windows marks a release as previously down, just like a repeated press. The repeat filter
    // must therefore apply to presses only, or no release would ever arrive.
    PostKey(win::WM_KEYUP, 30, 'A', true);
    Post(win::WM_CLOSE, 0, 0);
    EXPECT_EQ(Run(), 0);
    const std::vector<Recorded> downs = Events(SHELL_EVENT_KEY_DOWN);
    const std::vector<Recorded> ups = Events(SHELL_EVENT_KEY_UP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].key.keyIndex, 30);
    EXPECT_EQ(downs[0].key.keyCode, 'a');
    EXPECT_EQ(ups[0].key.keyCode, 'a');
}

TEST_F(ProgramTest, EscReachesTheKeyboardBeforeTheQuitAndExitsWith27)
{
    PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
    // Queued behind Esc to show that the loop stops at once and leaves the rest of the queue
    // alone.
    PostKey(win::WM_KEYDOWN, 48, 'B');
    EXPECT_EQ(Run(), 27);
    const int keyDown = IndexOf(SHELL_EVENT_KEY_DOWN);
    ASSERT_GE(keyDown, 0);
    EXPECT_EQ(recorded[static_cast<size_t>(keyDown)].key.keyCode, KEY_ESC);
    EXPECT_LT(keyDown, IndexOf(SHELL_EVENT_QUIT));
    EXPECT_EQ(Events(SHELL_EVENT_KEY_DOWN).size(), 1u); // nothing after Esc is handled
}

TEST_F(ProgramTest, SystemKeysReachTheKeyboardButNeverTheDefaultProcessing)
{
    PostKey(win::WM_SYSKEYDOWN, 1, win::VK_ESCAPE);
    PostKey(win::WM_SYSKEYUP, 1, win::VK_ESCAPE);
    // Alt+F4: the default processing would close the window.
    Post(win::WM_SYSKEYDOWN, 0x73, win::MakeKeyLParam(62, false, false) | (1 << 29));
    // The plain Esc waits for frame 2, so the program has to survive the system keys first. Had
    // Alt+F4 closed the window, the exit code would be 0 instead of 27.
    onFrame = [](const int frame)
    {
        if (frame == 2)
        {
            PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
        }
    };
    EXPECT_EQ(Run(), 27);
    EXPECT_GE(frames, 2);
    const std::vector<Recorded> downs = Events(SHELL_EVENT_KEY_DOWN);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].key.keyCode, KEY_ESC);
    // F1 has scan code 59, so 62 is the fourth function key.
    EXPECT_EQ(downs[1].key.keyCode, KEY_F4);
    EXPECT_EQ(Events(SHELL_EVENT_KEY_UP).size(), 1u);
    EXPECT_EQ(Events(SHELL_EVENT_QUIT).size(), 1u); // from the plain Esc alone
}

TEST_F(ProgramTest, SizesRaiseCameraSizeOnlyWhileTheEngineRunsAndNeverForZero)
{
    // The first message has both sides zero and the second only the height. Either is enough for
    // the size to be dropped.
    Post(win::WM_SIZE, 1, win::MakePointLParam(0, 0));
    Post(win::WM_SIZE, 0, win::MakePointLParam(800, 0));
    Post(win::WM_SIZE, 0, win::MakePointLParam(800, 600));
    Post(win::WM_CLOSE, 0, 0);
    EXPECT_EQ(Run(), 0);
    // The size sent while the window was made came before the engine ran and raised nothing.
    EXPECT_LT(IndexOf(SHELL_EVENT_ENGINE_INIT), IndexOf(SHELL_EVENT_CAMERA_SIZE));
    const std::vector<Recorded> sizes = Events(SHELL_EVENT_CAMERA_SIZE);
    ASSERT_GE(sizes.size(), 2u);
    // No posted message carries this size: it is the one requested at initialise, raised by the
    // program itself.
    EXPECT_EQ(sizes[0].rectangle.right, 1024);
    EXPECT_EQ(sizes[0].rectangle.bottom, 768);
    EXPECT_EQ(sizes[1].rectangle.right, 800);
    EXPECT_EQ(sizes[1].rectangle.bottom, 600);
    for (const Recorded& size : sizes)
    {
        EXPECT_GT(size.rectangle.right, 0);
        EXPECT_GT(size.rectangle.bottom, 0);
    }
}

TEST_F(ProgramTest, MouseMovesRecordFirstAndIgnoreTheInactiveWindow)
{
    // The first move only sets the starting point and raises no event, since there is no earlier
    // position to measure from.
    Post(win::WM_MOUSEMOVE, 0, win::MakePointLParam(100, 100));
    Post(win::WM_MOUSEMOVE, 0, win::MakePointLParam(110, 105));
    Post(win::WM_ACTIVATE, 0, 0);
    Post(win::WM_MOUSEMOVE, 0, win::MakePointLParam(300, 300));
    Post(win::WM_ACTIVATE, 1, 0);
    Post(win::WM_MOUSEMOVE, 0, win::MakePointLParam(120, 100));
    // Coordinates are signed 16-bit halves of lParam. Read as unsigned, -5 would turn into 65531.
    Post(win::WM_LBUTTONDOWN, win::MK_SHIFT, win::MakePointLParam(-5, 7));
    Post(win::WM_LBUTTONUP, 0, 0);
    // The wheel distance is the signed high word of wParam: 0xFF88 is -120, one notch backwards.
    Post(win::WM_MOUSEWHEEL, static_cast<win::WPARAM>(0xFF88u) << 16, 0);
    // Esc ends the loop at once, before the cursor placement's own move arrives.
    PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
    EXPECT_EQ(Run(), 27);
    const std::vector<Recorded> moves = Events(SHELL_EVENT_MOUSE_MOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FLOAT_EQ(moves[0].mouse.x, 110.0f);
    EXPECT_FLOAT_EQ(moves[0].mouse.deltaX, 10.0f);
    EXPECT_FLOAT_EQ(moves[0].mouse.deltaY, 5.0f);
    // Measured from (110, 105) to (120, 100), giving 10 and -5. Had the move to (300, 300) been
    // remembered while inactive, the deltas would be -180 and -200.
    EXPECT_FLOAT_EQ(moves[1].mouse.deltaX, 10.0f);
    EXPECT_FLOAT_EQ(moves[1].mouse.deltaY, -5.0f);
    const std::vector<Recorded> presses = Events(SHELL_EVENT_LEFT_BUTTON_DOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_FLOAT_EQ(presses[0].mouse.x, -5.0f);
    EXPECT_EQ(presses[0].mouse.shift, 1);
    EXPECT_EQ(presses[0].mouse.control, 0);
    EXPECT_EQ(Events(SHELL_EVENT_LEFT_BUTTON_UP).size(), 1u);
    const std::vector<Recorded> wheel = Events(SHELL_EVENT_MOUSE_WHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].value, 0); // turned backwards
    const std::vector<Recorded> activations = Events(SHELL_EVENT_ACTIVATE);
    ASSERT_GE(activations.size(), 2u);
    EXPECT_EQ(activations[0].value, 0);
    EXPECT_EQ(activations[1].value, 1);
}

// The test posts no timer message, so the ticks that drive these frames come from the running
// program. Esc posted in frame 3 ends the loop before a fourth.
TEST_F(ProgramTest, AnInactiveWindowRunsAFrameOnEachTimerTick)
{
    Post(win::WM_ACTIVATE, 0, 0);
    onFrame = [](const int frame)
    {
        if (frame == 3)
        {
            PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
        }
    };
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(frames, 3);
}

TEST_F(ProgramTest, AFrameNeverStartsInsideARunningFrame)
{
    // Starts at -1 so that a callback that never ran cannot pass for the expected 1.
    int framesSeenInside = -1;
    onFrame = [&framesSeenInside](const int frame)
    {
        if (frame == 1)
        {
            // A timer tick or a modal box inside the frame would start another one.
            ShellWindowProc(ShellGetWindow(), win::WM_TIMER, 1, 0);
            win::RECT drag{0, 0, 1040, 807};
            // The window procedure is called directly, because a posted message would wait until
            // the frame was over and test nothing. WM_SIZING passes its rectangle by pointer in
            // lParam, and drag outlives the call.
            ShellWindowProc(ShellGetWindow(), win::WM_SIZING, 0, reinterpret_cast<win::LPARAM>(&drag));
            ShellRaiseIdle();
            framesSeenInside = frames;
            PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
        }
    };
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(framesSeenInside, 1);
    // The marker must be cleared when a frame ends, or it would block every later one.
    EXPECT_FALSE(ShellIsInFrame());
}

TEST_F(ProgramTest, DroppedFilesLoadFromTheLastUnderTheirOwnFileSystem)
{
    const char* paths[] = {"C:\\levels\\a.dff", "plain.txt", "x\\y\\z\\w.dat", "", "one\\two\\three"};
    Post(win::WM_DROPFILES, reinterpret_cast<win::WPARAM>(win::test::MakeDrop(paths, 5)), 0);
    // Filled from inside the first frame, after the queued drop has been handled and while the
    // program is still running.
    std::string defaultAfterDrop;
    onFrame = [&defaultAfterDrop](const int frame)
    {
        if (frame == 1)
        {
            const FileSystem* fileSystem = FileSystemManagerGetDefault();
            defaultAfterDrop = fileSystem != nullptr ? fileSystem->name : "";
            PostKey(win::WM_KEYDOWN, 1, win::VK_ESCAPE);
        }
    };
    EXPECT_EQ(Run(), 27);
    const std::vector<Recorded> loads = Events(SHELL_EVENT_FILE_LOAD);
    ASSERT_EQ(loads.size(), 2u);
    // Five paths give two loads, with the later path first. The default file system is "uncd"
    // during both loads and "unc" afterwards.
    EXPECT_EQ(loads[0].text, "x\\y\\z\\w.dat");
    EXPECT_EQ(loads[1].text, "C:\\levels\\a.dff");
    EXPECT_EQ(loads[0].value, 1);
    EXPECT_EQ(loads[1].value, 1);
    EXPECT_EQ(defaultAfterDrop, "unc");
}

TEST_F(ProgramTest, AFailedStartExitsWithOne)
{
    // The engine gets as far as starting and then fails, so no frame runs, yet the terminate event
    // is still raised.
    engine_test::FailCall("EngineStart");
    EXPECT_EQ(Run(), 1);
    EXPECT_GE(IndexOf(SHELL_EVENT_TERMINATE), 0);
    EXPECT_EQ(IndexOf(SHELL_EVENT_IDLE), -1);

    SetUp();
    // Set after SetUp, which clears it. This failure comes earlier, before the engine's init
    // event.
    failInitialise = true;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(IndexOf(SHELL_EVENT_ENGINE_INIT), -1);
}

// Serves only to fill in the class registered below; the test creates no window from it.
win::LRESULT IgnoreMessages(win::HWND /*window*/, win::UINT /*message*/, win::WPARAM /*wParam*/,
                            win::LPARAM /*lParam*/)
{
    return 0;
}

TEST_F(ProgramTest, NoWindowClassOrNoWindowExitsWithOneAfterTheTerminate)
{
    // Another program part holds the class already.
    win::WNDCLASS taken;
    taken.lpfnWndProc = IgnoreMessages;
    taken.lpszClassName = "RwAppClass";
    // Class names are unique, so the program's own registration under this name must fail. If the
    // name stopped matching, Run would start normally and, with nothing queued to end it, never
    // return.
    ASSERT_NE(win::RegisterClass(taken), 0);
    EXPECT_EQ(Run(), 1);
    EXPECT_GE(IndexOf(SHELL_EVENT_TERMINATE), 0);
    EXPECT_EQ(IndexOf(SHELL_EVENT_ENGINE_INIT), -1);

    // No display makes a window this wide.
    SetUp();
    windowWidth = 20000;
    EXPECT_EQ(Run(), 1);
    EXPECT_GE(IndexOf(SHELL_EVENT_TERMINATE), 0);
    EXPECT_EQ(IndexOf(SHELL_EVENT_ENGINE_INIT), -1);
}

TEST_F(ProgramTest, AnExclusiveModeTurnsTheWindowIntoAFullScreenPopup)
{
    struct Case
    {
        std::uint32_t modeFlags;
        win::DWORD style;
        bool fullScreen;
    };
    const Case cases[] = {
        {VIDEO_MODE_EXCLUSIVE, win::WS_POPUP, true},
        {0, win::WS_OVERLAPPEDWINDOW, false},
    };
    for (const Case& entry : cases)
    {
        SetUp();
        // With one mode on offer the program has nothing else to choose, so its flags alone decide
        // the kind of window.
        engine_test::SetVideoModes({{1024, 768, 32, entry.modeFlags}});
        std::intptr_t style = 0;
        Uint32 sdlFlags = 0;
        // The window exists only during Run, so its state is copied out from within a frame. The
        // captured locals belong to this loop pass and outlive the run.
        onFrame = [&](int)
        {
            style = win::GetWindowLong(ShellGetWindow(), win::GWL_STYLE);
            sdlFlags = SDL_GetWindowFlags(static_cast<SDL_Window*>(win::GetNativeWindow(ShellGetWindow())));
            win::PostMessage(nullptr, win::WM_CLOSE, 0, 0);
        };
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(style, static_cast<std::intptr_t>(entry.style)) << entry.modeFlags;
        // SDL's desktop full-screen flag is made of two bits, one shared with ordinary full
        // screen, so the whole mask is compared rather than tested for non-zero.
        const bool fullScreen = (sdlFlags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
        EXPECT_EQ(fullScreen, entry.fullScreen) << entry.modeFlags;
    }
}

TEST_F(ProgramTest, CommandLineWordsAreOfferedBeforeAndAfterTheEngineStarts)
{
    const char* argv[] = {"vexachain", "-vms", "x"};
    win::SetCommandLine(3, argv);
    Post(win::WM_CLOSE, 0, 0);
    EXPECT_EQ(Run(), 0);
    const std::vector<Recorded> preinit = Events(SHELL_EVENT_PREINIT_COMMAND_LINE);
    const std::vector<Recorded> words = Events(SHELL_EVENT_COMMAND_LINE);
    // Two events for three arguments: the program name is not offered. Both words are offered
    // again after the engine starts, because the handler reported them as not processed the first
    // time.
    EXPECT_EQ(preinit.size(), 2u);
    EXPECT_EQ(words.size(), 2u);
    EXPECT_LT(IndexOf(SHELL_EVENT_PREINIT_COMMAND_LINE), IndexOf(SHELL_EVENT_ENGINE_INIT));
    EXPECT_GT(IndexOf(SHELL_EVENT_COMMAND_LINE), IndexOf(SHELL_EVENT_ENGINE_INIT));
}

} // namespace
