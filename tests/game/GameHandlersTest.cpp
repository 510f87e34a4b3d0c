// The game's handlers of shell events: the menu keys, their answers, the frame clock, the engine's
// plugins and a shell without a game.

#include "game/RecordedGame.h"

#include "camera/GameCamera.h"
#include "platform/engine/EngineTestHooks.h"
#include "platform/win/Win32TestHooks.h"
#include "shell/GameHandlers.h"
#include "win/win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

using game_test::RecordedGame;

// The states that the two state-sweeping tests below walk through. The list is written by hand, so
// a new state is covered there only once it is added here.
constexpr GameState ALL_STATES[] = {
    GAME_STATE_SPLASH,  GAME_STATE_TITLE,        GAME_STATE_RELOAD, GAME_STATE_PLAYING,
    GAME_STATE_CREDITS, GAME_STATE_INSTRUCTIONS, GAME_STATE_QUIT,   GAME_STATE_FIRST_LOAD,
};

// The keys the handler must answer as processed. A key in the swept range that gains or loses an
// entry in the handler needs the same change here, or the sweep over the codes 0 to 255 fails.
constexpr int TABLE_KEYS[] = {' ',    'c',      'h',      'p',      KEY_UP,    KEY_DOWN,  KEY_ENTER,
                              KEY_F1, KEY_PGUP, KEY_PGDN, KEY_LEFT, KEY_RIGHT, KEY_LCTRL, KEY_RCTRL};

// Calls the key-down handler directly, past the window messages and HandleKeyboardEvent, so the
// effect on the game can be checked as soon as it returns. Only the key code is filled in.
EventStatus PressKey(const int code)
{
    KeyStatus status;
    status.keyCode = code;
    return HandleKeyDown(status);
}

class GameHandlers : public RecordedGame
{
};

