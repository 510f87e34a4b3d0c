/*
 * Checks that SDL events and window calls turn into the messages a Windows program expects. Tests
 * push SDL events, drain the queue with TakeMessages and compare message, wParam and lParam, or
 * poll the key state afterwards. Messages sent straight to the window procedure take another path
 * and land in seen. The fixture supplies a window with an emptied queue; the key table is tested
 * without one.
 */
#include "platform/win/SdlKeyTable.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{

// Global because RecordingProcedure is a plain callback with no object to write to. Creation
// messages land here too, so a test clears it before the action it examines.
std::vector<win::MSG> seen;

win::LRESULT RecordingProcedure(win::HWND window, const win::UINT message, const win::WPARAM wParam,
                                const win::LPARAM lParam)
{
    seen.push_back(win::MSG{window, message, wParam, lParam, 0});
    return 0;
}

class WindowLayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        seen.clear();
        win::WNDCLASS windowClass;
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.lpszClassName = "TestClass";
        win::RegisterClass(windowClass);
        // The extra 16 and 39 are the frame's share of the width and height, so the client area
        // comes out as 1024 by 768.
        window =
            win::CreateWindow("TestClass", "test", win::WS_OVERLAPPEDWINDOW, win::CW_USEDEFAULT,
                              win::CW_USEDEFAULT, 1024 + 16, 768 + 39, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Drops whatever creation queued, so the tests count only their own messages.
        win::test::DiscardMessages();
    }

    void TearDown() override
    {
        win::DestroyWindow(window);
        // The timer test's clock reads a local variable by reference, so it must not stay
        // installed for the next test.
        win::test::SetClock(nullptr);
    }

    // Every message waiting now, taken as the shell's loop takes them.
    std::vector<win::MSG> TakeMessages()
    {
        // A null window and a range of 0 to 0 mean no filter. The messages are removed but not
        // dispatched, so a WM_CLOSE taken here does not close the window.
        std::vector<win::MSG> taken;
        win::MSG message;
        while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE) != 0)
        {
            taken.push_back(message);
        }
        return taken;
    }

    win::HWND window = nullptr;
};

