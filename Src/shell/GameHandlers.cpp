/*
 * Answers the events the shell raises by acting on the one game object that theGame points to.
 * HandleShellEvent picks the step: the initialise event makes the object, engine init starts it
 * with the window, idle runs a frame and engine term deletes it. The plugin and input events
 * arrive from inside ShellStartEngine, and the input one gives the shell the two device handlers.
 * A key press then passes from HandleKeyboardEvent to HandleKeyDown, which filters its code and
 * acts by the game's state. The pointer is null before the game is made and after a failed start,
 * so frames, resizes and keys test it first.
 */
#include "shell/GameHandlers.h"

#include "actors/Chain.h"
#include "audio/GameSoundId.h"
#include "camera/GameCamera.h"
#include "game/Game.h"
#include "hud/Hud.h"
#include "platform/engine/Engine.h"
#include "shell/HtmlLog.h"
#include "shell/ShellServices.h"
#include "win/win.h"

#include <cstdint>
#include <new>

HtmlLog mainLog;

namespace
{

constexpr const char* WINDOW_TITLE = "Vexa Chain Framework, Baby! --- by Brem";
constexpr std::int32_t DEFAULT_WIDTH = 1024;
constexpr std::int32_t DEFAULT_HEIGHT = 768;
constexpr float VIEW_WINDOW = 0.5f;
// Four to three, the shape of the default 1024 by 768. ResizeCamera passes it for every size,
// whatever the window's own proportions.
constexpr float ASPECT_RATIO = 1.3333334f;
constexpr float MILLISECONDS_TO_SECONDS = 0.001f;
constexpr int MENU_ENTRY_COUNT = 4;

// Key codes below and above these are never the game's.
constexpr int FIRST_GAME_KEY = 32;
constexpr int LAST_GAME_KEY = 175;
constexpr int KEY_SPACE = ' ';
constexpr int KEY_CAMERA_HEIGHT = 'c';
constexpr int KEY_REFLECTIONS = 'h';
constexpr int KEY_PAUSE = 'p';

using PluginAttach = int (*)();

constexpr PluginAttach ENGINE_PLUGINS[] = {
    WorldPluginAttach, SplinePluginAttach, CollisionPluginAttach,    HierarchyAnimPluginAttach,
    AnimToolkitAttach, SkinPluginAttach,   ParticleTankPluginAttach, ParticlePluginAttach,
    MatFxPluginAttach, LogoPluginAttach,
};

// The frame clock: the first frame starts from its own reading, so it gets no time at all.
bool firstFrame = true;
std::uint32_t previousFrameTime = 0;

bool IsPlaying(const Game& game)
{
    return game.state == GAME_STATE_PLAYING;
}

// The paused flag counts only during play, so a flag left set in another state does not bring the
// pause menu's keys to life.
bool IsPaused(const Game& game)
{
    return IsPlaying(game) && game.paused != 0;
}

// Up and Down on a menu of four entries, wrapping at either end.
void MoveSelection(Game& game, int& selection, const int step)
{
    // The count is added first because % of a negative number is negative in C++. From entry 0 a
    // step of -1 gives (0 - 1 + 4) % 4 = 3, and from entry 3 a step of 1 gives 8 % 4 = 0. The
    // selection must already lie in 0 to 3.
    selection = (selection + step + MENU_ENTRY_COUNT) % MENU_ENTRY_COUNT;
    game.PlayMenuSound(GAME_SOUND_MENU_MOVE);
}

// The title screen and the pause menu keep separate selections in the HUD. In other states, or
// without a HUD, the key neither moves anything nor makes a sound.
void MoveMenuSelection(Game& game, const int step)
{
    if (game.hud == nullptr)
    {
        return;
    }
    if (game.state == GAME_STATE_TITLE)
    {
        MoveSelection(game, game.hud->titleSelection, step);
    }
    else if (IsPaused(game))
    {
        MoveSelection(game, game.hud->pauseSelection, step);
    }
}

// Enter leaves the splash screen silently and the credits and instructions with a sound. On the
// two menus the selected index goes to the game, with entry 0 standing in when there is no HUD.
void ChooseMenuEntry(Game& game)
{
    switch (game.state)
    {
        case GAME_STATE_SPLASH:
            game.SetState(GAME_STATE_TITLE);
            break;
        case GAME_STATE_CREDITS:
        case GAME_STATE_INSTRUCTIONS:
            game.PlayMenuSound(GAME_SOUND_MENU_SELECT);
            game.SetState(GAME_STATE_TITLE);
            break;
        case GAME_STATE_TITLE:
            game.ChooseTitleEntry(game.hud != nullptr ? game.hud->titleSelection : 0);
            break;
        case GAME_STATE_PLAYING:
            // The keys' main-menu entry stops the music.
            if (game.paused != 0)
            {
                game.ChoosePauseEntry(game.hud != nullptr ? game.hud->pauseSelection : 0, true);
            }
            break;
        default:
            break;
    }
}

// Decides which keys HandleKeyDown reports as processed. A new key needs an entry here as well as
// a case there, and a code from 32 to 175, or it is turned away before the switch.
bool IsGameKey(const int code)
{
    switch (code)
    {
        case KEY_SPACE:
        case KEY_CAMERA_HEIGHT:
        case KEY_REFLECTIONS:
        case KEY_PAUSE:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_ENTER:
        // Taken, doing nothing.
        case KEY_F1:
        case KEY_PGUP:
        case KEY_PGDN:
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_LCTRL:
        case KEY_RCTRL:
            return true;
        default:
            return false;
    }
}

// The rectangle is both input and output. RECT holds edges and Rect holds a corner and a size:
// left 10 and right 1034 go in as x 10 and w 1024, and come back as 10 and 10 + 1024 = 1034.
void ResizeCamera(win::RECT* window)
{
    GameCamera* camera = theGame != nullptr ? theGame->GetCamera() : nullptr;
    if (camera == nullptr || window == nullptr)
    {
        return;
    }
    Rect size{window->left, window->top, window->right - window->left, window->bottom - window->top};
    camera->Resize(&size, VIEW_WINDOW, ASPECT_RATIO);
    // An exclusive video mode writes its own size back.
    window->left = size.x;
    window->top = size.y;
    window->right = size.x + size.w;
    window->bottom = size.y + size.h;
}

EventStatus StartGame(void* window)
{
    if (theGame == nullptr)
    {
        return EVENT_ERROR;
    }
    if (theGame->Init(window) == 0)
    {
        // The game undoes what start-up did, the engine included, while the window still exists.
        delete theGame;
        // Cleared so that a later engine term event deletes null, which does nothing, and later
        // frames and keys find no game.
        theGame = nullptr;
        return EVENT_ERROR;
    }
    return EVENT_PROCESSED;
}

} // namespace

