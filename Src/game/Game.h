#pragma once

#include "ai/AIManager.h"
#include "game/GameState.h"
#include "game/PadState.h"
#include "platform/engine/Engine.h"
#include "platform/pad/DirectInput.h"

#include <cstdint>
#include <string>
#include <vector>

struct Actor;
class AssetBank;
class Chain;
class EffectManager;
class GameCamera;
class HtmlLog;
class Hud;
struct LevelObject;
class Mirror;
class MusicPlayer;
class PhysicsWorld;
class SoundManager;

// The program's one top object. It owns, directly or through lists of pointers, the engine world,
// its lights, the character set and the camera, the HUD, the model bank, the pad, the sound and the
// music, the effects, the mirrors, the physics world, the AI, the player's chain and every actor and
// level object. Its state decides what each frame updates and draws. A plain record: the shell's
// handlers, the game's rules, the level load and the collision reports read and write its fields.
class Game
{
public:
    // Every list empty and every pointer null; installs the collision reports' hooks; last, the
    // sound starts its device and reads its three lists.
    Game();
    // Releases everything in a fixed order; every step tests its pointer, so a game that never
    // started a level, or whose start-up failed half way, goes cleanly.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Start-up, once the window exists: the engine, the DDS-first texture reader, the character
    // set, the world, the lights, the camera, the pad, the HUD and the model bank. 1 on success;
    // a failure reports its message and answers 0.
    int Init(void* params);
    bool LoadWorld(const char* path);
    bool CreateCamera();

    // One frame: the input first, then the state's own work, then its drawing.
    void Update(float dt);
    void Render();

    void SetState(GameState newState) { state = newState; }
    GameCamera* GetCamera() const { return camera; }
    Chain* GetPlayerChain() const { return playerChain; }
    void TogglePause();

    // The menus' choices, the same from the keys and the pad: each plays the menu-select sound
    // first. Only the keys' main-menu entry stops the music.
    void ChooseTitleEntry(int entry);
    void ChoosePauseEntry(int entry, bool stopsMusic);
    void PlayMenuSound(int id);

    // Pad and keyboard.
    bool InitPad();
    dinput::DIJOYSTATE2* PollPad();
    void UpdatePad(float dt);
    void UpdateKeyboard(float dt);

    // The play frame in its fixed order of work.
    void UpdatePlay(float dt);

    // The chain rules.
    void SeparateActors();
    void PickUpActors(Actor* centre);
    void CutEnemyChains(Actor* centre);
    void BreakOverstretchedChains();

    // The race gate, the trolley mission's timers and the level end.
    void UpdateRaceGate(float dt);
    void MoveRaceDoors(float dt);
    void CheckLevelEnd(float dt);

    // The level: built at the first start, rebuilt for every later one. Both answer whether the
    // level can be played (a level whose physics could not start cannot).
    bool LoadFirstLevel();
    bool ResetLevel();
    // After a load: play starts, captions on, or the title comes back when the level cannot be played.
    void EnterLoadedLevel(bool playable);
    void CreateRaceDoors();

    // The level files, read from their starts at every level load, in this order: the dynamic
    // objects, the statics, the actors (which end with the waypoints; without an actors file neither
    // is read). A record whose model is missing is left out, with a line in the debug output.
    void LoadLevelDynObjs();
    void LoadLevelStatics();
    void LoadLevelActors();
    void LoadWaypoints();
    // A physics actor for each dynamic object; those that got one join physicsObjects.
    void RegisterDynObjs();
    // A controller for every actor; the computer-driven ones (kind other than 0) get a route that
    // exists, or none, become the AI's bots and start resuming.
    void RegisterActors();

    // Per-state work of Update and Render.
    void UpdateSplash(float dt);
    void RenderSplash();
    void RenderLoading();
    void RenderTitle();
    void RenderPlay();
    void RenderCredits();
    void RenderInstructions();
    void RenderQuitScreen();

