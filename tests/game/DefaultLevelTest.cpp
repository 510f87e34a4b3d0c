#include "actors/Actor.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{

// Runs the test in the built data folder, as the game runs in its own.
class InDataFolder
{
public:
    InDataFolder() : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(GAME_DATA_DIR);
    }
    ~InDataFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

private:
    std::filesystem::path previous;
};

TEST(DefaultLevel, LoadsEveryObjectActorAndRouteIntoARealPhysicsWorld)
{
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
    std::size_t expectedPhysical = 14;
    for (int i = 0; i < 3; ++i)
    {
        expectedPhysical += win::Random() <= 4915 ? 1 : 0;
    }
    win::RandomSeed(seed);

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
    EXPECT_EQ(game.physicsObjects.size(), expectedPhysical);

    ASSERT_EQ(game.staticObjects.size(), 24u);
    for (const LevelObject* object : game.staticObjects)
    {
        EXPECT_NE(object->physicsActor, nullptr) << object->id;
        EXPECT_EQ(object->GetClump(), nullptr) << object->id;
    }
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
    EXPECT_EQ(game.physics->controllers.size(), 24u);

    // A few frames of the level run with the reports live.
    for (int frame = 0; frame < 10; ++frame)
    {
        game.physics->Step(1.0f / 60.0f);
        for (LevelObject* object : game.physicsObjects)
        {
            object->SyncFromPhysics();
        }
    }
    theGame = nullptr;
}

} // namespace
