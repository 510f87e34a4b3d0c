/*
 * Tests how the shell hands events to the game and to its own defaults, and how it starts and
 * stops the engine, picks a video mode, installs file systems and reports errors. The shell calls
 * HandleShellEvent below, which stands in for the game: it records each event and gives the answer
 * the test has chosen. The engine and Windows layers are steered through their test hooks, and the
 * engine's call log shows the order of work. The shell, the hooks and the recorders are all global
 * state, so the fixture resets them around each test.
 */
#include "shell/Shell.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineTestHooks.h"
#include "platform/win/Win32TestHooks.h"
#include "shell/ShellServices.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

// The game's handler as these tests need it: every event recorded, answers chosen per event.
std::vector<int> handledEvents;
// An event without an entry here is answered EVENT_NOT_PROCESSED, which leaves it to the shell's
// default.
std::map<int, EventStatus> answers;

std::vector<std::string> keyboardCalls;

// Stores a call as "event:keyIndex,keyCode", so one string comparison checks all three. It reads
// the parameter without a null check, so events sent while it is attached must carry a KeyStatus.
EventStatus RecordKeyboard(const int event, void* parameter)
{
    const KeyStatus* status = static_cast<const KeyStatus*>(parameter);
    keyboardCalls.push_back(std::to_string(event) + ":" + std::to_string(status->keyIndex) + "," +
                            std::to_string(status->keyCode));
    return EVENT_PROCESSED;
}

class ShellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        handledEvents.clear();
        answers.clear();
        keyboardCalls.clear();
        engine_test::Reset();
        win::test::ResetDrives();
        win::test::SetCurrentDirectoryText(nullptr);
        // Puts shellGlobals back to its defaults, so a device attached or a quit flag set by an
        // earlier test does not leak into this one.
        ShellSetDefaults();
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own close, and some tests have closed the
        // manager already, so it is closed only when still open.
        if (FileSystemManagerIsOpen())
        {
            FileSystemManagerClose();
        }
        win::test::ResetDrives();
        win::test::SetCurrentDirectoryText(nullptr);
        engine_test::Reset();
    }
};

} // namespace

// Stands outside the unnamed namespace because the shell links to it by name; inside, it would
// have internal linkage and the shell could not reach it.
EventStatus HandleShellEvent(const int event, void* /*parameter*/)
{
    handledEvents.push_back(event);
    const auto answer = answers.find(event);
    return answer != answers.end() ? answer->second : EVENT_NOT_PROCESSED;
}