// Derives the pressed state from the type, so the two cannot disagree. A held Alt is passed as a
// modifier and needs no key event of its own.
SDL_Event KeyEvent(const Uint32 type, const SDL_Scancode scancode, const Uint16 modifiers, const Uint8 repeat)
{
    SDL_Event event = {};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

TEST_F(WindowLayerTest, CreationRunsTheProcedureWithCreateAndTheClientSize)
{
    // Drops the first window's creation messages. The two expected below reach the procedure
    // during CreateWindow itself, before a message loop runs.
    seen.clear();
    win::HWND second = win::CreateWindow("TestClass", "second", win::WS_OVERLAPPEDWINDOW, 0, 0, 640 + 16,
                                         480 + 39, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, win::WM_CREATE);
    EXPECT_EQ(seen[1].message, win::WM_SIZE);
    EXPECT_EQ(seen[1].lParam, win::MakePointLParam(640, 480));
    win::RECT client;
    EXPECT_EQ(win::GetClientRect(second, &client), 1);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);

    seen.clear();
    win::DestroyWindow(second);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, win::WM_DESTROY);
    // An unregistered class yields a null window.
    EXPECT_EQ(win::CreateWindow("NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

// AdjustWindowRect adds a frame around a client area and CreateWindow takes one off: SetUp asked
// for 1040 by 807, which has to leave 1024 by 768.
TEST_F(WindowLayerTest, AdjustWindowRectAndCreateWindowAgreeOnTheFrame)
{
    win::RECT rectangle{0, 0, 1024, 768};
    win::AdjustWindowRect(&rectangle, win::WS_OVERLAPPEDWINDOW, 0);
    EXPECT_GT(rectangle.right - rectangle.left, 1024);
    EXPECT_GT(rectangle.bottom - rectangle.top, 768);
    win::RECT client;
    win::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 768);
}

// Seven events give seven messages, so the repeated press is not swallowed. Alt held down, or F10
// even alone, selects the WM_SYSKEY forms.
TEST_F(WindowLayerTest, SdlKeysBecomeKeyMessagesWithSetOneScanCodes)
{
    SDL_Event events[] = {
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_HOME, KMOD_NONE, 0),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_HOME, KMOD_NONE, 1),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_HOME, KMOD_NONE, 0),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT, 0),
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, KMOD_NONE, 0),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_F10, KMOD_NONE, 0),
    };
    for (SDL_Event& event : events)
    {
        SDL_PushEvent(&event);
    }
    const std::vector<win::MSG> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 7u);

    struct Expected
    {
        win::UINT message;
        int scanCode;
        bool extended;
        bool repeat;
        win::WPARAM virtualKey;
    };
    const Expected expected[] = {
        {win::WM_KEYDOWN, 1, false, false, 27},           {win::WM_KEYDOWN, 71, true, false, win::VK_HOME},
        {win::WM_KEYDOWN, 71, true, true, win::VK_HOME},  {win::WM_KEYUP, 71, true, true, win::VK_HOME},
        {win::WM_SYSKEYDOWN, 45, false, false, 'X'},      {win::WM_SYSKEYDOWN, 68, false, false, win::VK_F10},
        {win::WM_SYSKEYUP, 68, false, true, win::VK_F10},
    };
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // lParam holds the scan code in bits 16 to 23, the extended mark in bit 24 and the key's
        // earlier state in bit 30. The first press of Home has scan code 71 (0x47) and bit 24 set,
        // so its high word is 0x0147. A release has bit 30 set, because the key was down before
        // it.
        const std::uint32_t bits = static_cast<std::uint32_t>(messages[i].lParam);
        EXPECT_EQ(messages[i].message, expected[i].message) << i;
        EXPECT_EQ(static_cast<int>((bits >> 16) & 0xFF), expected[i].scanCode) << i;
        EXPECT_EQ((bits & (1u << 24)) != 0, expected[i].extended) << i;
        EXPECT_EQ((bits & (1u << 30)) != 0, expected[i].repeat) << i;
        EXPECT_EQ(messages[i].wParam, expected[i].virtualKey) << i;
    }
}

TEST_F(WindowLayerTest, PolledKeysFollowTheKeyEventsAndCountAsUpWithoutFocus)
{
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_NONE, 0);
    SDL_PushEvent(&down);
    // Takes the key's own message out of the queue, so that the later count of one covers the
    // focus change alone.
    TakeMessages();
    EXPECT_NE(win::GetAsyncKeyState(win::VK_LEFT), 0);
    EXPECT_EQ(win::GetAsyncKeyState(win::VK_RIGHT), 0);

    SDL_Event focusLost = {};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focusLost);
    const std::vector<win::MSG> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, win::WM_ACTIVATE);
    EXPECT_EQ(messages[0].wParam, 0u);
    // No release event was sent: losing focus alone has to clear the key, or it would seem stuck.
    EXPECT_EQ(win::GetAsyncKeyState(win::VK_LEFT), 0);

    // The hook makes a key read as held although the window has not regained focus. Code 999 is
    // beyond the 256 virtual keys and has to read as up.
    win::test::SetKeyHeld(win::VK_SPACE, true);
    EXPECT_NE(win::GetAsyncKeyState(win::VK_SPACE), 0);
    EXPECT_EQ(win::GetAsyncKeyState(999), 0);
}

TEST_F(WindowLayerTest, WindowEventsBecomeSizeActivateAndClose)
{
    SDL_Event minimised = {};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_Event gained = minimised;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_Event close = minimised;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&minimised);
    SDL_PushEvent(&gained);
    SDL_PushEvent(&close);
    const std::vector<win::MSG> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, win::WM_SIZE);
    // A minimised window reports a client area of 0 by 0.
    EXPECT_EQ(messages[0].lParam, 0);
    EXPECT_EQ(messages[1].message, win::WM_ACTIVATE);
    EXPECT_EQ(messages[1].wParam, 1u);
    EXPECT_EQ(messages[2].message, win::WM_CLOSE);
}

