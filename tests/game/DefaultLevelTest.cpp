/*
 * Loads the built default level and checks what comes out of it, once step by step into a physics
 * world and then through the game's own first load and reset. The loaded fixture swaps in the real
 * assets, camera and music, and the shared helpers compare the game with the level's actor file
 * and with the known pose of the race door. The same helpers run after the first load and after a
 * reset, so both must give the same level. Object, actor and route counts are written out here, so
 * a change to the level's content has to be followed in these tests.
 */
#include "GameFixtures.h"

#include "actors/Actor.h"
#include "ai/AIManager.h"
#include "ai/BotState.h"
#include "effects/DizzyStarsEffect.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelFileReader.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"
#include "shell/ShellServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

namespace
{

// Runs the test in the built data folder, as the game runs in its own.
class InDataFolder
{
public:
    // The old folder is stored before the constructor's body changes it, so the destructor has the
    // right one to go back to.
    InDataFolder() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(GAME_DATA_DIR);
    }
    ~InDataFolder()
    {
        // The overload with an error code does not throw on a failed change of folder. An
        // exception leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    // A copy would switch the folder back a second time, at the end of its own life.
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::filesystem::path previous;
};

TEST(DefaultLevel, LoadsEveryObjectActorAndRouteIntoARealPhysicsWorld)
{
    // Declared before the game and therefore destroyed after it, so the data folder is still
    // current while the game is torn down.
    const InDataFolder inData;
    Game game;
    theGame = &game;
    game.world = WorldCreate();
    game.assets = new AssetBank();
    ASSERT_EQ(game.assets->dynObjModels.size(), 144u);
    game.physics = new PhysicsWorld();
    thePhysicsWorld = game.physics;
    ASSERT_TRUE(game.physics->IsReady());

    // The three objects that spawn by chance draw the seed's first three numbers, in file order.
    const unsigned int seed = 7;
    win::RandomSeed(seed);
    // Fourteen objects get a body in any case, and each draw of 4915 or less adds one, so the
    // number expected lies between 14 and 17.
    std::size_t expectedPhysical = 14;
    for (int i = 0; i < 3; ++i)
    {
        expectedPhysical += win::Random() <= 4915 ? 1 : 0;
    }
    // Seeded again so that the load draws the same three numbers as the loop above. A further draw
    // placed before them in the load would shift the sequence and break the count.
    win::RandomSeed(seed);

    // The lists are filled first, and the bodies and controllers are made from them afterwards.
    game.LoadLevelDynObjs();
    game.LoadLevelStatics();
    game.LoadLevelActors();
    game.RegisterDynObjs();
    for (LevelObject* object : game.staticObjects)
    {
        game.physics->CreateStaticActor(object);
    }
    game.RegisterActors();

    ASSERT_EQ(game.dynamicObjects.size(), 17u);
    std::set<int> types;
    for (const LevelObject* object : game.dynamicObjects)
    {
        types.insert(object->id);
        EXPECT_NE(object->shape, SHAPE_NONE) << object->id;
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, TROLLEY_TYPE}));
    // All 17 objects are in the level's list whatever the draws were; only this list depends on
    // them.
    EXPECT_EQ(game.physicsObjects.size(), expectedPhysical);

    ASSERT_EQ(game.staticObjects.size(), 24u);
    for (const LevelObject* object : game.staticObjects)
    {
        EXPECT_NE(object->physicsActor, nullptr) << object->id;
        EXPECT_EQ(object->GetClump(), nullptr) << object->id;
    }
    // One body for each physical object and each static: with one lucky draw that is 15 + 24 = 39.
    EXPECT_EQ(game.physics->actors.size(), expectedPhysical + 24u);

    ASSERT_EQ(game.actors.size(), 24u);
    ASSERT_EQ(game.ai.routes.size(), 7u);
    for (const WaypointPath& route : game.ai.routes)
    {
        EXPECT_EQ(route.points.size(), 4u);
    }
    for (const Actor* actor : game.actors)
    {
        EXPECT_NE(actor->controller, nullptr);
        EXPECT_GE(actor->kind, 1);
        EXPECT_LE(actor->kind, 7);
        EXPECT_GE(actor->routeIndex, 0) << "every route of the default level exists";
        EXPECT_EQ(actor->botState, ACTOR_BOT_STATE_RESUMING);
    }
    // Together with the check in the loop this means one controller for each actor and none left
    // over.
    EXPECT_EQ(game.physics->controllers.size(), 24u);

    // A few frames of the level run with the reports live.
    for (int frame = 0; frame < 10; ++frame)
    {
        // The step comes before the sync, because the objects take over the pose that the step has
        // just worked out.
        game.physics->Step(1.0f / 60.0f);
        for (LevelObject* object : game.physicsObjects)
        {
            object->SyncFromPhysics();
        }
    }
    theGame = nullptr;
}