// Each row puts the game in a state, presses one key and compares what the key changed and what
// was heard. The rows share one game, so everything a row depends on is set again before its key.
TEST_F(GameHandlers, MenuKeysMoveChooseAndSoundByState)
{
    struct Row
    {
        GameState state;
        std::uint32_t paused;
        int selection; // of the state's menu: the title's, or the pause menu's in play
        // While this is 1, Enter on the title's first entry picks the first load and clears it; at
        // 0 the same key picks a reload.
        std::uint32_t firstStart;
        int key;
        GameState stateAfter;
        std::uint32_t pausedAfter;
        int selectionAfter;
        std::uint32_t firstStartAfter;
        // In the order they must happen; an empty list means that the key is silent and leaves the
        // music alone.
        std::vector<std::string> events;
    };
    // Both menus have entries 0 to 3 and wrap at either end: Up from 0 gives 3 and Down from 3
    // gives 0. The 'p' key sets the pause selection back to 0 both when it pauses and when it
    // resumes, so the 2 in those rows does not survive.
    const Row rows[] = {
        {GAME_STATE_TITLE, 0, 0, 1, KEY_UP, GAME_STATE_TITLE, 0, 3, 1, {"sound 2"}},
        {GAME_STATE_TITLE, 0, 3, 1, KEY_DOWN, GAME_STATE_TITLE, 0, 0, 1, {"sound 2"}},
        {GAME_STATE_TITLE, 0, 1, 1, KEY_DOWN, GAME_STATE_TITLE, 0, 2, 1, {"sound 2"}},
        {GAME_STATE_TITLE, 0, 0, 1, KEY_ENTER, GAME_STATE_FIRST_LOAD, 0, 0, 0, {"sound 3"}},
        {GAME_STATE_TITLE, 0, 0, 0, KEY_ENTER, GAME_STATE_RELOAD, 0, 0, 0, {"sound 3"}},
        {GAME_STATE_TITLE, 0, 1, 1, KEY_ENTER, GAME_STATE_INSTRUCTIONS, 0, 1, 1, {"sound 3"}},
        {GAME_STATE_TITLE, 0, 2, 1, KEY_ENTER, GAME_STATE_CREDITS, 0, 2, 1, {"sound 3"}},
        {GAME_STATE_TITLE, 0, 3, 1, KEY_ENTER, GAME_STATE_QUIT, 0, 3, 1, {"sound 3"}},
        {GAME_STATE_SPLASH, 0, 0, 1, KEY_ENTER, GAME_STATE_TITLE, 0, 0, 1, {}},
        {GAME_STATE_CREDITS, 0, 0, 1, KEY_ENTER, GAME_STATE_TITLE, 0, 0, 1, {"sound 3"}},
        {GAME_STATE_INSTRUCTIONS, 0, 0, 1, KEY_ENTER, GAME_STATE_TITLE, 0, 0, 1, {"sound 3"}},
        // In play without the pause the arrows are the polled keys' alone.
        {GAME_STATE_PLAYING, 0, 1, 0, KEY_UP, GAME_STATE_PLAYING, 0, 1, 0, {}},
        {GAME_STATE_PLAYING, 0, 1, 0, KEY_ENTER, GAME_STATE_PLAYING, 0, 1, 0, {}},
        {GAME_STATE_PLAYING, 1, 0, 0, KEY_UP, GAME_STATE_PLAYING, 1, 3, 0, {"sound 2"}},
        {GAME_STATE_PLAYING, 1, 3, 0, KEY_DOWN, GAME_STATE_PLAYING, 1, 0, 0, {"sound 2"}},
        {GAME_STATE_PLAYING, 1, 0, 0, KEY_ENTER, GAME_STATE_PLAYING, 0, 0, 0, {"sound 3", "resume"}},
        // The main menu resumes, then stops the music, then shows the title.
        {GAME_STATE_PLAYING, 1, 1, 0, KEY_ENTER, GAME_STATE_TITLE, 0, 1, 0, {"sound 3", "resume", "stop"}},
        {GAME_STATE_PLAYING, 1, 3, 0, KEY_ENTER, GAME_STATE_QUIT, 1, 3, 0, {"sound 3"}},
        {GAME_STATE_PLAYING, 0, 2, 0, 'p', GAME_STATE_PLAYING, 1, 0, 0, {"pause"}},
        {GAME_STATE_PLAYING, 1, 2, 0, 'p', GAME_STATE_PLAYING, 0, 0, 0, {"resume"}},
        {GAME_STATE_TITLE, 0, 2, 1, 'p', GAME_STATE_TITLE, 0, 2, 1, {}},
    };
    // Needed once before the loop, because the layer set at the end of the loop only serves the
    // rows after it.
    StartMusic();
    int index = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE("row " + std::to_string(index++));
        game->state = row.state;
        game->paused = row.paused;
        game->firstStart = row.firstStart;
        // Both menus get the same selection, so the one that the key must not touch can be
        // compared with row.selection afterwards.
        game->hud->titleSelection = row.selection;
        game->hud->pauseSelection = row.selection;
        EXPECT_EQ(PressKey(row.key), EVENT_PROCESSED);
        EXPECT_EQ(game->state, row.stateAfter);
        EXPECT_EQ(game->paused, row.pausedAfter);
        EXPECT_EQ(game->firstStart, row.firstStartAfter);
        // Taken from the state before the key, not from game->state: the pause menu's main-menu
        // entry ends on the title, yet the selection to check is still the pause menu's.
        const bool pauseMenu = row.state == GAME_STATE_PLAYING;
        EXPECT_EQ(pauseMenu ? game->hud->pauseSelection : game->hud->titleSelection, row.selectionAfter);
        EXPECT_EQ(pauseMenu ? game->hud->titleSelection : game->hud->pauseSelection, row.selection)
            << "the other menu keeps its selection";
        EXPECT_THAT(TakeEvents(), ElementsAreArray(row.events));
        // Each music row starts with the layer playing.
        game->music->SetLayer(1);
        // Setting the layer can leave calls in the backend's record, which would then be mixed
        // with the next row's events.
        backend.calls.clear();
    }
}

