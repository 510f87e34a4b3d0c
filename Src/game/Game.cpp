/*
 * Runs the game as a state machine. Init starts the engine and loads the world first, because the
 * lights and the camera are added to that world and the HUD is built on the camera. After that an
 * update handles the input and advances the current state, and a render draws it; the loading
 * states draw from the update instead. The game holds its parts through raw pointers, so the
 * destructor takes them apart in a fixed order, with the world and the engine near the end.
 */
#include "game/Game.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "audio/GameSoundId.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "camera/GameCamera.h"
#include "effects/EffectManager.h"
#include "effects/Mirror.h"
#include "game/GameReportHooks.h"
#include "hud/Hud.h"
#include "level/AssetBank.h"
#include "level/DdsTextureReader.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "shell/Shell.h"
#include "shell/ShellServices.h"
#include "win/win.h"

Game* theGame = nullptr;

namespace
{

constexpr const char* WORLD_PATH = "models/WORLD/BSP_WORLD_FINALE.bsp";
constexpr const char* TEXTURE_PATH = "./textures/";
constexpr const char* FIRST_SPLASH = "graylanternlogo";
constexpr const char* SECOND_SPLASH = "renderwarelogo";
// The splash shows the first logo for 5 s and the second until 10 s have passed.
constexpr float SPLASH_SECOND_LOGO_TIME = 5.0f;
constexpr float SPLASH_END_TIME = 10.0f;
constexpr float QUIT_SCREEN_TIME = 5.0f;
// The race result stays up for 5 s after the countdown runs out.
constexpr float RACE_RESULT_TIME = 5.0f;
constexpr int RACE_NUMBER_X = 512;
constexpr int RACE_NUMBER_Y = 650;

const RGBA SCREEN_CLEAR_COLOUR{64, 64, 64, 0};

// DrawPlayHud sizes its array by the HUD's count but lets the music fill it, so the two have to
// agree.
static_assert(MusicPlayer::EQUALISER_BAND_COUNT == HUD_EQUALISER_BAR_COUNT,
              "the equaliser shows one bar per band of the music's spectrum");

// The intro tour's cards, in the order the play HUD draws them.
struct CaptionCard
{
    TourCaption caption;
    void (Hud::*draw)();
};

// DrawPlayHud walks these rows in order and draws each card whose flag the camera has set, so of
// two cards up together the later row is drawn over the earlier.
constexpr CaptionCard CAPTION_CARDS[] = {
    {CAPTION_BUILDERS, &Hud::DrawBuildersCard},   {CAPTION_JOGGERS, &Hud::DrawJoggersCard},
    {CAPTION_MIMES, &Hud::DrawMimesCard},         {CAPTION_GRANNIES, &Hud::DrawGranniesCard},
    {CAPTION_SILENCERS, &Hud::DrawSilencersCard}, {CAPTION_CLEF, &Hud::DrawClefCard},
    {CAPTION_FATMEN, &Hud::DrawFatMenCard},       {CAPTION_BUSKERS, &Hud::DrawBuskersCard},
    {CAPTION_RACE_HINT, &Hud::DrawRaceHint},      {CAPTION_TROLLEY_HINT, &Hud::DrawTrolleyHint},
};

// Takes the pointer by reference and nulls it, so a repeated call does nothing. The light leaves
// the world first, and its frame is detached before it is destroyed, so the light does not point
// at a freed frame.
void DestroyLight(World* world, Light*& light)
{
    if (light == nullptr)
    {
        return;
    }
    WorldRemoveLight(world, light);
    Frame* frame = LightGetFrame(light);
    // The ambient light is made without a frame, so null is a normal answer here.
    if (frame != nullptr)
    {
        ObjectSetFrame(light, nullptr);
        FrameDestroy(frame);
    }
    LightDestroy(light);
    light = nullptr;
}

// Nulls the caller's model pointer too, because it would dangle once the mirror has destroyed the
// clump behind it.
void DestroyMirror(Mirror*& mirror, Clump*& model)
{
    // The mirror destroys its own model.
    delete mirror;
    mirror = nullptr;
    model = nullptr;
}

} // namespace

Game::Game()
{
    InstallGameReportHooks();
    // Last: the sound starts its device and reads its three lists.
    sound = new SoundManager();
}