// The default level as the game loads it when the player first starts: the built content, its own
// camera, and the music the load makes; the sounds stay on the recording backend.
class LoadedDefaultLevel : public game_test::TestGame
{
public:
    LoadedDefaultLevel()
    {
        std::filesystem::current_path(GAME_DATA_DIR);
        game->assets = new AssetBank();
        game->camera = new GameCamera(1024, 768, 1);
        game->camera->AddToWorld(game->world, game->nearClip, game->farClip);
        // The fixture's music is deleted and the pointer cleared, so that the load makes its own
        // and does not meet a pointer to a destroyed player.
        delete game->music;
        game->music = nullptr;
        loaded = game->LoadFirstLevel();
    }

    // Kept for the tests to assert on, since a fatal googletest assertion cannot be used in a
    // constructor.
    bool loaded = false;
};

std::vector<LevelActorRecord> ActorsInFile()
{
    std::vector<LevelActorRecord> records;
    std::string text;
    // A file that cannot be read gives an empty list, which the caller's check for 24 records then
    // reports.
    if (!ShellLoadTextFile(LEVEL_ACTORS_PATH, text))
    {
        return records;
    }
    LevelFileReader reader(text);
    LevelActorRecord record;
    while (reader.ReadActor(record))
    {
        records.push_back(record);
    }
    return records;
}

// The leader at its start, then every actor of the level file in file order, each the AI's bot.
void ExpectTheLevelsActors(const Game& game)
{
    const std::vector<LevelActorRecord> records = ActorsInFile();
    ASSERT_EQ(records.size(), 24u);
    // The leader comes first and is not in the file, so record i belongs to actors[i + 1].
    ASSERT_EQ(game.actors.size(), records.size() + 1);
    const Actor& leader = *game.actors.front();
    EXPECT_EQ(game.playerChain->GetLeader(), &leader);
    EXPECT_EQ(leader.kind, ACTOR_KIND_PLAYER);
    EXPECT_EQ(leader.GetPosition().x, -2280.0f);
    EXPECT_EQ(leader.GetPosition().z, 1700.0f);
    EXPECT_NE(leader.controller, nullptr);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const Actor& actor = *game.actors[i + 1];
        EXPECT_EQ(actor.kind, records[i].kind) << i;
        EXPECT_EQ(actor.GetPosition().x, records[i].position.x) << i;
        EXPECT_EQ(actor.GetPosition().z, records[i].position.z) << i;
    }
    const std::vector<Actor*> levelActors(game.actors.begin() + 1, game.actors.end());
    // Compares the pointers in order, so a bot that is missing, doubled or out of place fails it.
    EXPECT_EQ(game.ai.bots, levelActors) << "every pedestrian and pursuer, and not the leader";
    EXPECT_EQ(game.ai.routes.size(), 7u);
    EXPECT_EQ(game.ai.pathfinder.areas.size(), 7u);
}

// Door A shut and turned 21 degrees about its up axis, its model where its actor is; neither door
// is in an object list.
void ExpectTheDoors(const Game& game)
{
    ASSERT_NE(game.raceDoorA, nullptr);
    ASSERT_NE(game.raceDoorB, nullptr);
    ASSERT_NE(game.raceDoorA->physicsActor, nullptr);
    const PhysicsVec3 actorAt = game.raceDoorA->physicsActor->GetGlobalPosition();
    EXPECT_EQ(actorAt.x, 5036.417f);
    EXPECT_EQ(actorAt.y, 201.959f);
    EXPECT_EQ(actorAt.z, -4692.466f);
    const Matrix& pose = *game.raceDoorA->GetMatrix();
    EXPECT_EQ(pose.pos.x, 5036.417f);
    EXPECT_EQ(pose.pos.z, -4692.466f);
    EXPECT_NEAR(pose.up.y, 1.0f, 1e-5f);
    // For a turn about the up axis at.z is the cosine of the angle. acos and 57.29578 degrees per
    // radian give back 21, the size of the turn without its direction.
    EXPECT_NEAR(std::acos(pose.at.z) * 57.29578f, 21.0f, 1e-3f);
    for (const std::vector<LevelObject*>* list : {&game.dynamicObjects, &game.physicsObjects})
    {
        for (const LevelObject* object : *list)
        {
            EXPECT_NE(object, game.raceDoorA);
            EXPECT_NE(object, game.raceDoorB);
        }
    }
}

TEST(DefaultLevelLoad, TheFirstLoadBuildsTheLeaderTheLevelsBotsTheDoorsAndWhatLastsTheRun)
{
    const LoadedDefaultLevel level;
    ASSERT_TRUE(level.loaded);
    const Game& game = *level.game;
    ExpectTheLevelsActors(game);
    ExpectTheDoors(game);
    EXPECT_EQ(thePhysicsWorld, game.physics);
    EXPECT_EQ(game.ai.playerChain, game.playerChain);
    EXPECT_EQ(game.staticObjects.size(), 24u);
    for (const Mirror* mirror : {game.puddleMirror, game.smallMirror, game.largeMirror})
    {
        ASSERT_NE(mirror, nullptr);
        EXPECT_TRUE(mirror->IsReady());
    }
    EXPECT_NE(game.effects, nullptr);
    ASSERT_NE(game.music, nullptr);
    EXPECT_EQ(game.music->GetCurrentLayer(), 1);
}