TEST_F(WindowLayerTest, FocusChangesCanBeKeptFromTheProgram)
{
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_NONE, 0);
    SDL_PushEvent(&down);
    TakeMessages();
    // While this is off, a focus change makes no message and a lost focus does not release held
    // keys.
    win::test::SetFocusFromDisplay(false);
    SDL_Event focusLost = {};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event gained = focusLost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focusLost);
    SDL_PushEvent(&gained);
    const std::vector<win::MSG> kept = TakeMessages();
    // Switched back before the checks, so focus changes get through again whatever the checks
    // find.
    win::test::SetFocusFromDisplay(true);
    EXPECT_TRUE(kept.empty());
    EXPECT_NE(win::GetAsyncKeyState(win::VK_LEFT), 0) << "a held key stays held";

    SDL_PushEvent(&focusLost);
    const std::vector<win::MSG> passed = TakeMessages();
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].message, win::WM_ACTIVATE);
}

TEST_F(WindowLayerTest, SdlMouseEventsBecomeMouseMessagesAtTheirPoint)
{
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 200;
    SDL_Event leftDown = {};
    leftDown.type = SDL_MOUSEBUTTONDOWN;
    leftDown.button.button = SDL_BUTTON_LEFT;
    leftDown.button.x = 10;
    leftDown.button.y = 20;
    SDL_Event rightUp = leftDown;
    rightUp.type = SDL_MOUSEBUTTONUP;
    rightUp.button.button = SDL_BUTTON_RIGHT;
    SDL_Event middleDown = leftDown;
    middleDown.button.button = SDL_BUTTON_MIDDLE;
    SDL_Event forward = {};
    forward.type = SDL_MOUSEWHEEL;
    forward.wheel.y = 1;
    SDL_Event flipped = forward;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event back = forward;
    back.wheel.y = -2;
    for (SDL_Event* event : {&motion, &leftDown, &rightUp, &middleDown, &forward, &flipped, &back})
    {
        SDL_PushEvent(event);
    }
    const std::vector<win::MSG> messages = TakeMessages();
    struct Expected
    {
        win::UINT message;
        win::LPARAM lParam;
        int wheelDelta; // the high word of wParam, signed
    };
    // One wheel notch is 120. Forward by 1 gives 120, the flipped direction turns that into -120,
    // and back by 2 gives -240.
    const Expected expected[] = {
        {win::WM_MOUSEMOVE, win::MakePointLParam(300, 200), 0},
        {win::WM_LBUTTONDOWN, win::MakePointLParam(10, 20), 0},
        {win::WM_RBUTTONUP, win::MakePointLParam(10, 20), 0},
        {win::WM_MOUSEWHEEL, 0, 120},
        {win::WM_MOUSEWHEEL, 0, -120},
        {win::WM_MOUSEWHEEL, 0, -240},
    };
    ASSERT_EQ(messages.size(), std::size(expected)) << "the middle button makes no message";
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ(messages[i].message, expected[i].message) << i;
        EXPECT_EQ(messages[i].lParam, expected[i].lParam) << i;
        // The cast restores the sign: -120 sits in the high word as 0xFF88, which would otherwise
        // read as 65416.
        EXPECT_EQ(static_cast<std::int16_t>(messages[i].wParam >> 16), expected[i].wheelDelta) << i;
    }
}

TEST_F(WindowLayerTest, AResizeBecomesASizeMessageOfTheNewClientArea)
{
    // SDL window sizes leave out the frame, so 800 by 600 is the client area itself, with no 16
    // and 39 to add.
    SDL_SetWindowSize(static_cast<SDL_Window*>(win::GetNativeWindow(window)), 800, 600);
    std::vector<win::MSG> sizes;
    for (const win::MSG& message : TakeMessages())
    {
        // Other messages the resize may bring are passed over, but a second WM_SIZE would fail the
        // count.
        if (message.message == win::WM_SIZE)
        {
            sizes.push_back(message);
        }
    }
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, 0u);
    EXPECT_EQ(sizes[0].lParam, win::MakePointLParam(800, 600));
}