    std::vector<Actor*> actors;               // owned: the player chain's leader first, then the level's
    std::vector<LevelObject*> dynamicObjects; // owned; the race doors are not in it
    std::vector<LevelObject*> physicsObjects; // the dynamic objects that have a physics actor; not owned
    std::vector<LevelObject*> staticObjects;  // owned
    dinput::DirectInput* directInput = nullptr;
    dinput::DirectInputDevice* padDevice = nullptr; // null when there is no pad
    dinput::DIDEVCAPS padCaps{};
    std::uint8_t padPresent = 0;
    std::uint8_t reflectionsOn = 1;
    MusicPlayer* music = nullptr;     // owned; made by the first level load
    SoundManager* sound = nullptr;    // owned; made by the constructor
    EffectManager* effects = nullptr; // owned; made by the first level load
    PhysicsWorld* physics = nullptr;  // owned; a new one at every level load
    AIManager ai;                     // owns the pursuers' chains and the routes
    AssetBank* assets = nullptr;      // owned
    PadState pad;
    Clump* puddleModel = nullptr; // handed to their mirrors, which destroy them
    Clump* smallMirrorModel = nullptr;
    Clump* largeMirrorModel = nullptr;
    Mirror* puddleMirror = nullptr; // owned; made by the first level load, kept across resets
    Mirror* largeMirror = nullptr;
    Mirror* smallMirror = nullptr;
    GameState state = GAME_STATE_SPLASH;
    std::uint32_t cameraHeightMode = 0;
    std::uint32_t firstStart = 1;
    Hud* hud = nullptr;
    World* world = nullptr;
    Charset* charset = nullptr;
    Light* directionalLight = nullptr;
    Light* ambientLight = nullptr;
    GameCamera* camera = nullptr;
    Chain* playerChain = nullptr; // owned; a new one at every level load
    float nearClip = 10.0f;
    float farClip = 10000.0f;
    std::uint32_t paused = 0;
    std::uint32_t captionsOn = 1;
    std::uint32_t playStarted = 0;
    std::uint32_t skipNextRender = 1;
    dinput::DIJOYSTATE2 padReadBuffer{};
    std::string splashName;
    LevelObject* raceDoorA = nullptr; // owned; not in the object lists
    LevelObject* raceDoorB = nullptr;
    V3d doorAClosed;
    V3d doorAOpen;
    V3d doorBClosed;
    V3d doorBOpen;
    // The race.
    std::uint8_t raceRunning = 0;
    std::uint8_t raceAborted = 0;
    float raceCountdown = 0.0f;
    std::uint8_t raceWon = 0;
    // The trolley mission.
    float missionBannerTime = 3.0f;
    float helperBannerTime = 3.0f;
    float completeBannerTime = 0.0f;
    std::uint8_t helperBannerOn = 0;
    std::uint8_t missionComplete = 0;
    // The level end.
    float endTime = 0.0f;
    std::uint8_t levelEnded = 0;
    std::uint8_t endResultWon = 0;

    // They last for the whole run: there is one game, and nothing resets them.
    float splashTimer = 0.0f;
    float quitTimer = 0.0f;
    std::uint8_t reloadToggle = 1;
    std::uint8_t firstLoadToggle = 1;

private:
    using ScreenDraw = void (*)(Hud& hud, const Game& game);

    // A loading state's two frames: the loading screen, then the load.
    void RunLoadingState(std::uint8_t& toggle, bool firstLoad);
    // Clears the camera and sets its clip planes; the engine camera, or null without one.
    Camera* ClearView();
    void RenderScreen(ScreenDraw draw);
    void DrawPlayHud();
    void UpdatePlayPad(float dt);
    void SteerByStick(float dt);

    // Set once start-up has started the engine, which the game then stops when it goes.
    bool engineStarted = false;
    // Where each actor's controller stood when the separation began; kept between frames so that
    // the rule allocates nothing once the level's actors have fitted.
    std::vector<V3d> separationStarts;
};

// The one game, set by the shell when it makes it and cleared when it goes. The collision reports
// and the pad's enumeration callbacks reach the game through it; the reports do nothing while it is
// null.
extern Game* theGame;

// The log that pad button 1 writes the leader's position to during play; the shell opens it.
extern HtmlLog breakLog;

// Removes the clump from the game's world and destroys it; answers the clump so that the sweep goes on.
Clump* DestroyWorldClumpCallback(Clump* clump, void* game);

// The pad set-up's enumerations, through theGame: the first controller that opens becomes the pad,
// and every axis of it reads -1000..1000.
win::BOOL EnumPadCallback(const dinput::DIDEVICEINSTANCE* instance, void* context);
win::BOOL SetAxisRangeCallback(const dinput::DIDEVICEOBJECTINSTANCE* object, void* context);
