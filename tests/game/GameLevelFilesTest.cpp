/*
 * Checks how a Game turns a level's text files into waypoint routes, dynamic objects, statics and
 * actors, and which bad lines are skipped and which end the reading. The fixture tests start in a
 * fresh folder with small box models and asset lists, write the level files they need, call a
 * loader and then look at the game's containers. Registration comes after loading, because it
 * works on the objects already loaded and gives them their physics bodies or controllers. The
 * remaining checks cover a game without bank, world or physics, and the values a new game starts
 * with.
 */
#include "actors/Actor.h"
#include "actors/ActorFixtures.h"
#include "game/Game.h"
#include "level/AssetBank.h"
#include "level/LevelObject.h"
#include "physics/PhysicsWorld.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

void WriteModel(const TempDirectory& folder, const std::string& relative, const V3d& low, const V3d& high)
{
    Clump* clump = fixtures::MakeBoxClump(low, high);
    // Write makes an empty file and returns its path, which ClumpWrite then fills with the model.
    ASSERT_TRUE(ClumpWrite(clump, folder.Write(relative, "").c_str()));
    ClumpDestroy(clump);
}

// A small level's content: kinds 0 and 1 have a model and kind 2 none; object types 0 and 1 have a
// model (type 1 is not in the properties file) and type 2 none.
class GameLevelFiles : public ::testing::Test
{
protected:
    // The order matters: the bank reads its lists and models from the current directory, so the
    // folder is entered and every file written before the bank is made.
    void SetUp() override
    {
        folder.Enter();
        WriteModel(folder, "models/actors/walker.dff", V3d{-10.0f, 0.0f, -10.0f}, V3d{10.0f, 180.0f, 10.0f});
        WriteModel(folder, "models/crate.dff", V3d{-10.0f, -10.0f, -10.0f}, V3d{10.0f, 10.0f, 10.0f});
        WriteModel(folder, "models/post.dff", V3d{-5.0f, 0.0f, -5.0f}, V3d{5.0f, 100.0f, 5.0f});
        folder.Write("DATA/ACTOR_ASSETS.txt",
                     "0 models/actors/ walker.dff 1 models/actors/ walker.dff 2 models/actors/ missing.dff");
        folder.Write("DATA/DYNOBJ_ASSETS.txt", "0 crate.dff 1 crate.dff 2 missing.dff");
        folder.Write("DATA/DYNOBJ_PROPERTIES.txt", "0 BOX 10 0\n");
        folder.Write("DATA/ACTOR_PROPERTIES.txt", "0 walker/ 0 60 20 0 SPEED STRENGTH 10\n"
                                                  "1 walker/ 0 60 20 0 SPEED STRENGTH 10\n");
        game = std::make_unique<Game>();
        game->world = WorldCreate();
        game->assets = new AssetBank();
        game->physics = new PhysicsWorld();
    }

    void TearDown() override { game.reset(); }

    static std::vector<V3d> Points(std::initializer_list<V3d> points) { return points; }

    // Ids in load order, so one comparison shows both which lines were kept and that the file's
    // order was.
    std::vector<int> StaticIds() const
    {
        std::vector<int> ids;
        for (const LevelObject* object : game->staticObjects)
        {
            ids.push_back(object->id);
        }
        return ids;
    }

    // Declared before the game, so the folder outlives it even without the reset in TearDown.
    TempDirectory folder;
    std::unique_ptr<Game> game;
};

// Exact comparison is fine here, because the coordinates are small whole numbers that a float
// holds without rounding. The sizes are compared first, which keeps the indexing within both
// lists.
bool SamePoints(const std::vector<V3d>& a, const std::vector<V3d>& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
        {
            return false;
        }
    }
    return true;
}