// SDL hands each dropped path over in its own event, between a begin and a complete (or alone, from
// an older desktop); the window gets them as one drop, and only when it takes dropped files.
TEST_F(WindowLayerTest, DroppedFilesArriveAsOneDropWhenTheWindowTakesThem)
{
    const auto drop = [](const Uint32 type, const char* path)
    {
        SDL_Event event = {};
        event.type = type;
        // Copied with SDL's allocator, as the receiver of a drop event releases the path with
        // SDL_free. The begin and complete events carry no path.
        event.drop.file = path != nullptr ? SDL_strdup(path) : nullptr;
        SDL_PushEvent(&event);
    };
    struct Case
    {
        bool accepts;
        bool bracketed;
        std::vector<std::string> paths;
        std::vector<std::string> dropped; // empty: no drop message
    };
    const Case cases[] = {
        {true, true, {"/levels/one.dff", "two.dff"}, {"/levels/one.dff", "two.dff"}},
        {true, false, {"lone.dff"}, {"lone.dff"}},
        {false, true, {"refused.dff"}, {}},
    };
    for (const Case& entry : cases)
    {
        // Set on each pass, because the cases share one window and the last one turns dropping
        // off.
        win::DragAcceptFiles(window, entry.accepts ? 1 : 0);
        if (entry.bracketed)
        {
            drop(SDL_DROPBEGIN, nullptr);
        }
        for (const std::string& path : entry.paths)
        {
            drop(SDL_DROPFILE, path.c_str());
        }
        if (entry.bracketed)
        {
            drop(SDL_DROPCOMPLETE, nullptr);
        }
        const std::vector<win::MSG> messages = TakeMessages();
        if (entry.dropped.empty())
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(messages[0].message, win::WM_DROPFILES);
        // wParam carries the list's handle. The index 0xFFFFFFFF asks for the number of paths
        // instead of a path.
        const auto list = reinterpret_cast<win::HDROP>(messages[0].wParam);
        ASSERT_EQ(win::DragQueryFile(list, 0xFFFFFFFFu, nullptr, 0), entry.dropped.size());
        for (std::size_t i = 0; i < entry.dropped.size(); ++i)
        {
            char buffer[260] = {};
            win::DragQueryFile(list, static_cast<win::UINT>(i), buffer, sizeof(buffer));
            EXPECT_EQ(std::string(buffer), entry.dropped[i]);
        }
        // Comes after the last query, since the handle must not be used once the list is finished.
        win::DragFinish(list);
    }
}

TEST_F(WindowLayerTest, TheTimerTicksOnlyWhenNothingElseWaitsAndQuitComesAfterPostedMessages)
{
    win::DWORD now = 1000;
    win::test::SetClock([&now]() { return now; });
    win::SetTimer(window, 1, 20, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    // Set at 1000 with a period of 20, the timer is due now, at 1020, yet the posted key has to
    // come out first. The tick starts a new wait, so at 1030 nothing is due.
    now += 20;
    win::PostMessage(window, win::WM_KEYDOWN, 0, 0);
    std::vector<win::MSG> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, win::WM_KEYDOWN);
    EXPECT_EQ(messages[1].message, win::WM_TIMER);
    EXPECT_EQ(messages[1].wParam, 1u);
    now += 10;
    EXPECT_TRUE(TakeMessages().empty());
    win::KillTimer(window, 1);
    // Far longer than the period, so a timer that was still alive would show.
    now += 100;
    EXPECT_TRUE(TakeMessages().empty());

    // Quit is requested first and still comes out last, with its exit code in wParam, so the
    // WM_CLOSE posted after it is not lost.
    win::PostQuitMessage(7);
    win::PostMessage(window, win::WM_CLOSE, 0, 0);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, win::WM_CLOSE);
    EXPECT_EQ(messages[1].message, win::WM_QUIT);
    EXPECT_EQ(messages[1].wParam, 7u);
}