namespace
{

TEST_F(ShellTest, DispatchOffersTheGameThenTheDefaults)
{
    struct Case
    {
        int event;
        EventStatus handlerAnswer;
        const char* word;
        EventStatus expected;
    };
    // The three command line rows show the order: "-vms" is accepted by the default, "-x" is an
    // error when nobody takes it, and the same "-x" passes once the game has processed it, because
    // the default is then not asked.
    const Case cases[] = {
        {SHELL_EVENT_QUIT, EVENT_PROCESSED, nullptr, EVENT_PROCESSED},
        {25, EVENT_NOT_PROCESSED, nullptr, EVENT_NOT_PROCESSED},
        {29, EVENT_NOT_PROCESSED, nullptr, EVENT_NOT_PROCESSED},
        {SHELL_EVENT_CAMERA_SIZE, EVENT_NOT_PROCESSED, nullptr, EVENT_NOT_PROCESSED},
        {SHELL_EVENT_DEBUG_INIT, EVENT_NOT_PROCESSED, nullptr, EVENT_PROCESSED},
        {SHELL_EVENT_PREINIT_COMMAND_LINE, EVENT_NOT_PROCESSED, "-vms", EVENT_PROCESSED},
        {SHELL_EVENT_PREINIT_COMMAND_LINE, EVENT_NOT_PROCESSED, "-x", EVENT_ERROR},
        {SHELL_EVENT_PREINIT_COMMAND_LINE, EVENT_PROCESSED, "-x", EVENT_PROCESSED},
        {SHELL_EVENT_TERMINATE, EVENT_NOT_PROCESSED, nullptr, EVENT_PROCESSED},
    };
    for (const Case& entry : cases)
    {
        answers.clear();
        answers[entry.event] = entry.handlerAnswer;
        EXPECT_EQ(ShellDispatchEvent(entry.event, const_cast<char*>(entry.word)), entry.expected)
            << entry.event;
    }
}

TEST_F(ShellTest, QuitSetsTheFlagWhateverTheGameAnswers)
{
    // The flag is cleared on each round, so a 1 left by the previous answer cannot pass for a new
    // one. Even EVENT_ERROR from the game does not stop the quit.
    for (const EventStatus answer : {EVENT_PROCESSED, EVENT_NOT_PROCESSED, EVENT_ERROR})
    {
        shellGlobals.quit = 0;
        answers[SHELL_EVENT_QUIT] = answer;
        ShellDispatchEvent(SHELL_EVENT_QUIT, nullptr);
        EXPECT_EQ(shellGlobals.quit, 1);
    }
}

TEST_F(ShellTest, ACommandLineWordThatNobodyTakesBecomesAFileLoad)
{
    char word[] = "level.dat";
    EXPECT_EQ(ShellDispatchEvent(SHELL_EVENT_COMMAND_LINE, word), EVENT_PROCESSED);
    // The default for the declined word sends a second event through the same handler. The game
    // declines that one too, yet the result for the word is still EVENT_PROCESSED.
    EXPECT_EQ(handledEvents, (std::vector<int>{SHELL_EVENT_COMMAND_LINE, SHELL_EVENT_FILE_LOAD}));
}

TEST_F(ShellTest, ThePlatformHookFillsTheMemoryTableAndAnswersNotProcessed)
{
    MemoryFunctions table;
    EXPECT_EQ(ShellHandlePlatformEvent(SHELL_EVENT_MEMORY_FUNCTIONS, &table), EVENT_NOT_PROCESSED);
    ASSERT_NE(table.allocate, nullptr);
    ASSERT_NE(table.free, nullptr);
    ASSERT_NE(table.reallocate, nullptr);
    ASSERT_NE(table.allocateZeroed, nullptr);
    void* block = table.allocateZeroed(4, 8, 0);
    // 4 items of 8 bytes make 32, so index 31 is the last byte that must be zero.
    EXPECT_EQ(static_cast<unsigned char*>(block)[31], 0);
    // Reallocation may move the block, so the returned pointer replaces the old one before the
    // free.
    block = table.reallocate(block, 64, 0);
    table.free(block);
    EXPECT_EQ(ShellDispatchEvent(SHELL_EVENT_MEMORY_FUNCTIONS, &table), EVENT_NOT_PROCESSED);
}

TEST_F(ShellTest, InputDevicesAttachOnlyForTheirThreeTypes)
{
    // No keyboard is attached yet, so nothing reads the null parameter and the event comes back
    // unprocessed.
    EXPECT_EQ(ShellDispatchKeyboardEvent(SHELL_EVENT_KEY_DOWN, nullptr), EVENT_NOT_PROCESSED);
    EXPECT_EQ(ShellAttachInputDevice(3, RecordKeyboard), 0);
    EXPECT_EQ(ShellAttachInputDevice(INPUT_DEVICE_PAD, RecordKeyboard), 1);
    EXPECT_EQ(shellGlobals.pad.used, 1);
    EXPECT_EQ(ShellAttachInputDevice(INPUT_DEVICE_KEYBOARD, RecordKeyboard), 1);
    KeyStatus status{30, 'a'};
    EXPECT_EQ(ShellDispatchKeyboardEvent(SHELL_EVENT_KEY_DOWN, &status), EVENT_PROCESSED);
    // The keyboard and pad are attached but the mouse is not, so its event finds no handler.
    EXPECT_EQ(ShellDispatchMouseEvent(SHELL_EVENT_MOUSE_MOVE, nullptr), EVENT_NOT_PROCESSED);
}

TEST_F(ShellTest, EngineStartSucceedsUnlessAStepAnswersError)
{
    // Both events are optional to the start: an unprocessed answer lets it go on, and only
    // EVENT_ERROR ends it.
    answers[SHELL_EVENT_PLUGIN_ATTACH] = EVENT_NOT_PROCESSED;
    answers[SHELL_EVENT_INPUT_DEVICES] = EVENT_NOT_PROCESSED;
    ASSERT_EQ(ShellStartEngine(nullptr), 1);
    EXPECT_EQ(handledEvents, (std::vector<int>{SHELL_EVENT_MEMORY_FUNCTIONS, SHELL_EVENT_DEBUG_INIT,
                                               SHELL_EVENT_PLUGIN_ATTACH, SHELL_EVENT_INPUT_DEVICES,
                                               SHELL_EVENT_SELECT_DEVICE, SHELL_EVENT_IMAGE_FORMATS}));
    EXPECT_NE(ImageGetReader("bmp"), nullptr);
    EXPECT_NE(ImageGetReader("png"), nullptr);
    EXPECT_NE(FileSystemManagerGet("unc"), nullptr);
    EXPECT_NE(FileSystemManagerGet("C"), nullptr);
    EXPECT_EQ(FileSystemManagerGetDefault(), FileSystemManagerGet("unc"));
    EXPECT_EQ(shellGlobals.quit, 0);

    // Empties the call log, so that the comparison below sees the calls of the stop alone. Here
    // the character set closes before the file system manager, while the undo of a failed start
    // closes them the other way round.
    engine_test::Reset();
    ShellStopEngine();
    EXPECT_EQ(engine_test::CallLog(), (std::vector<std::string>{"CharsetClose", "FileSystemManagerClose",
                                                                "EngineStop", "EngineClose", "EngineTerm"}));
}

TEST_F(ShellTest, AFailedStartUndoesExactlyTheStepsDoneInReverse)
{
    struct Case
    {
        const char* failing;    // the engine call made to fail; empty: the plugin event answers error
        const char* lastCalled; // the call after which the undo begins
        std::vector<std::string> undo;
    };
    // Expected when everything up to the file system manager is open: the manager was opened last
    // and so closes first.
    const std::vector<std::string> fullUndo = {"FileSystemManagerClose", "CharsetClose", "EngineStop",
                                               "EngineClose", "EngineTerm"};
    // A step that fails is not undone itself. When EngineOpen fails, only EngineTerm follows; when
    // EngineSetVideoMode fails, the engine was already open, so EngineClose comes first.
    const Case cases[] = {
        {"EngineInit", "EngineInit", {}},
        {"", "EngineInit", {"EngineTerm"}},
        {"EngineOpen", "EngineOpen", {"EngineTerm"}},
        {"EngineSetVideoMode", "EngineSetVideoMode", {"EngineClose", "EngineTerm"}},
        {"EngineStart", "EngineStart", {"EngineClose", "EngineTerm"}},
        {"CharsetOpen", "CharsetOpen", {"EngineStop", "EngineClose", "EngineTerm"}},
        {"FileSystemManagerOpen",
         "FileSystemManagerOpen",
         {"CharsetClose", "EngineStop", "EngineClose", "EngineTerm"}},
        {"Win32FileSystemCreate", "Win32FileSystemCreate", fullUndo},
    };
    for (const Case& entry : cases)
    {
        engine_test::Reset();
        answers.clear();
        answers[SHELL_EVENT_PLUGIN_ATTACH] = entry.failing[0] == '\0' ? EVENT_ERROR : EVENT_PROCESSED;
        engine_test::FailCall(entry.failing);
        EXPECT_EQ(ShellStartEngine(nullptr), 0) << entry.failing;
        const std::vector<std::string>& log = engine_test::CallLog();
        // Everything logged after the failing call must be the undo and nothing else, so a start
        // that carried on with further steps would show up here as extra entries.
        const auto last = std::find(log.begin(), log.end(), entry.lastCalled);
        ASSERT_NE(last, log.end()) << entry.failing;
        EXPECT_EQ(std::vector<std::string>(last + 1, log.end()), entry.undo) << entry.failing;
        EXPECT_FALSE(FileSystemManagerIsOpen()) << entry.failing;
    }
}

TEST_F(ShellTest, DeviceSelectionTakesTheLast1024By768Mode)
{
    struct Case
    {
        std::vector<VideoMode> modes;
        int expectedMode;
    };
    // In the first row modes 1 and 2 are both 1024 by 768 and 2 wins, so the search does not stop
    // at the first match, and the later 800 by 600 mode does not displace it. Without a match the
    // current mode is 0.
    const Case cases[] = {
        {{{640, 480, 32, 0}, {1024, 768, 16, 0}, {1024, 768, 32, 0}, {800, 600, 32, 0}}, 2},
        {{{640, 480, 32, 0}, {800, 600, 32, 0}}, 0},
        {{{1024, 768, 32, 0}}, 0},
    };
    for (const Case& entry : cases)
    {
        engine_test::Reset();
        // The modes are set after the reset and before the engine is initialised and opened, so
        // the selection finds them in place.
        engine_test::SetVideoModes(entry.modes);
        ASSERT_TRUE(EngineInit(nullptr, 0, 1));
        ASSERT_TRUE(EngineOpen(nullptr));
        EXPECT_EQ(ShellSelectDevice(), 1);
        EXPECT_EQ(EngineGetCurrentVideoMode(), entry.expectedMode);
    }
    engine_test::Reset();
    engine_test::SetSubSystemCount(0);
    EXPECT_EQ(ShellSelectDevice(), 0);
}

TEST_F(ShellTest, AnExclusiveModeSetsTheFullScreenSize)
{
    // The size comes from the chosen mode at index 1, and its exclusive flag is what turns full
    // screen on; mode 0 is there to show that the first entry is not used.
    engine_test::SetVideoModes({{640, 480, 32, 0}, {1024, 768, 32, VIDEO_MODE_EXCLUSIVE}});
    ASSERT_TRUE(EngineInit(nullptr, 0, 1));
    ASSERT_TRUE(EngineOpen(nullptr));
    EXPECT_EQ(ShellSelectDevice(), 1);
    EXPECT_EQ(shellGlobals.maxWidth, 1024);
    EXPECT_EQ(shellGlobals.maxHeight, 768);
    ASSERT_NE(shellGlobals.platform, nullptr);
    EXPECT_EQ(shellGlobals.platform->fullScreen, 1);
}

TEST_F(ShellTest, TheDefaultFileSystemFollowsTheCurrentDirectoryAndTheDrives)
{
    struct Case
    {
        const char* directory;
        win::DWORD drives;
        win::UINT driveType;
        const char* expectedDefault; // null: none
    };
    // Bit n of the drive mask stands for the letter n places after A, so 1u << 2 is C and 1u << 3
    // is D. The lower case "d:" must find the file system named "D". A path without a drive letter
    // gets "unc" only if a usable drive is listed.
    const Case cases[] = {
        {"\\\\srv\\share\\g", (1u << 2) | (1u << 3), win::DRIVE_FIXED, "unc"},
        {"d:\\games", (1u << 2) | (1u << 3), win::DRIVE_FIXED, "D"},
        {"/home/player/vexa", 1u << 2, win::DRIVE_FIXED, "unc"},
        {"/home/player/vexa", 1u << 0, win::DRIVE_FIXED, nullptr}, // A: is never looked at
        {"/home/player/vexa", 1u << 2, win::DRIVE_NO_ROOT_DIR, nullptr},
        {"/home/player/vexa", 1u << 2, win::DRIVE_UNKNOWN, nullptr},
    };
    for (const Case& entry : cases)
    {
        win::test::SetCurrentDirectoryText(entry.directory);
        win::test::SetDrives(entry.drives, entry.driveType);
        ASSERT_TRUE(FileSystemManagerOpen(-1));
        // The step succeeds even when no default is chosen; "unc" is still installed then, as the
        // checks at the end of the loop show.
        EXPECT_EQ(ShellInstallFileSystems(), 1) << entry.directory;
        FileSystem* chosen = FileSystemManagerGetDefault();
        if (entry.expectedDefault == nullptr)
        {
            EXPECT_EQ(chosen, nullptr) << entry.directory;
        }
        else
        {
            ASSERT_NE(chosen, nullptr) << entry.directory;
            EXPECT_EQ(chosen->name, entry.expectedDefault) << entry.directory;
        }
        ASSERT_NE(FileSystemManagerGet("unc"), nullptr);
        EXPECT_EQ(FileSystemManagerGet("unc")->devicePrefix, std::string(entry.directory) + "\\");
        FileSystemManagerClose();
    }
}

TEST_F(ShellTest, ACurrentDirectoryThatLeavesNoRoomForTheBackslashFailsTheStep)
{
    const std::string fits(257, 'x');    // 257 + "\" + terminator = 259 bytes
    const std::string limit(258, 'x');   // exactly 260 bytes
    const std::string tooLong(259, 'x'); // would write past the buffer
    // With the backslash and terminator the lengths come to 259, 260 and 261 bytes. The first two
    // fit the 260 byte buffer; the third must be refused before anything is appended.
    const std::pair<std::string, int> cases[] = {{fits, 1}, {limit, 1}, {tooLong, 0}};
    for (const auto& [directory, expected] : cases)
    {
        win::test::SetCurrentDirectoryText(directory.c_str());
        ASSERT_TRUE(FileSystemManagerOpen(-1));
        EXPECT_EQ(ShellInstallFileSystems(), expected) << directory.size();
        FileSystemManagerClose();
    }
}

TEST_F(ShellTest, PathCopiesTurnSlashesIntoBackslashes)
{
    // The result is a separate copy that the caller owns and must hand to ShellDestroyPath. Null
    // is accepted both ways: destroying it does nothing, and copying it gives null.
    char* copy = ShellCreatePath("DATA/ACTOR_ASSETS.txt");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "DATA\\ACTOR_ASSETS.txt");
    ShellDestroyPath(copy);
    ShellDestroyPath(nullptr);
    EXPECT_EQ(ShellCreatePath(nullptr), nullptr);
}

TEST_F(ShellTest, AnErrorReportWritesTheDebugOutputThenKeyUpAndKeyDown)
{
    testing::internal::CaptureStderr();
    ShellReportError("Cannot create world.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Cannot create world.\n");
    // With no keyboard attached the report still reaches stderr, and no key events are delivered.
    EXPECT_TRUE(keyboardCalls.empty());

    ShellAttachInputDevice(INPUT_DEVICE_KEYBOARD, RecordKeyboard);
    // The text was checked above; this capture only keeps the second report out of the test
    // output.
    testing::internal::CaptureStderr();
    ShellReportError("Cannot create camera.");
    testing::internal::GetCapturedStderr();
    // The event number leads each string, so this fixes the order as key up (20) before key down
    // (19), both with key index and key code 255.
    EXPECT_EQ(keyboardCalls, (std::vector<std::string>{"20:255,255", "19:255,255"}));
}

} // namespace