// The text is a route count followed by groups of route, x, y and z. In the first case the count
// is 2, the points for route 1 are split by one for route 0, and route 1 still gets 10 and then 20
// in file order.
TEST_F(GameLevelFiles, WaypointsGoToTheirRoutesInFileOrderAndABadCountGivesNoRoutes)
{
    const V3d kept{1.0f, 2.0f, 3.0f};
    const struct
    {
        const char* what;
        const char* text; // null: no file
        // An empty inner list is a route that exists without points: in the second case the routes
        // -1 and 2 fall outside 0 to 1, so only route 1 gets a point and route 0 stays empty.
        std::vector<std::vector<V3d>> routes;
    } cases[] = {
        {"points of a route need not stand together",
         "2\n1 10 0 10\n0 5 0 5\n1 20 0 20",
         {{{5.0f, 0.0f, 5.0f}}, {{10.0f, 0.0f, 10.0f}, {20.0f, 0.0f, 20.0f}}}},
        {"out-of-range routes are skipped, not fatal",
         "2 -1 1 1 1 2 2 2 2 1 3 3 3",
         {{}, {{3.0f, 3.0f, 3.0f}}}},
        {"no routes", "0 0 5 0 5", {}},
        {"a negative count", "-3 0 5 0 5", {}},
        {"a count no level could hold", "1000000000 0 5 0 5", {}},
        {"no count", "", {}},
        {"reading ends at a bad field", "1 0 1 1 1 0 x 2 2 0 3 3 3", {{{1.0f, 1.0f, 1.0f}}}},
        {"a missing file leaves the routes as they were", nullptr, {{kept}}},
    };
    for (const auto& c : cases)
    {
        // Starting from one known route tells the two kinds of failure apart: a file with a bad
        // count clears it, while a missing file leaves it in place.
        game->ai.routes.assign(1, WaypointPath{{kept}});
        if (c.text != nullptr)
        {
            folder.Write("DATA/WAYPOINTS.TXT", c.text);
        }
        else
        {
            // The file of the case before is still there and has to go; the relative path works
            // because the test folder is the current directory.
            std::remove("DATA/WAYPOINTS.TXT");
        }
        game->LoadWaypoints();
        // Stops the test on a wrong size, since the loop below indexes the game's routes by the
        // expected count.
        ASSERT_EQ(game->ai.routes.size(), c.routes.size()) << c.what;
        for (std::size_t r = 0; r < c.routes.size(); ++r)
        {
            EXPECT_TRUE(SamePoints(game->ai.routes[r].points, c.routes[r])) << c.what << ", route " << r;
        }
    }
}

TEST_F(GameLevelFiles, DynamicObjectsStopAtABadFlagAndOnlyThoseWithAnActorArePhysical)
{
    // A line starts with the type and x, and its sixth field is the startsAwake flag. The line
    // without a model is dropped and reading goes on, but the flag of 2 ends it, so the objects
    // are those at 0, 100 and 300 and the one at 500 is never reached.
    folder.Write("DATA/LEVEL_DYNOBJS.TXT", "0 0 10 0 0 0 1\n"
                                           "1 100 10 0 0 0 1\n"
                                           "2 200 10 0 0 0 1\n" // no model: left out
                                           "0 300 10 0 90 1 1\n"
                                           "0 400 10 0 0 2 1\n" // a flag of 2 ends the file
                                           "0 500 10 0 0 0 1\n");
    game->LoadLevelDynObjs();
    ASSERT_EQ(game->dynamicObjects.size(), 3u);
    EXPECT_FLOAT_EQ(game->dynamicObjects[2]->GetPosition()->x, 300.0f);
    EXPECT_EQ(game->dynamicObjects[2]->startsAwake, 1);
    for (const LevelObject* object : game->dynamicObjects)
    {
        // Loading alone puts the models in the world; registration below adds only the physics.
        EXPECT_EQ(ClumpGetWorld(object->GetClump()), game->world);
    }

    game->RegisterDynObjs();
    // Type 1 is not in the properties file: it names no shape, stays in the world and never moves.
    ASSERT_EQ(game->physicsObjects.size(), 2u);
    EXPECT_EQ(game->physicsObjects[0], game->dynamicObjects[0]);
    // The two lists stop sharing indices once an object without a shape is passed over: the second
    // physical object is the third dynamic one.
    EXPECT_EQ(game->physicsObjects[1], game->dynamicObjects[2]);
    EXPECT_EQ(game->dynamicObjects[1]->physicsActor, nullptr);
    EXPECT_EQ(game->dynamicObjects[1]->soundId, -1);
}

TEST_F(GameLevelFiles, StaticsTakeOnlyTheExactShapeWordsAndAModelThatLoads)
{
    // A wrong shape word or a missing model costs only its own line: 5 fails because "Box" is not
    // "BOX", 6 because its model is not there, and 7 is still read after both.
    folder.Write("DATA/LEVEL_STATICS.TXT", "20 post.dff CYLINDER\n"
                                           "24 crate.dff SPHERE\n"
                                           "5 crate.dff Box\n"
                                           "6 missing.dff BOX\n"
                                           "7 crate.dff BOX\n");
    game->LoadLevelStatics();
    ASSERT_EQ(StaticIds(), (std::vector<int>{20, 24, 7}));
    EXPECT_EQ(game->staticObjects[0]->shape, SHAPE_CYLINDER);
    EXPECT_EQ(game->staticObjects[1]->shape, SHAPE_SPHERE);
    EXPECT_EQ(game->staticObjects[2]->shape, SHAPE_BOX);
    for (LevelObject* object : game->staticObjects)
    {
        // Unlike the dynamic objects, statics are loaded without joining the world.
        EXPECT_EQ(ClumpGetWorld(object->GetClump()), nullptr);
        game->physics->CreateStaticActor(object);
    }
    // Actors are expected in the order they were created, and the size is asserted first because
    // the loop indexes three of them.
    ASSERT_EQ(game->physics->actors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(game->physics->actors[i], game->staticObjects[i]->physicsActor);
    }
}

