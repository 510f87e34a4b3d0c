// The whole program on the built content, driven through its own message queue and a scripted clock:
// it starts on the splash, reaches the title by key or pad, plays the level and starts it again, and
// ends by Esc or the quit screen, with and without a pad and without ever loading the level; a start
// without the player's model fails.

#include "ProgramRun.h"
#include "game/Game.h"
#include "platform/engine/EngineTestHooks.h"
#include "platform/pad/PadTestHooks.h"
#include "platform/pad/VirtualPad.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"
#include "support/TempDirectory.h"
#include "win/win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using game_test::LinkBuiltContent;
using game_test::PressKey;
using game_test::ResetProgramState;
using game_test::RunProgram;
using ::testing::HasSubstr;

namespace
{

constexpr win::DWORD FRAME_MS = 50;

// The clock runs on from one run of the program to the next, as the game's frame clock starts only
// once in a process.
win::DWORD clockNow = 1000;

// The game's frames as the clock sees them: each frame reads the clock, and each reading inside a
// frame moves it on by one frame's time and runs what the script has for that reading.
struct Script
{
    int frame = 0;
    std::map<int, std::function<void()>> steps;
    std::vector<GameState> states;
};

Script* script = nullptr;

win::DWORD ScriptedClock()
{
    if (script == nullptr || !ShellIsInFrame())
    {
        return clockNow;
    }
    ++script->frame;
    clockNow += FRAME_MS;
    if (theGame != nullptr && (script->states.empty() || script->states.back() != theGame->state))
    {
        script->states.push_back(theGame->state);
    }
    const auto step = script->steps.find(script->frame);
    if (step != script->steps.end())
    {
        const std::function<void()> action = step->second;
        script->steps.erase(step);
        action();
    }
    return clockNow;
}

void PressEnter()
{
    PressKey(28, false, win::VK_RETURN);
}

void PressEsc()
{
    PressKey(1, false, win::VK_ESCAPE);
}

void PressDown()
{
    PressKey(80, true, win::VK_DOWN);
}

class GameProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The built content, reached through links from a folder of the test's own, where the game's
        // logs go.
        LinkBuiltContent(GAME_DATA_DIR, folder.path);
        folder.Enter();
        ResetProgramState();
        script = &run;
        win::test::SetClock(ScriptedClock);
        // SDL's dummy video driver never focuses the window; the pad reads as in the foreground.
        dinput::test::SetWindowFocus(1);
    }

    void TearDown() override
    {
        dinput::test::SetWindowFocus(-1);
        win::test::SetClock(nullptr);
        script = nullptr;
        win::test::ResetWindows();
        win::test::DiscardMessages();
    }

    static int Run() { return RunProgram(); }

    TempDirectory folder;
    Script run;
};

TEST_F(GameProgram, EnterLeavesTheSplashForTheTitleAndEscEndsTheProgram)
{
    run.steps[10] = PressEnter;
    run.steps[20] = PressEsc;
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(run.states, (std::vector<GameState>{GAME_STATE_SPLASH, GAME_STATE_TITLE}));
    EXPECT_EQ(theGame, nullptr);
    EXPECT_EQ(engine_test::CallLog().back(), "EngineTerm") << "the game stopped the engine";
}

TEST_F(GameProgram, TheFirstStartLoadsTheLevelAndALaterStartFromThePauseMenuResetsIt)
{
    run.steps[5] = PressEnter;
    run.steps[10] = PressEnter;
    // In play: the pause menu's main-menu entry, then a second start.
    run.steps[40] = []()
    {
        PressKey(25, false, 'P');
        PressDown();
        PressEnter();
    };
    run.steps[60] = PressEnter;
    run.steps[90] = PressEsc;
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(run.states, (std::vector<GameState>{GAME_STATE_SPLASH, GAME_STATE_TITLE, GAME_STATE_FIRST_LOAD,
                                                  GAME_STATE_PLAYING, GAME_STATE_TITLE, GAME_STATE_RELOAD,
                                                  GAME_STATE_PLAYING}));
}

TEST_F(GameProgram, TheSplashGivesWayToTheTitleByItselfAfterTenSeconds)
{
    // 10 s of 50 ms frames, and two more to pass 10 s.
    run.steps[215] = PressEsc;
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(run.states, (std::vector<GameState>{GAME_STATE_SPLASH, GAME_STATE_TITLE}));
}

TEST_F(GameProgram, TheTitlesQuitEntryShowsTheQuitScreenForFiveSecondsThenEnds)
{
    run.steps[5] = PressEnter;
    run.steps[10] = []()
    {
        for (int entry = 0; entry < 3; ++entry)
        {
            PressDown();
        }
        PressEnter();
    };
    // Would end the run if the quit screen outstayed its five seconds.
    run.steps[200] = PressEsc;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(run.states, (std::vector<GameState>{GAME_STATE_SPLASH, GAME_STATE_TITLE, GAME_STATE_QUIT}));
    EXPECT_GT(run.frame, 100) << "five seconds of 50 ms frames";
    EXPECT_FALSE(folder.Read("Main.html").empty());
    EXPECT_FALSE(folder.Read("DATA/BREAKLOG.html").empty());
}

TEST_F(GameProgram, WithAPadItsStartButtonLeavesTheSplashAndThePadGoesWithTheGame)
{
    if (pad_test::IsRealPadAttached())
    {
        GTEST_SKIP() << "a controller of this machine is attached";
    }
    pad_test::VirtualPad pad(pad_test::PadKind::Mapped);
    ASSERT_TRUE(pad.IsPluggedIn());
    run.steps[5] = [&pad]() { pad.SetButton(SDL_CONTROLLER_BUTTON_START, true); };
    run.steps[8] = [&pad]() { pad.SetButton(SDL_CONTROLLER_BUTTON_START, false); };
    run.steps[15] = PressEsc;
    EXPECT_EQ(Run(), 27);
    EXPECT_EQ(run.states, (std::vector<GameState>{GAME_STATE_SPLASH, GAME_STATE_TITLE}));
}

TEST_F(GameProgram, WithoutThePlayersModelTheStartFailsWithOneMessage)
{
    std::filesystem::remove(std::filesystem::path(folder.path) / "DATA/ACTOR_ASSETS.txt");
    folder.Write("DATA/ACTOR_ASSETS.txt", "0 models/ missing.dff\n");
    testing::internal::CaptureStderr();
    const int exitCode = Run();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(errors, HasSubstr("Error: Cannot load the player's model.\n"));
    EXPECT_EQ(theGame, nullptr) << "a failed start still deletes the game";
    EXPECT_TRUE(run.states.empty()) << "no frame ran";
    EXPECT_EQ(engine_test::CallLog().back(), "EngineTerm") << "the engine stopped with the game";
}

} // namespace