// Init can stop at several points, so the steps here have to cope with parts that were never made.
Game::~Game()
{
    ShellShowCursor(1);

    // The effects hang on the actors' model frames, and a mirror takes its camera out of the world
    // as it goes, so both are destroyed while the actors and the world still exist.
    delete effects;
    effects = nullptr;
    delete assets;
    assets = nullptr;
    DestroyMirror(puddleMirror, puddleModel);
    DestroyMirror(smallMirror, smallMirrorModel);
    DestroyMirror(largeMirror, largeMirrorModel);

    for (Actor* actor : actors)
    {
        actor->ReleaseModel();
        delete actor;
    }
    actors.clear();
    // The actors' and the dynamic objects' models are in the world.
    if (world != nullptr)
    {
        WorldForAllClumps(world, DestroyWorldClumpCallback, this);
    }

    if (padDevice != nullptr)
    {
        // DirectInput wants a device unacquired before it is released, and the device goes before
        // the interface object.
        padDevice->Unacquire();
        padDevice->Release();
        padDevice = nullptr;
    }
    padPresent = 0;
    if (directInput != nullptr)
    {
        directInput->Release();
        directInput = nullptr;
    }

    if (camera != nullptr)
    {
        // The camera leaves the world before it is deleted, or the world would keep a pointer to
        // it. Either may be null after an Init that stopped early.
        if (world != nullptr && camera->GetRwCamera() != nullptr)
        {
            WorldRemoveCamera(world, camera->GetRwCamera());
        }
        delete camera;
        camera = nullptr;
    }
    DestroyLight(world, directionalLight);
    DestroyLight(world, ambientLight);
    delete hud;
    hud = nullptr;

    if (music != nullptr)
    {
        // The streams are freed while the music player that holds them still exists.
        music->FreeStreams();
        delete music;
        music = nullptr;
    }
    delete physics;
    physics = nullptr;
    delete playerChain;
    playerChain = nullptr;

    for (LevelObject* object : dynamicObjects)
    {
        delete object;
    }
    dynamicObjects.clear();
    delete raceDoorA;
    raceDoorA = nullptr;
    delete raceDoorB;
    raceDoorB = nullptr;
    physicsObjects.clear();
    // A static object's model is dropped when its actor is made; one that never got that far would
    // outlive the game.
    for (LevelObject* object : staticObjects)
    {
        object->DropClump();
        delete object;
    }
    staticObjects.clear();

    delete sound;
    sound = nullptr;
    // The clumps, the camera and the lights were taken out above, because removing them needs a
    // live world.
    if (world != nullptr)
    {
        WorldDestroy(world);
        world = nullptr;
    }
    if (charset != nullptr)
    {
        RasterDestroy(charset);
        charset = nullptr;
    }
    // The engine stops only after the world and the charset raster are gone, since destroying them
    // needs it running. The flag is set only by a successful start, so a failed one is not
    // stopped.
    if (engineStarted)
    {
        ShellStopEngine();
        engineStarted = false;
    }
    // Clears the global only if it still points here, so another game registered in the meantime
    // keeps its place.
    if (theGame == this)
    {
        theGame = nullptr;
    }
}

// Serves as the callback of the world's clump walk. The clump is removed before it is destroyed,
// so the world keeps no pointer to freed memory, and returning it keeps the walk going; null would
// end it there.
Clump* DestroyWorldClumpCallback(Clump* clump, void* game)
{
    WorldRemoveClump(static_cast<Game*>(game)->world, clump);
    ClumpDestroy(clump);
    return clump;
}

// Returns 1 when the game can run, or 0 after reporting the step that failed. Nothing is undone on
// failure: what was made so far stays in the members for the destructor.
int Game::Init(void* params)
{
    if (ShellStartEngine(params) == 0)
    {
        ShellReportError("Error initializing RenderWare.");
        return 0;
    }
    engineStarted = true;
    InstallDdsTextureReader();

    const RGBA foreground{200, 200, 200, 255};
    const RGBA background{64, 64, 64, 0};
    charset = CharsetCreate(&foreground, &background);
    if (charset == nullptr)
    {
        ShellReportError("Cannot create raster charset.");
        return 0;
    }
    ShellShowCursor(0);
    // Set before the world is read, because the textures its materials name are looked up along
    // this path.
    ImageSetPath(TEXTURE_PATH);
    if (!LoadWorld(WORLD_PATH))
    {
        ShellReportError("Cannot create world.");
        return 0;
    }

    // A light that cannot be made is left out.
    directionalLight = LightCreate(LIGHT_DIRECTIONAL);
    if (directionalLight != nullptr)
    {
        Frame* frame = FrameCreate();
        ObjectSetFrame(directionalLight, frame);
        WorldAddLight(world, directionalLight);
        const RGBAReal colour{0.7f, 0.7f, 0.7f, 1.0f};
        LightSetColor(directionalLight, &colour);
        const V3d xAxis{1.0f, 0.0f, 0.0f};
        // A directional light shines along its frame's at axis. Turning that by 75 degrees about x
        // makes it steep: the vertical part is sin 75, about 0.97, and cos 75, about 0.26, remains
        // along z.
        FrameRotate(frame, &xAxis, 75.0f, COMBINE_POSTCONCAT);
    }
    ambientLight = LightCreate(LIGHT_AMBIENT);
    if (ambientLight != nullptr)
    {
        WorldAddLight(world, ambientLight);
        const RGBAReal colour{0.4f, 0.4f, 0.4f, 1.0f};
        LightSetColor(ambientLight, &colour);
    }

    if (!CreateCamera())
    {
        ShellReportError("Cannot create camera.");
        return 0;
    }
    if (!InitPad())
    {
        ShellReportError("Error initializing control pad.");
        return 0;
    }
    hud = new Hud(camera->GetRwCamera());
    // The bank is made after the engine start, since its models are engine objects. The test below
    // asks for empty first, because front on an empty list is undefined.
    assets = new AssetBank();
    // Every level starts with the player's leader, kind 0, so its model must be there.
    if (assets->actorModels.empty() || assets->actorModels.front() == nullptr)
    {
        ShellReportError("Cannot load the player's model.");
        return 0;
    }
    return 1;
}

