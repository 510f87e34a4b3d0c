#include "actors/Actor.h"
#include "actors/ActorKind.h"
#include "actors/Chain.h"
#include "audio/MusicPlayer.h"
#include "camera/GameCamera.h"
#include "effects/EffectManager.h"
#include "effects/Mirror.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"

namespace
{

// The player's leader starts in the start hall facing along +z, on route 0 (it never walks one: the
// player steers it).
constexpr V3d LEADER_START{-2280.0f, 50.0f, 1700.0f};
constexpr V3d LEADER_FACING{0.0f, 0.0f, 1.0f};
constexpr int LEADER_ROUTE = 0;

constexpr const char* AREA_LIST_PATH = "Data\\AreaList.txt";

// The race doors: where they stand shut and where they stand open; both are turned by the same yaw.
constexpr V3d DOOR_A_CLOSED{5036.417f, 201.959f, -4692.466f};
constexpr V3d DOOR_A_OPEN{4897.267f, 201.959f, -5058.452f};
constexpr V3d DOOR_B_CLOSED{5207.293f, 201.959f, -4243.038f};
constexpr V3d DOOR_B_OPEN{5338.613f, 201.959f, -3897.616f};
constexpr float DOOR_YAW = 21.0f;

// The three reflecting surfaces: models lying in their own x-y plane, stood up where they belong.
struct MirrorPlacement
{
    const char* path;
    V3d axis;
    V3d position;
    std::uint8_t alpha;
    MirrorAxis facing;
};

constexpr float MIRROR_TURN = -90.0f;
constexpr MirrorPlacement PUDDLE{"./models/puddle.dff", V3d{1.0f, 0.0f, 0.0f}, V3d{-175.0f, 1.0f, 1750.0f},
                                 60, MIRROR_AXIS_Y};
constexpr MirrorPlacement SMALL_MIRROR{"./models/mirrorSmall.dff", V3d{0.0f, 1.0f, 0.0f},
                                       V3d{255.0f, 172.33f, 2300.323f}, 250, MIRROR_AXIS_X};
constexpr MirrorPlacement LARGE_MIRROR{"./models/mirrorLarge.dff", V3d{0.0f, 1.0f, 0.0f},
                                       V3d{255.0f, 172.33f, 1040.323f}, 250, MIRROR_AXIS_X};

Camera* EngineCameraOf(const Game& game)
{
    return game.camera != nullptr ? game.camera->GetRwCamera() : nullptr;
}

// A missing model still makes its mirror, which then stays blank.
Mirror* MakeMirror(Game& game, const MirrorPlacement& placement, Clump*& model)
{
    model = LoadClump(placement.path);
    Frame* frame = ClumpGetFrame(model);
    FrameRotate(frame, &placement.axis, MIRROR_TURN, COMBINE_REPLACE);
    FrameTranslate(frame, &placement.position, COMBINE_POSTCONCAT);
    auto* mirror = new Mirror(model, game.world, EngineCameraOf(game), placement.alpha, placement.facing);
    mirror->Init();
    return mirror;
}

// What lives for the whole run once the first level has made it: the mirrors, the effects and the
// music. Each is made only where it is still missing, so a level whose first load stopped early
// gets the rest at its next start.
void MakeMirrors(Game& game)
{
    if (game.puddleMirror == nullptr)
    {
        game.puddleMirror = MakeMirror(game, PUDDLE, game.puddleModel);
    }
    if (game.smallMirror == nullptr)
    {
        game.smallMirror = MakeMirror(game, SMALL_MIRROR, game.smallMirrorModel);
    }
    if (game.largeMirror == nullptr)
    {
        game.largeMirror = MakeMirror(game, LARGE_MIRROR, game.largeMirrorModel);
    }
}

void MakeEffects(Game& game)
{
    if (game.effects == nullptr)
    {
        game.effects = new EffectManager();
    }
}

void MakeMusic(Game& game)
{
    if (game.music != nullptr)
    {
        return;
    }
    game.music = new MusicPlayer();
    game.music->LoadStreams();
    game.music->StartOrNextLayer();
}

// A new world for the level, current for the chain code. A world whose physics could not start
// holds no scene: it goes again at once, with one message, and the level cannot be played.
bool MakePhysicsWorld(Game& game)
{
    game.physics = new PhysicsWorld();
    thePhysicsWorld = game.physics;
    if (game.physics->IsReady())
    {
        return true;
    }
    win::MessageBox(nullptr, "Error initializing physics.", nullptr, win::MB_OK);
    delete game.physics;
    game.physics = nullptr;
    return false;
}

// The player's chain and leader, the AI, the level files and the doors, on the new world.
void BuildLevel(Game& game)
{
    game.playerChain = new Chain();
    Clump* leaderModel = game.assets != nullptr ? game.assets->CloneActorClump(ACTOR_KIND_PLAYER) : nullptr;
    auto* leader = new Actor();
    leader->Init(game.world, ACTOR_KIND_PLAYER, leaderModel, LEADER_START, LEADER_FACING, LEADER_ROUTE);
    game.playerChain->StartWithLeader(leader);
    game.actors.push_back(game.playerChain->GetLeader());

    // Without the area list the pursuers chase without paths; the level still plays.
    if (!game.ai.Init(AREA_LIST_PATH, game.physics, EngineCameraOf(game)))
    {
        win::MessageBox(nullptr, "Error at AIManager Init", nullptr, win::MB_OK);
    }
    game.ai.SetPlayerChain(game.playerChain);

    game.LoadLevelDynObjs();
    game.LoadLevelStatics();
    game.LoadLevelActors();
    game.RegisterDynObjs();
    for (LevelObject* object : game.staticObjects)
    {
        game.physics->CreateStaticActor(object);
    }
    game.RegisterActors();

    game.CreateRaceDoors();
}

// Everything the level made, in an order where nothing outlives what it hangs on: the effects sit on
// the actors' models, the models in the world, the controllers in the physics world, and the AI's
// chains name the actors.
void TearDownLevel(Game& game)
{
    if (game.effects != nullptr)
    {
        game.effects->Clear();
    }
    for (Actor* actor : game.actors)
    {
        actor->ReleaseModel();
        delete actor;
    }
    game.actors.clear();
    if (game.world != nullptr)
    {
        WorldForAllClumps(game.world, DestroyWorldClumpCallback, &game);
    }

    delete game.physics;
    game.physics = nullptr;
    delete game.playerChain;
    game.playerChain = nullptr;

    for (LevelObject* object : game.dynamicObjects)
    {
        object->Clear();
        delete object;
    }
    game.dynamicObjects.clear();
    game.physicsObjects.clear();
    for (LevelObject** door : {&game.raceDoorA, &game.raceDoorB})
    {
        if (*door != nullptr)
        {
            (*door)->Clear();
            delete *door;
            *door = nullptr;
        }
    }
    // A static keeps its model only when its actor was never attempted; that model is in no world.
    for (LevelObject* object : game.staticObjects)
    {
        object->DropClump();
        object->Clear();
        delete object;
    }
    game.staticObjects.clear();

    game.ai.Clear();
}

// Every level starts with the trolley banners armed, no race, no end, and the intro tour to come.
// The race's aborted flag and countdown stay: the next race start sets both before they are read.
void ResetPlayFields(Game& game)
{
    game.missionBannerTime = 3.0f;
    game.helperBannerTime = 3.0f;
    game.raceRunning = 0;
    game.raceWon = 0;
    game.helperBannerOn = 0;
    game.missionComplete = 0;
    game.levelEnded = 0;
    game.endResultWon = 0;
    game.completeBannerTime = 0.0f;
    game.endTime = 0.0f;
    if (game.camera != nullptr)
    {
        game.camera->transitionRunning = false;
    }
    game.playStarted = 0;
    game.captionsOn = 1;
    game.skipNextRender = 1;
}

// A door stands shut at first, asleep, and is always there; without the door model there are none.
LevelObject* MakeRaceDoor(Game& game, const V3d& closed)
{
    Clump* model = game.assets != nullptr ? game.assets->CloneDynObjClump(RACE_DOOR_TYPE) : nullptr;
    auto* door = new LevelObject();
    if (!door->InitDynamic(game.world, RACE_DOOR_TYPE, model, closed, DOOR_YAW, 0, 1))
    {
        delete door;
        return nullptr;
    }
    return door;
}

} // namespace

bool Game::LoadFirstLevel()
{
    MakeMirrors(*this);
    if (!MakePhysicsWorld(*this))
    {
        return false;
    }
    MakeEffects(*this);
    BuildLevel(*this);
    MakeMusic(*this);
    return true;
}

bool Game::ResetLevel()
{
    MakeMirrors(*this);
    MakeEffects(*this);
    MakeMusic(*this);

    TearDownLevel(*this);
    const bool playable = MakePhysicsWorld(*this);
    if (playable)
    {
        BuildLevel(*this);
    }
    ResetPlayFields(*this);
    return playable;
}

void Game::CreateRaceDoors()
{
    doorAClosed = DOOR_A_CLOSED;
    doorAOpen = DOOR_A_OPEN;
    doorBClosed = DOOR_B_CLOSED;
    doorBOpen = DOOR_B_OPEN;
    raceDoorA = MakeRaceDoor(*this, doorAClosed);
    raceDoorB = MakeRaceDoor(*this, doorBClosed);
    if (physics == nullptr)
    {
        return;
    }
    physics->CreateDynamicActor(raceDoorA);
    physics->CreateDynamicActor(raceDoorB);
}