// An event answered here never reaches the shell's default for it. That is why
// InitialiseApplication has to call ShellSetDefaults itself.
EventStatus HandleShellEvent(const int event, void* parameter)
{
    switch (event)
    {
        case SHELL_EVENT_CAMERA_SIZE:
            ResizeCamera(static_cast<win::RECT*>(parameter));
            return EVENT_PROCESSED;
        case SHELL_EVENT_INPUT_DEVICES:
            AttachInputHandlers();
            return EVENT_PROCESSED;
        case SHELL_EVENT_PLUGIN_ATTACH:
            return AttachEnginePlugins() != 0 ? EVENT_PROCESSED : EVENT_ERROR;
        case SHELL_EVENT_ENGINE_INIT:
            return StartGame(parameter);
        case SHELL_EVENT_ENGINE_TERM:
            // The game's destructor stops the engine.
            delete theGame;
            theGame = nullptr;
            return EVENT_PROCESSED;
        case SHELL_EVENT_INITIALISE:
            return InitialiseApplication();
        case SHELL_EVENT_IDLE:
            RunGameFrame();
            return EVENT_PROCESSED;
        default:
            return EVENT_NOT_PROCESSED;
    }
}

EventStatus InitialiseApplication()
{
    // A log that cannot be created stays disabled, and start-up goes on.
    breakLog.Open("DATA/BREAKLOG.html");
    mainLog.Open("Main.html");
    // Open sets this to 1 on success, so it can only be cleared afterwards.
    mainLog.enabled = 0;
    if (ShellSetDefaults() == 0)
    {
        return EVENT_ERROR;
    }
    // ShellSetDefaults zeroes both sizes and then runs ShellInitPlatform, so a value other than
    // zero was set during that call and is kept.
    if (shellGlobals.maxWidth == 0)
    {
        shellGlobals.maxWidth = DEFAULT_WIDTH;
    }
    if (shellGlobals.maxHeight == 0)
    {
        shellGlobals.maxHeight = DEFAULT_HEIGHT;
    }
    shellGlobals.title = WINDOW_TITLE;
    // Every later event needs the game, so a game that cannot be made fails the start.
    theGame = new (std::nothrow) Game();
    return theGame != nullptr ? EVENT_PROCESSED : EVENT_ERROR;
}