TEST(DefaultLevelLoad, AResetEndsTheEffectsAndArrestsRebuildsTheSameLevelAndRearmsThePlayFields)
{
    const LoadedDefaultLevel level;
    ASSERT_TRUE(level.loaded);
    Game& game = *level.game;
    // Effects running on actors, and a pursuer leading two pedestrians away: the reset must end
    // the effects before the models go and drop the arrest after the actors.
    Actor* pursuer = game.actors[7];
    // The index relies on the order of the level file. If the actors there are moved, this stops
    // the test before a pedestrian is made to lead the arrest.
    ASSERT_EQ(pursuer->kind, ACTOR_KIND_ARRESTER);
    game.effects->SpawnBreakEffect(game.actors[0]);
    game.effects->SpawnDizzyStars(game.actors[1]);
    auto* arrested = new Chain();
    arrested->StartWithLeader(pursuer);
    arrested->AddActor(game.actors[1], 0);
    arrested->AddActor(game.actors[2], 0);
    game.ai.AddChain(arrested);
    pursuer->ledChain = arrested;
    pursuer->botState = ESCORT_CHAIN;
    // One frame with the effects and the arrest in play, before the fields are set below so that
    // it cannot change them.
    game.UpdatePlay(1.0f / 60.0f);

    // Each field that the reset has to rearm gets a value other than its start, so a field the
    // reset forgets shows up. raceAborted and raceCountdown are set in order to see them survive.
    game.missionBannerTime = -1.0f;
    game.helperBannerTime = -2.0f;
    game.raceRunning = 1;
    game.raceWon = 1;
    game.helperBannerOn = 1;
    game.missionComplete = 1;
    game.levelEnded = 1;
    game.endResultWon = 1;
    game.completeBannerTime = 2.0f;
    game.endTime = -0.5f;
    game.camera->transitionRunning = true;
    game.playStarted = 1;
    game.captionsOn = 0;
    game.skipNextRender = 0;
    game.raceAborted = 1;
    game.raceCountdown = -2.5f;
    // These last the whole run. The addresses are kept to show that the reset uses the same
    // objects again and does not build new ones.
    const Mirror* puddle = game.puddleMirror;
    const EffectManager* effects = game.effects;
    const MusicPlayer* music = game.music;

    ASSERT_TRUE(game.ResetLevel());
    EXPECT_TRUE(game.effects->GetEffects().empty());
    EXPECT_TRUE(game.ai.chains.empty());
    ExpectTheLevelsActors(game);
    ExpectTheDoors(game);
    ASSERT_NE(game.physics, nullptr);
    EXPECT_EQ(thePhysicsWorld, game.physics);
    EXPECT_EQ(game.puddleMirror, puddle);
    EXPECT_EQ(game.effects, effects);
    EXPECT_EQ(game.music, music);

    // Filled after the reset, so value is what the reset left behind. Flags are turned into floats
    // to let one table hold both flags and times.
    const struct
    {
        const char* name;
        float value;
        float start;
    } fields[] = {
        {"missionBannerTime", game.missionBannerTime, 3.0f},
        {"helperBannerTime", game.helperBannerTime, 3.0f},
        {"raceRunning", static_cast<float>(game.raceRunning), 0.0f},
        {"raceWon", static_cast<float>(game.raceWon), 0.0f},
        {"helperBannerOn", static_cast<float>(game.helperBannerOn), 0.0f},
        {"missionComplete", static_cast<float>(game.missionComplete), 0.0f},
        {"levelEnded", static_cast<float>(game.levelEnded), 0.0f},
        {"endResultWon", static_cast<float>(game.endResultWon), 0.0f},
        {"completeBannerTime", game.completeBannerTime, 0.0f},
        {"endTime", game.endTime, 0.0f},
        {"camera transition running", game.camera->transitionRunning ? 1.0f : 0.0f, 0.0f},
        {"playStarted", static_cast<float>(game.playStarted), 0.0f},
        {"captionsOn", static_cast<float>(game.captionsOn), 1.0f},
        {"skipNextRender", static_cast<float>(game.skipNextRender), 1.0f},
        {"raceAborted (kept)", static_cast<float>(game.raceAborted), 1.0f},
        {"raceCountdown (kept)", game.raceCountdown, -2.5f},
    };
    for (const auto& field : fields)
    {
        EXPECT_EQ(field.value, field.start) << field.name;
    }

    // The rebuilt level plays.
    for (int frame = 0; frame < 10; ++frame)
    {
        // Playing on makes the rebuilt actors, bots and effects work together, which the checks on
        // single fields above do not.
        game.UpdatePlay(1.0f / 60.0f);
    }
}

} // namespace