TEST_F(GameLevelFiles, ActorsWithAModelGetControllersAndBotsGetARouteThatExists)
{
    // A line starts with the kind and x and ends with the route. Kind 2 is dropped for want of a
    // model and the x in the seventh line ends the reading, which leaves five actors, the last at
    // 400.
    folder.Write("DATA/LEVEL_ACTORS.TXT", "0 -100 45 0 0\n"
                                          "1 0 45 0 1\n"
                                          "1 100 45 0 2\n" // route 2 has no points
                                          "1 200 45 0 7\n" // no route 7
                                          "2 300 45 0 0\n" // no model
                                          "1 400 45 0 -1\n"
                                          "1 x 45 0 0\n" // reading ends here
                                          "1 600 45 0 0\n");
    // Three routes: route 0 has one point, route 1 has two, and route 2 is counted but gets none.
    folder.Write("DATA/WAYPOINTS.TXT", "3 0 0 0 0 1 5 0 5 1 9 0 9");
    // Reads the waypoints as well, which is why the routes can be checked without a call to
    // LoadWaypoints.
    game->LoadLevelActors();
    ASSERT_EQ(game->actors.size(), 5u);
    ASSERT_EQ(game->ai.routes.size(), 3u);
    for (Actor* actor : game->actors)
    {
        // A known value, so that the 11 found on the bots must come from RegisterActors and the 0
        // on the player shows that it was left alone.
        actor->botState = 0;
    }

    game->RegisterActors();

    // After registration a bot keeps its route only if that route has points: route 1 stays, while
    // the empty 2, the absent 7 and the -1 all end as -1. Each of the five has a controller,
    // whatever its route.
    const struct
    {
        int kind;
        float x;
        int route;
        int botState;
    } expected[] = {
        {0, -100.0f, 0, 0}, {1, 0.0f, 1, 11}, {1, 100.0f, -1, 11}, {1, 200.0f, -1, 11}, {1, 400.0f, -1, 11}};
    for (std::size_t i = 0; i < 5; ++i)
    {
        const Actor& actor = *game->actors[i];
        EXPECT_EQ(actor.kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(actor.GetPosition().x, expected[i].x) << i;
        EXPECT_EQ(actor.routeIndex, expected[i].route) << i;
        EXPECT_EQ(actor.botState, expected[i].botState) << i;
        EXPECT_NE(actor.controller, nullptr) << i;
        EXPECT_EQ(ClumpGetWorld(actor.GetClump()), game->world) << i;
    }
    EXPECT_EQ(game->physics->controllers.size(), 5u);
}

TEST_F(GameLevelFiles, WithoutAnActorsFileNeitherActorsNorWaypointsAreRead)
{
    folder.Write("DATA/WAYPOINTS.TXT", "1 0 5 0 5");
    game->LoadLevelActors();
    EXPECT_TRUE(game->actors.empty());
    EXPECT_TRUE(game->ai.routes.empty());
    // Every loader and registration survives a game with no bank, world or physics.
    Game bare;
    folder.Write("DATA/LEVEL_ACTORS.TXT", "1 0 45 0 0");
    folder.Write("DATA/LEVEL_DYNOBJS.TXT", "0 0 10 0 0 0 1");
    bare.LoadLevelDynObjs();
    bare.LoadLevelActors();
    bare.RegisterDynObjs();
    bare.RegisterActors();
    EXPECT_TRUE(bare.dynamicObjects.empty());
    EXPECT_TRUE(bare.actors.empty());
    // The actors file is there this time, so the waypoints written above are read even though no
    // actor could be made without a bank.
    EXPECT_EQ(bare.ai.routes.size(), 1u);
}

// The helper banner already has its time of 3 while its switch is still off. The constructor makes
// the sound but leaves physics, assets and world null, so the fixture above has to supply those
// itself.
TEST(Game, StartsWithTheTrolleyMissionsBannersArmedAndNothingElse)
{
    TempDirectory folder;
    folder.Enter();
    const Game game;
    EXPECT_FLOAT_EQ(game.missionBannerTime, 3.0f);
    EXPECT_FLOAT_EQ(game.helperBannerTime, 3.0f);
    EXPECT_FLOAT_EQ(game.completeBannerTime, 0.0f);
    EXPECT_EQ(game.helperBannerOn, 0);
    EXPECT_EQ(game.missionComplete, 0);
    EXPECT_NE(game.sound, nullptr);
    EXPECT_EQ(game.physics, nullptr);
    EXPECT_EQ(game.assets, nullptr);
    EXPECT_EQ(game.world, nullptr);
    EXPECT_EQ(game.GetPlayerChain(), nullptr);
    EXPECT_TRUE(game.actors.empty() && game.dynamicObjects.empty() && game.staticObjects.empty());
}

} // namespace