// The flag is left as a new game has it. The first Enter uses it up, and putting the state back to
// the title does not set it again; two more starts show that the reload is not a one-off either.
TEST_F(GameHandlers, TheFirstStartLoadsAndEveryLaterStartReloads)
{
    game->state = GAME_STATE_TITLE;
    PressKey(KEY_ENTER);
    EXPECT_EQ(game->state, GAME_STATE_FIRST_LOAD);
    for (int start = 0; start < 2; ++start)
    {
        game->state = GAME_STATE_TITLE;
        PressKey(KEY_ENTER);
        EXPECT_EQ(game->state, GAME_STATE_RELOAD);
    }
}

// Entry 2 works as a switch, 0 to 1 to 0, without moving the selection, so the same key closes
// what it opened. A "resume" among the events would mean that the entry had also ended the pause.
TEST_F(GameHandlers, ThePauseMenusInstructionsEntryFlipsTheOverlay)
{
    game->state = GAME_STATE_PLAYING;
    game->paused = 1;
    game->hud->pauseSelection = 2;
    PressKey(KEY_ENTER);
    EXPECT_EQ(game->hud->instructionsOverlay, 1);
    PressKey(KEY_ENTER);
    EXPECT_EQ(game->hud->instructionsOverlay, 0);
    EXPECT_EQ(game->paused, 1u);
    EXPECT_THAT(TakeEvents(), ElementsAre("sound 3", "sound 3"));
}

TEST_F(GameHandlers, ReflectionsFlipOnEveryScreenAndTheCameraHeightOnlyInPlay)
{
    for (const GameState state : ALL_STATES)
    {
        SCOPED_TRACE(state);
        game->state = state;
        // Both values are set again for each state because the keys toggle them: without this the
        // second state would flip the reflections from 0 back to 1 and the check for 0 would fail.
        game->reflectionsOn = 1;
        game->cameraHeightMode = 0;
        PressKey('h');
        PressKey('c');
        EXPECT_EQ(game->reflectionsOn, 0);
        EXPECT_EQ(game->cameraHeightMode, state == GAME_STATE_PLAYING ? 1u : 0u);
    }
}

// The answer depends on the key alone, not on whether the key did anything: Up counts as processed
// even on a screen without a menu.
TEST_F(GameHandlers, TableKeysAreProcessedInEveryStateAndNoOtherKeyIs)
{
    const std::vector<int> tableKeys(std::begin(TABLE_KEYS), std::end(TABLE_KEYS));
    for (const GameState state : ALL_STATES)
    {
        for (int code = 0; code <= 255; ++code)
        {
            // Set before each press, since an earlier code in the same sweep, such as Enter or
            // 'p', may have changed the state or the pause.
            game->state = state;
            game->paused = 0;
            const bool inTable = std::find(tableKeys.begin(), tableKeys.end(), code) != tableKeys.end();
            EXPECT_EQ(PressKey(code), inTable ? EVENT_PROCESSED : EVENT_NOT_PROCESSED)
                << "state " << state << " code " << code;
        }
    }
    // Among the codes left out: keypad Enter, and 255, which a start-up error sends.
    EXPECT_EQ(PressKey(KEY_PADENTER), EVENT_NOT_PROCESSED);
    EXPECT_EQ(PressKey(KEY_NONE), EVENT_NOT_PROCESSED);
}