int AttachEnginePlugins()
{
    for (const PluginAttach attach : ENGINE_PLUGINS)
    {
        if (attach() == 0)
        {
            return 0;
        }
    }
    return 1;
}

// Has to run after ShellSetDefaults, which empties the device slots. Both types are ones
// ShellAttachInputDevice knows, so its results need no check.
int AttachInputHandlers()
{
    // The pad has no handler: the game polls it.
    ShellAttachInputDevice(INPUT_DEVICE_KEYBOARD, HandleKeyboardEvent);
    ShellAttachInputDevice(INPUT_DEVICE_MOUSE, HandleMouseEvent);
    return 1;
}

void RunGameFrame()
{
    if (firstFrame)
    {
        previousFrameTime = ShellGetTime();
        firstFrame = false;
    }
    // For example, a previous reading of 4294967290 and a new one of 10 differ by 16 in 32-bit
    // arithmetic, a step of 0.016 seconds.
    const std::uint32_t now = ShellGetTime();
    // Unsigned, so the clock's wrap gives the right step; no clamp: a stall gives one long step.
    const float frameTime = static_cast<float>(now - previousFrameTime) * MILLISECONDS_TO_SECONDS;
    if (theGame != nullptr)
    {
        theGame->Update(frameTime);
        theGame->Render();
    }
    // Stores the reading taken before the update, not a fresh one, so the time spent in Update and
    // Render counts towards the next step.
    previousFrameTime = now;
}

EventStatus HandleKeyboardEvent(const int event, void* parameter)
{
    if (event != SHELL_EVENT_KEY_DOWN || parameter == nullptr)
    {
        return EVENT_NOT_PROCESSED;
    }
    return HandleKeyDown(*static_cast<const KeyStatus*>(parameter));
}

// A listed key is answered as processed even when there is no game or the present state ignores
// it.
EventStatus HandleKeyDown(const KeyStatus& status)
{
    const int code = status.keyCode;
    if (code < FIRST_GAME_KEY || code > LAST_GAME_KEY || !IsGameKey(code))
    {
        return EVENT_NOT_PROCESSED;
    }
    if (theGame == nullptr)
    {
        return EVENT_PROCESSED;
    }
    Game& game = *theGame;
    switch (code)
    {
        case KEY_SPACE:
            // Also while paused.
            if (IsPlaying(game) && game.GetPlayerChain() != nullptr)
            {
                game.GetPlayerChain()->DetachLast();
            }
            break;
        case KEY_CAMERA_HEIGHT:
            if (IsPlaying(game))
            {
                game.cameraHeightMode = game.cameraHeightMode != 0 ? 0 : 1;
            }
            break;
        case KEY_REFLECTIONS:
            // Works in every state, unlike the camera height, which changes only during play.
            game.reflectionsOn = game.reflectionsOn != 0 ? 0 : 1;
            break;
        case KEY_PAUSE:
            if (IsPlaying(game))
            {
                // Reset before the toggle, so the pause menu opens on its first entry. The reset
                // happens on resuming too.
                if (game.hud != nullptr)
                {
                    game.hud->pauseSelection = 0;
                }
                game.TogglePause();
            }
            break;
        case KEY_UP:
            MoveMenuSelection(game, -1);
            break;
        case KEY_DOWN:
            MoveMenuSelection(game, 1);
            break;
        case KEY_ENTER:
            ChooseMenuEntry(game);
            break;
        default:
            break;
    }
    return EVENT_PROCESSED;
}

// These events are claimed without any effect on the game; others are left to the caller.
EventStatus HandleMouseEvent(const int event, void* /*parameter*/)
{
    switch (event)
    {
        case SHELL_EVENT_LEFT_BUTTON_DOWN:
        case SHELL_EVENT_LEFT_BUTTON_UP:
        case SHELL_EVENT_MOUSE_MOVE:
        case SHELL_EVENT_RIGHT_BUTTON_DOWN:
        case SHELL_EVENT_RIGHT_BUTTON_UP:
            return EVENT_PROCESSED;
        default:
            return EVENT_NOT_PROCESSED;
    }
}
