#pragma once

#include "game/GameFixtures.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "ai/AIManager.h"
#include "level/AssetBank.h"
#include "level/LevelFileReader.h"
#include "level/WaypointPath.h"
#include "physics/PhysicsWorld.h"
#include "shell/ShellServices.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The default level's AI on the built content, loaded as the game loads it (its area list, its routes
// refined, its pedestrians and pursuers as bots with controllers, among the level's walls), and a
// player's chain at the level's start with three pedestrians it has already picked up, driven toward
// a point as a player would steer it. There is no camera, so no walker is left out for being out of
// view.
namespace ai_level
{

// The routes as the waypoints file has them, before the load refines them.
inline std::vector<WaypointPath> ReadRoutesInFile()
{
    std::string text;
    if (!ShellLoadTextFile(WAYPOINTS_PATH, text))
    {
        return {};
    }
    LevelFileReader reader(text);
    int count = 0;
    if (!reader.ReadRouteCount(count))
    {
        return {};
    }
    std::vector<WaypointPath> routes(static_cast<std::size_t>(count));
    WaypointRecord record;
    while (reader.ReadWaypoint(record))
    {
        if (record.route >= 0 && record.route < count)
        {
            routes[static_cast<std::size_t>(record.route)].points.push_back(record.point);
        }
    }
    return routes;
}

class DefaultLevel
{
public:
    static constexpr int PLAYER_MEMBERS = 3;

    // The AI manager writes its logs into the folder the game was made in, a fresh one; the level
    // is read from the built content.
    DefaultLevel() : ai(test.game->ai)
    {
        std::filesystem::current_path(GAME_DATA_DIR);
        Game& game = *test.game;
        game.assets = new AssetBank();
        loaded = game.LoadFirstLevel();
        if (!loaded)
        {
            return;
        }
        areasLoaded = !ai.pathfinder.areas.empty();
        routesInFile = ReadRoutesInFile();
        playerChain = game.playerChain;
        const V3d start = playerChain->GetLeader()->GetPosition();
        // Pedestrians the chain has picked up: bots like any other.
        for (int kind = 1; kind <= PLAYER_MEMBERS; ++kind)
        {
            auto* member = new Actor();
            member->Init(game.world, kind, game.assets->CloneActorClump(kind),
                         V3d{start.x, 0.0f, start.z - 40.0f * static_cast<float>(kind)},
                         V3d{0.0f, 0.0f, 1.0f}, 0);
            game.actors.push_back(member);
            game.physics->CreateActorController(member);
            playerChain->AddActor(member, 0);
            ai.AddBot(member);
        }
    }

    // The player steers the leader toward the point: a turn while it is more than a few degrees off,
    // and the chain always speeding up.
    void SteerPlayerToward(const V3d& point, const float dt) const
    {
        const Actor* leader = playerChain->GetLeader();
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
    // physics steps and moves the controllers, the actors follow them, then the AI runs. The chain
    // rules stay out, so that only the AI decides what becomes of the chain.
    void PlayFrame(const float dt) const
    {
        MoveWorld(dt);
        ai.Update(dt);
    }

    void MoveWorld(const float dt) const
    {
        Game& game = *test.game;
        for (Chain* chain : ai.chains)
        {
            chain->Move(dt);
        }
        playerChain->Move(dt);
        game.physics->SetTiming(1.0f / 60.0f, 1, 1);
        playerChain->StepRope(dt);
        for (Chain* chain : ai.chains)
        {
            chain->StepRope(dt);
        }
        game.physics->Step(dt);
        game.physics->UpdateControllers();
        for (Actor* actor : game.actors)
        {
            actor->SyncToController();
        }
        playerChain->SyncLinks();
    }

    game_test::TestGame test;
    AIManager& ai;
    bool loaded = false;
    bool areasLoaded = false;
    std::vector<WaypointPath> routesInFile;
    Chain* playerChain = nullptr;
};

} // namespace ai_level