TEST_F(WindowLayerTest, DispatchRunsTheWindowProcedureAndDropListsAnswerTheirPaths)
{
    seen.clear();
    // Posted without a window, yet dispatching it has to run the procedure with the fixture's
    // window in place of null.
    win::PostMessage(nullptr, win::WM_TIMER, 1, 0);
    win::MSG message;
    ASSERT_EQ(win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE), 1);
    win::DispatchMessage(&message);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwnd, window);

    const char* paths[] = {"C:\\one.dff", "two"};
    win::HDROP drop = win::test::MakeDrop(paths, 2);
    EXPECT_EQ(win::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    // Room for four characters and the terminator, so the path is cut short and the result is 4,
    // the number of characters copied. Index 2 is one past the last path and gives 0.
    char buffer[5] = {};
    EXPECT_EQ(win::DragQueryFile(drop, 0, buffer, sizeof(buffer)), 4u);
    EXPECT_STREQ(buffer, "C:\\o");
    EXPECT_EQ(win::DragQueryFile(drop, 2, buffer, sizeof(buffer)), 0u);
    win::DragFinish(drop);
}

TEST_F(WindowLayerTest, TheCursorCounterShowsWhileNotNegative)
{
    // The count starts at 0: hiding takes it to -1 and showing brings it back, which leaves it as
    // the test found it.
    EXPECT_EQ(win::ShowCursor(0), -1);
    EXPECT_EQ(win::ShowCursor(1), 0);
}

TEST(SdlKeyTable, MapsTheKeysTheShellTableNames)
{
    struct Case
    {
        SDL_Scancode scancode;
        int scanCode;
        bool extended;
    };
    // Some keys share a number and differ only in the extended mark: keypad 7 and Home are both
    // 71, Pause and Num Lock both 69. The two keys with 43 are the same in both respects, so the
    // table cannot be reversed without a choice.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, false},
        {SDL_SCANCODE_0, 11, false},
        {SDL_SCANCODE_NONUSHASH, 43, false},
        {SDL_SCANCODE_BACKSLASH, 43, false},
        {SDL_SCANCODE_NONUSBACKSLASH, 86, false},
        {SDL_SCANCODE_KP_7, 71, false},
        {SDL_SCANCODE_HOME, 71, true},
        {SDL_SCANCODE_KP_ENTER, 28, true},
        {SDL_SCANCODE_RCTRL, 29, true},
        {SDL_SCANCODE_KP_DIVIDE, 53, true},
        {SDL_SCANCODE_PRINTSCREEN, 55, true},
        {SDL_SCANCODE_RALT, 56, true},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69, true},
        {SDL_SCANCODE_PAUSE, 69, false},
        {SDL_SCANCODE_SCROLLLOCK, 70, false},
        {SDL_SCANCODE_LGUI, 91, true},
        {SDL_SCANCODE_DELETE, 83, true},
        {SDL_SCANCODE_F12, 88, false},
    };
    for (const Case& entry : cases)
    {
        // No case expects -1, so a true result that leaves the code unwritten is caught.
        int scanCode = -1;
        bool extended = false;
        ASSERT_TRUE(win::ScancodeToSet1(entry.scancode, &scanCode, &extended)) << entry.scancode;
        EXPECT_EQ(scanCode, entry.scanCode) << entry.scancode;
        EXPECT_EQ(extended, entry.extended) << entry.scancode;
    }
    int scanCode = 0;
    bool extended = false;
    // A key without a scan code in the table is reported through the return value.
    EXPECT_FALSE(win::ScancodeToSet1(SDL_SCANCODE_AUDIOPLAY, &scanCode, &extended));
}

} // namespace