// Each step runs only if the one before it worked, so a failed path, a file that does not open and
// a file without a world chunk all end the same way: world stays null and the result is false.
bool Game::LoadWorld(const char* path)
{
    char* copy = ShellCreatePath(path);
    Stream* stream = copy != nullptr ? StreamOpen(STREAM_FILENAME, STREAM_READ, copy) : nullptr;
    if (stream != nullptr)
    {
        if (StreamFindChunk(stream, CHUNK_WORLD, nullptr, nullptr))
        {
            world = WorldStreamRead(stream);
        }
        StreamClose(stream, nullptr);
    }
    ShellDestroyPath(copy);
    return world != nullptr;
}

bool Game::CreateCamera()
{
    camera = new GameCamera(shellGlobals.maxWidth, shellGlobals.maxHeight, 1);
    // Needs the loaded world, so LoadWorld has to come first. On failure the camera object is
    // kept, and the destructor deletes it.
    camera->AddToWorld(world, nearClip, farClip);
    // Without its stands and its tour the camera cannot serve a level.
    return camera->GetRwCamera() != nullptr && camera->IsLoaded();
}

// Input is handled before the switch, so a state it changes is the one that runs in this same
// update. It is also handled while paused, which stops only the play step.
void Game::Update(const float dt)
{
    if (padPresent != 0)
    {
        UpdatePad(dt);
    }
    UpdateKeyboard(dt);
    switch (state)
    {
        case GAME_STATE_SPLASH:
            UpdateSplash(dt);
            break;
        case GAME_STATE_RELOAD:
            RunLoadingState(reloadToggle, false);
            break;
        case GAME_STATE_FIRST_LOAD:
            RunLoadingState(firstLoadToggle, true);
            break;
        case GAME_STATE_PLAYING:
            if (paused == 0)
            {
                UpdatePlay(dt);
            }
            break;
        case GAME_STATE_QUIT:
            quitTimer += dt;
            if (quitTimer > QUIT_SCREEN_TIME)
            {
                // This only queues the quit message, so further updates may still come and post it
                // again.
                win::PostQuitMessage(0);
            }
            break;
        default:
            // The title, credits and instructions are driven by the input alone.
            break;
    }
}

// Spreads a load over two updates. With the toggle at 1 it draws the loading screen and sets the
// toggle to 0; the next update runs the blocking load and sets it back to 1, ready for another
// load.
void Game::RunLoadingState(std::uint8_t& toggle, const bool firstLoad)
{
    // The loading screen goes up in one frame and stays on display while the next one loads.
    if (toggle == 1)
    {
        RenderLoading();
        toggle = 0;
        return;
    }
    const bool playable = firstLoad ? LoadFirstLevel() : ResetLevel();
    toggle = 1;
    EnterLoadedLevel(playable);
}

void Game::EnterLoadedLevel(const bool playable)
{
    // No frame runs on a level that cannot be played; the next start goes through the reset.
    state = playable ? GAME_STATE_PLAYING : GAME_STATE_TITLE;
    // Each load turns the captions on again, whatever the last game left, even when the level
    // turns out not to be playable.
    captionsOn = 1;
}

