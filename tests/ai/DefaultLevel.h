#pragma once

#include "actors/ActorFixtures.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "ai/AIManager.h"
#include "level/WaypointPath.h"
#include "physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"
#include "platform/files/WordReader.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The default level's AI on the built content: its area list, its routes refined as the waypoint
// loader refines them, its pedestrians and pursuers as bots with controllers, and a player's chain at
// the level's start, driven toward a point as a player would steer it. Read in the simplest way the
// level's files allow; the level loader reads them for the game.
namespace ai_level
{

inline std::string DataFile(const std::string& name)
{
    return std::string(GAME_DATA_DIR) + "/DATA/" + name;
}

struct KindBody
{
    float spawnHeight = 0.0f;
    float radius = 10.0f;
};

inline std::map<int, KindBody> ReadKindBodies()
{
    std::map<int, KindBody> bodies;
    WordReader words;
    words.Open(DataFile("ACTOR_PROPERTIES.txt"));
    int kind = 0;
    std::string text;
    KindBody body;
    float ignored = 0.0f;
    while (words.ReadInt(kind) && words.ReadWord(text, 256) && words.ReadFloat(body.spawnHeight) &&
           words.ReadFloat(ignored) && words.ReadFloat(ignored) && words.ReadWord(text, 16) &&
           words.ReadWord(text, 32) && words.ReadWord(text, 32) && words.ReadFloat(body.radius))
    {
        bodies[kind] = body;
    }
    return bodies;
}

inline std::vector<WaypointPath> ReadRoutes()
{
    WordReader words;
    words.Open(DataFile("WAYPOINTS.TXT"));
    int count = 0;
    if (!words.ReadInt(count) || count < 0)
    {
        return {};
    }
    std::vector<WaypointPath> routes(static_cast<std::size_t>(count));
    int route = 0;
    V3d point;
    while (words.ReadInt(route) && words.ReadFloat(point.x) && words.ReadFloat(point.y) &&
           words.ReadFloat(point.z))
    {
        if (route >= 0 && route < count)
        {
            routes[static_cast<std::size_t>(route)].points.push_back(point);
        }
    }
    return routes;
}

struct Placement
{
    int kind = 0;
    V3d position;
    int route = 0;
};

inline std::vector<Placement> ReadPlacements()
{
    std::vector<Placement> placements;
    WordReader words;
    words.Open(DataFile("LEVEL_ACTORS.TXT"));
    Placement placement;
    while (words.ReadInt(placement.kind) && words.ReadFloat(placement.position.x) &&
           words.ReadFloat(placement.position.y) && words.ReadFloat(placement.position.z) &&
           words.ReadInt(placement.route))
    {
        placements.push_back(placement);
    }
    return placements;
}

class DefaultLevel
{
public:
    // The player's leader starts where the level puts it; the members stand behind it.
    static constexpr float START_X = -2280.0f;
    static constexpr float START_Z = 1700.0f;

    // The AI manager writes its logs into the current folder: the caller picks it first.
    explicit DefaultLevel(Camera* camera = nullptr, const int playerMembers = 3)
    {
        thePhysicsWorld = &world;
        bodies = ReadKindBodies();
        areasLoaded = ai.Init((std::string(GAME_DATA_DIR) + "/Data\\AreaList.txt").c_str(), &world, camera);

        playerChain = std::make_unique<Chain>();
        playerChain->StartWithLeader(MakeActor(ACTOR_KIND_PLAYER, V3d{START_X, 0.0f, START_Z}, 0));
        ai.SetPlayerChain(playerChain.get());
        // Pedestrians the chain has picked up: bots like any other.
        for (int i = 1; i <= playerMembers; ++i)
        {
            Actor* member = MakeActor(i, V3d{START_X, 0.0f, START_Z - 40.0f * i}, 0);
            playerChain->AddActor(member, 0);
            ai.AddBot(member);
        }

        routesInFile = ReadRoutes();
        std::vector<WaypointPath> routes = routesInFile;
        for (WaypointPath& route : routes)
        {
            ai.pathfinder.RefineWayPoint(route.points, true);
        }
        ai.SetRoutes(std::move(routes));

        for (const Placement& placement : ReadPlacements())
        {
            Actor* bot = MakeActor(placement.kind, placement.position, placement.route);
            ai.AddBot(bot);
        }
    }

    ~DefaultLevel()
    {
        ai.Clear();
        playerChain.reset();
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
        thePhysicsWorld = nullptr;
    }

    DefaultLevel(const DefaultLevel&) = delete;
    DefaultLevel& operator=(const DefaultLevel&) = delete;

    Actor* MakeActor(const int kind, V3d position, const int route)
    {
        const KindBody body = bodies.count(kind) != 0 ? bodies[kind] : KindBody{};
        position.y = body.spawnHeight;
        actors.push_back(std::make_unique<Actor>());
        Actor* actor = actors.back().get();
        clumps.push_back(fixtures::MakeBoxClump(body.radius, 180.0f));
        fixtures::PlaceActor(*actor, clumps.back(), kind, position, 25.0f, body.radius);
        actor->routeIndex = route;
        world.CreateActorController(actor);
        return actor;
    }

    // The player steers the leader toward the point: a turn while it is more than a few degrees off,
    // and the chain always speeding up.
    void SteerPlayerToward(const V3d& point, const float dt)
    {
        Actor* leader = playerChain->GetLeader();
        const V3d position = leader->GetPosition();
        const V3d forward = leader->GetForward();
        const float dx = point.x - position.x;
        const float dz = point.z - position.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f)
        {
            const float across = leader->matrix->right.x * dx + leader->matrix->right.z * dz;
            const float along = forward.x * dx + forward.z * dz;
            if (along < 0.99f * length)
            {
                playerChain->Turn(across >= 0.0f ? dt : -dt);
            }
        }
        playerChain->Accelerate(dt);
    }

    // The AI's part of a play frame, in the frame's order: the chains move and step their ropes, the
    // physics steps and moves the controllers, the actors follow them, then the AI runs.
    void PlayFrame(const float dt)
    {
        MoveWorld(dt);
        ai.Update(dt);
    }

    void MoveWorld(const float dt)
    {
        for (Chain* chain : ai.chains)
        {
            chain->Move(dt);
        }
        playerChain->Move(dt);
        world.SetTiming(1.0f / 60.0f, 1, 1);
        playerChain->StepRope(dt);
        for (Chain* chain : ai.chains)
        {
            chain->StepRope(dt);
        }
        world.Step(dt);
        world.UpdateControllers();
        for (const auto& actor : actors)
        {
            actor->SyncToController();
        }
        playerChain->SyncLinks();
    }

    PhysicsWorld world;
    AIManager ai;
    bool areasLoaded = false;
    std::map<int, KindBody> bodies;
    std::vector<WaypointPath> routesInFile;
    std::unique_ptr<Chain> playerChain;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<Clump*> clumps;
};

} // namespace ai_level