TEST_F(GameHandlers, OnlyKeyDownsReachTheKeysAndTheMouseIsTakenWithoutAction)
{
    game->state = GAME_STATE_SPLASH;
    KeyStatus enter;
    enter.keyCode = KEY_ENTER;
    // The key-up comes first, while the splash is still there to show that nothing happened; the
    // key-down with the same status then leaves it.
    EXPECT_EQ(HandleKeyboardEvent(SHELL_EVENT_KEY_UP, &enter), EVENT_NOT_PROCESSED);
    EXPECT_EQ(game->state, GAME_STATE_SPLASH);
    EXPECT_EQ(HandleKeyboardEvent(SHELL_EVENT_KEY_DOWN, &enter), EVENT_PROCESSED);
    EXPECT_EQ(game->state, GAME_STATE_TITLE);

    MouseStatus mouse;
    // The memory-functions event serves only as the upper end of the range; an event numbered
    // after it would not be tried.
    for (int event = 0; event <= SHELL_EVENT_MEMORY_FUNCTIONS; ++event)
    {
        const bool taken = event == SHELL_EVENT_LEFT_BUTTON_DOWN || event == SHELL_EVENT_LEFT_BUTTON_UP ||
                           event == SHELL_EVENT_MOUSE_MOVE || event == SHELL_EVENT_RIGHT_BUTTON_DOWN ||
                           event == SHELL_EVENT_RIGHT_BUTTON_UP;
        EXPECT_EQ(HandleMouseEvent(event, &mouse), taken ? EVENT_PROCESSED : EVENT_NOT_PROCESSED) << event;
    }
}

TEST_F(GameHandlers, TheFrameTimeIsTheClocksUnsignedStepUnclamped)
{
    struct Row
    {
        // Clock readings in milliseconds, while dt is in seconds.
        std::uint32_t previous;
        std::uint32_t now;
        float dt;
    };
    // In the wrap row the previous reading is 1000 ms short of 2^32, so the unsigned difference is
    // 1000 + 1000 = 2000 ms. A signed or wider subtraction would give a huge or negative step.
    const Row rows[] = {
        {1000, 4000, 3.0f},       // a stall of 3 s is one step of 3 s
        {0xFFFFFC18, 1000, 2.0f}, // across the clock's wrap
        {5000, 5000, 0.0f},
        {5000, 5016, 0.016f},
    };
    std::uint32_t clock = 123456;
    win::test::SetClock([&clock]() { return clock; });
    // The quit screen's timer adds up the frame times it is given.
    game->state = GAME_STATE_QUIT;
    // With the clock at 123456, a first frame measured from zero would add 123.456 s to the timer
    // instead of nothing.
    RunGameFrame();
    EXPECT_EQ(game->quitTimer, 0.0f) << "the first frame starts from its own reading";
    for (const Row& row : rows)
    {
        // Each row takes two frames. The first only makes row.previous the last reading, and the
        // step it adds, counted from the row before, is wiped from the timer; the second adds
        // exactly now minus previous.
        clock = row.previous;
        RunGameFrame();
        game->quitTimer = 0.0f;
        clock = row.now;
        RunGameFrame();
        EXPECT_FLOAT_EQ(game->quitTimer, row.dt) << row.previous << " to " << row.now;
    }
    // The installed clock refers to a local variable, so it must be taken out before the test
    // returns.
    win::test::SetClock(nullptr);
    // The big jumps between rows carry the quit timer past its limit, and a message left waiting
    // from that must not reach a later test.
    win::test::DiscardMessages();
}

TEST_F(GameHandlers, CameraSizeResizesTheGamesCameraToTheWindow)
{
    game->camera = new GameCamera(1024, 768, 1);
    win::RECT window{0, 0, 800, 600};
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_CAMERA_SIZE, &window), EVENT_PROCESSED);
    const Camera* camera = game->camera->GetRwCamera();
    EXPECT_EQ(RasterGetWidth(CameraGetRaster(camera)), 800);
    EXPECT_EQ(RasterGetHeight(CameraGetRaster(camera)), 600);
    // The handler gets the rectangle through a pointer it could write to; a size the camera takes
    // as it is must come back unchanged.
    EXPECT_EQ(window.right, 800);
    EXPECT_EQ(window.bottom, 600);
}