void Game::UpdateSplash(const float dt)
{
    // The timer is tested before this update's dt is added. At exactly 5 s the second logo is
    // chosen; at exactly 10 s no branch applies, so that logo stays until the timer has passed 10.
    if (splashTimer > SPLASH_END_TIME)
    {
        state = GAME_STATE_TITLE;
        return;
    }
    if (splashTimer < SPLASH_SECOND_LOGO_TIME)
    {
        splashName = FIRST_SPLASH;
    }
    else if (splashTimer < SPLASH_END_TIME)
    {
        splashName = SECOND_SPLASH;
    }
    splashTimer += dt;
}

void Game::Render()
{
    switch (state)
    {
        case GAME_STATE_SPLASH:
            RenderSplash();
            break;
        case GAME_STATE_TITLE:
            RenderTitle();
            break;
        case GAME_STATE_PLAYING:
            RenderPlay();
            break;
        case GAME_STATE_CREDITS:
            RenderCredits();
            break;
        case GAME_STATE_INSTRUCTIONS:
            RenderInstructions();
            break;
        case GAME_STATE_QUIT:
            RenderQuitScreen();
            break;
        default:
            // The loading states draw from the update.
            break;
    }
}

// Common start of every drawn picture, to be called before the camera's update begins. Null means
// there is no engine camera and the caller draws nothing. The clip planes are taken from the
// members each time, so a change to them shows in the next picture.
Camera* Game::ClearView()
{
    Camera* view = camera != nullptr ? camera->GetRwCamera() : nullptr;
    if (view == nullptr)
    {
        return nullptr;
    }
    CameraClear(view, &SCREEN_CLEAR_COLOUR, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
    CameraSetNearClipPlane(view, nearClip);
    CameraSetFarClipPlane(view, farClip);
    return view;
}

// Runs the frame that the menu screens share: clear, begin, draw, end, show. The lambdas passed in
// capture nothing; the HUD and the game reach them as arguments. Without a HUD the cleared picture
// is shown.
void Game::RenderScreen(const ScreenDraw draw)
{
    Camera* view = ClearView();
    if (view == nullptr)
    {
        return;
    }
    if (CameraBeginUpdate(view) != nullptr)
    {
        if (hud != nullptr)
        {
            draw(*hud, *this);
        }
        CameraEndUpdate(view);
    }
    // Shown also when the update did not begin: the window keeps its last picture.
    ShellShowCameraRaster(view);
}

void Game::RenderSplash()
{
    RenderScreen([](Hud& screens, const Game& game) { screens.DrawSplash(game.splashName.c_str()); });
}

void Game::RenderLoading()
{
    RenderScreen([](Hud& screens, const Game& /*game*/) { screens.DrawLoadingScreen(); });
}

void Game::RenderTitle()
{
    RenderScreen([](Hud& screens, const Game& /*game*/) { screens.DrawTitleMenu("titlescreen"); });
}

void Game::RenderCredits()
{
    RenderScreen([](Hud& screens, const Game& /*game*/) { screens.DrawCreditsScreen(); });
}

void Game::RenderInstructions()
{
    RenderScreen([](Hud& screens, const Game& /*game*/) { screens.DrawInstructionsScreen(); });
}

void Game::RenderQuitScreen()
{
    RenderScreen([](Hud& screens, const Game& /*game*/) { screens.DrawQuitScreen(); });
}

// Draws the world first, because the mirrors and the effects blend over what is already on the
// screen, and the HUD last so that it lies over everything.
void Game::RenderPlay()
{
    // The frame after a load shows the loading screen still: nothing is drawn and nothing shown.
    if (skipNextRender != 0)
    {
        // Works for one frame only, so each load that wants the frame skipped has to set the flag
        // again.
        skipNextRender = 0;
        return;
    }
    Camera* view = ClearView();
    if (view == nullptr)
    {
        return;
    }
    if (CameraBeginUpdate(view) != nullptr)
    {
        WorldRender(world);
        if (reflectionsOn != 0)
        {
            for (Mirror* mirror : {puddleMirror, largeMirror, smallMirror})
            {
                if (mirror != nullptr)
                {
                    mirror->Render();
                }
            }
        }
        if (effects != nullptr)
        {
            // Follows the mirrors because the sprites write no depth: a mirror drawn later would
            // not be held back by them and could paint over them.
            effects->Render();
        }
        if (hud != nullptr)
        {
            hud->Begin();
            if (paused != 0)
            {
                // Pausing swaps the play HUD for the menu; the world, the mirrors and the effects
                // are still drawn behind it.
                hud->DrawPauseMenu();
            }
            else
            {
                DrawPlayHud();
            }
        }
        CameraEndUpdate(view);
    }
    ShellShowCameraRaster(view);
}

// Relies on RenderPlay for a HUD that is not null, an open camera update and the HUD's Begin. The
// chain, the music and the camera may each be absent, and their parts are then left out or drawn
// empty.
void Game::DrawPlayHud()
{
    if (playerChain != nullptr)
    {
        const Chain& chain = *playerChain;
        hud->DrawPowerIcons(chain.averageSpeed, chain.averageManoeuvrability, chain.averageStrength,
                            chain.averageStability, chain.averageAttraction, chain.averageInvincibility,
                            chain.moreThanThreeKind2 != 0);
    }
    // Starts at zero, so without music the equaliser is still drawn, with every level at 0.
    float levels[HUD_EQUALISER_BAR_COUNT] = {};
    if (music != nullptr)
    {
        music->GetSpectrum(levels);
    }
    hud->DrawEqualiser(levels);
    if (playerChain != nullptr)
    {
        hud->DrawChainPanel(*playerChain);
        hud->DrawBoostBar(playerChain->boostEnergy);
    }
    if (captionsOn != 0)
    {
        if (camera != nullptr)
        {
            for (const CaptionCard& card : CAPTION_CARDS)
            {
                if (camera->GetCaptionFlag(card.caption) != 0)
                {
                    (hud->*card.draw)();
                }
            }
        }
        if (missionBannerTime > 0.0f)
        {
            hud->DrawTrolleyMission();
        }
    }
    // This banner and the completion banner show even with the captions off, unlike the mission
    // banner above.
    if (helperBannerOn != 0)
    {
        hud->DrawTrolleyMissionHelper();
    }
    if (completeBannerTime > 0.0f)
    {
        hud->DrawTrolleyMissionComplete();
    }
    if (raceRunning != 0)
    {
        // Whole seconds, truncated toward zero: -0.5 s still shows 0.
        const int secondsLeft = static_cast<int>(raceCountdown);
        hud->DrawRaceObjective(secondsLeft);
        hud->DrawNumber(RACE_NUMBER_X, RACE_NUMBER_Y, secondsLeft);
        // Both ends are excluded: nothing shows at exactly 0, the result appears below it, at -2
        // for example, and goes again at -5. The number above keeps counting down as long as the
        // race runs.
        if (raceCountdown > -RACE_RESULT_TIME && raceCountdown < 0.0f)
        {
            hud->DrawRaceResult(raceWon != 0);
        }
    }
    if (levelEnded != 0)
    {
        hud->DrawGameResult(endResultWon != 0);
    }
}

// The music follows the old value of the flag, so the flag is flipped last: a paused game resumes
// the music, a running one pauses it.
void Game::TogglePause()
{
    if (music != nullptr)
    {
        if (paused != 0)
        {
            music->Resume();
        }
        else
        {
            music->Pause();
        }
    }
    paused = paused != 0 ? 0 : 1;
}

void Game::PlayMenuSound(const int id)
{
    if (sound != nullptr)
    {
        sound->PlayGameSound(id);
    }
}

// Only picks the next state; loading and drawing are left to Update and Render. An entry outside 0
// to 3 plays the sound and changes nothing else.
void Game::ChooseTitleEntry(const int entry)
{
    PlayMenuSound(GAME_SOUND_MENU_SELECT);
    switch (entry)
    {
        case 0:
            // The first start builds the level; every later one resets it.
            if (firstStart != 0)
            {
                // Cleared when the entry is chosen, not when the load succeeds, so after a failed
                // first load the next start takes the reload path.
                firstStart = 0;
                state = GAME_STATE_FIRST_LOAD;
            }
            else
            {
                state = GAME_STATE_RELOAD;
            }
            break;
        case 1:
            state = GAME_STATE_INSTRUCTIONS;
            break;
        case 2:
            state = GAME_STATE_CREDITS;
            break;
        case 3:
            state = GAME_STATE_QUIT;
            break;
        default:
            break;
    }
}

void Game::ChoosePauseEntry(const int entry, const bool stopsMusic)
{
    PlayMenuSound(GAME_SOUND_MENU_SELECT);
    switch (entry)
    {
        case 0:
            TogglePause();
            break;
        case 1:
            // Unpauses before leaving, so the flag is not carried to the title and the music is
            // resumed before its layer is changed.
            TogglePause();
            if (stopsMusic && music != nullptr)
            {
                music->SetLayer(0);
            }
            state = GAME_STATE_TITLE;
            break;
        case 2:
            if (hud != nullptr)
            {
                // Only flips the overlay; the game stays paused and in the playing state.
                hud->instructionsOverlay = hud->instructionsOverlay != 0 ? 0 : 1;
            }
            break;
        case 3:
            // The pause may stay set here, because the quit state's timer runs without looking at
            // it.
            state = GAME_STATE_QUIT;
            break;
        default:
            break;
    }
}