TEST(GameHandlersWithoutGame, EveryEventIsSafeWithoutAGame)
{
    // A game left behind by an earlier test would make every answer below meaningless, so the test
    // stops here if there is one.
    ASSERT_EQ(theGame, nullptr);
    win::RECT window{0, 0, 800, 600};
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_CAMERA_SIZE, &window), EVENT_PROCESSED);
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_ENGINE_INIT, nullptr), EVENT_ERROR);
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_ENGINE_TERM, nullptr), EVENT_PROCESSED);
    // Enter is in the key table and so counts as processed even with no game to act on, while 'a'
    // is refused as usual.
    EXPECT_EQ(PressKey(KEY_ENTER), EVENT_PROCESSED);
    EXPECT_EQ(PressKey('a'), EVENT_NOT_PROCESSED);
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_COMMAND_LINE, nullptr), EVENT_NOT_PROCESSED);
}

TEST(GameHandlersWithoutGame, InitialiseMakesTheGameInAWindowOfTheDefaultSize)
{
    TempDirectory folder;
    folder.Enter();
    ASSERT_EQ(HandleShellEvent(SHELL_EVENT_INITIALISE, nullptr), EVENT_PROCESSED);
    ASSERT_NE(theGame, nullptr);
    EXPECT_EQ(shellGlobals.maxWidth, 1024);
    EXPECT_EQ(shellGlobals.maxHeight, 768);
    EXPECT_STREQ(shellGlobals.title, "Vexa Chain Framework, Baby! --- by Brem");
    EXPECT_EQ(theGame->state, GAME_STATE_SPLASH);
    EXPECT_NE(theGame->sound, nullptr);
    // The break log has no folder here and stays off; the main log exists but is off.
    EXPECT_EQ(mainLog.enabled, 0);
    EXPECT_FALSE(folder.Read("Main.html").empty());
    // This event deletes the game and clears theGame, which the other tests of this suite need to
    // find null.
    EXPECT_EQ(HandleShellEvent(SHELL_EVENT_ENGINE_TERM, nullptr), EVENT_PROCESSED);
    EXPECT_EQ(theGame, nullptr);
}

// Runs the start twice, first with every attach succeeding and then with the sixth one failing.
TEST(GameHandlersWithoutGame, PluginsAttachInOrderAndTheFirstFailureStopsTheStart)
{
    const std::vector<std::string> order = {
        "WorldPluginAttach", "SplinePluginAttach", "CollisionPluginAttach",    "HierarchyAnimPluginAttach",
        "AnimToolkitAttach", "SkinPluginAttach",   "ParticleTankPluginAttach", "ParticlePluginAttach",
        "MatFxPluginAttach", "LogoPluginAttach",
    };
    for (const bool skinFails : {false, true})
    {
        engine_test::Reset();
        MemoryFunctions memory;
        ASSERT_TRUE(EngineInit(&memory, 0, 4194304));
        if (skinFails)
        {
            engine_test::FailCall("SkinPluginAttach");
        }
        const EventStatus answer = HandleShellEvent(SHELL_EVENT_PLUGIN_ATTACH, nullptr);
        // The first logged call is the EngineInit above, so it is skipped. The copy is made before
        // EngineTerm, which is logged too and would end up behind the plugins.
        std::vector<std::string> attached(engine_test::CallLog().begin() + 1, engine_test::CallLog().end());
        EngineTerm();
        if (skinFails)
        {
            EXPECT_EQ(answer, EVENT_ERROR);
            // The failing call is itself logged, so the list holds the first six names, ending
            // with the skin plugin, and none of the four after it.
            EXPECT_EQ(attached, std::vector<std::string>(order.begin(), order.begin() + 6));
        }
        else
        {
            EXPECT_EQ(answer, EVENT_PROCESSED);
            EXPECT_EQ(attached, order);
        }
    }
    // Takes away the planned failure and the log, so that neither carries over into another test.
    engine_test::Reset();
}

} // namespace
