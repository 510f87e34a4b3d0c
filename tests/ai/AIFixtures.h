#pragma once

#include "actors/ActorFixtures.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "ai/AIManager.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"
#include "support/TempDirectory.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A world for the AI's tests: a fresh folder for the manager's logs, a real physics world whose scene
// takes the probe rays, a camera looking along +z from (0, 0, -500), and actors with box models and
// controllers. Actors stand facing +z, so their right row is +x.
namespace ai_fixtures
{

// The manager writes its logs into the current folder as it is built: the folder comes first.
class EnteredFolder : public TempDirectory
{
public:
    EnteredFolder() { Enter(); }
};

class AIWorld
{
public:
    AIWorld()
    {
        thePhysicsWorld = &world;
        camera = CameraCreate();
        cameraFrame = FrameCreate();
        CameraSetFrame(camera, cameraFrame);
        const V3d eye{0.0f, 0.0f, -500.0f};
        FrameTranslate(cameraFrame, &eye, COMBINE_REPLACE);
        const V2d window{0.5f, 0.5f};
        CameraSetViewWindow(camera, &window);
        CameraSetNearClipPlane(camera, 1.0f);
        CameraSetFarClipPlane(camera, 1000.0f);
        ai.Init("no-such-area-list.txt", &world, camera);
        AIManager::lastServedBot = -1;
    }

    ~AIWorld()
    {
        ai.Clear();
        playerChain.reset();
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
        CameraDestroy(camera);
        FrameDestroy(cameraFrame);
        thePhysicsWorld = nullptr;
    }

    AIWorld(const AIWorld&) = delete;
    AIWorld& operator=(const AIWorld&) = delete;

    // An actor standing at position (y is its spawn height) facing +z, with a controller unless told
    // otherwise. Its box is as wide as its radius and 180 high.
    Actor* MakeActor(const int kind, const V3d& position, const float radius = 10.0f,
                     const bool withController = true)
    {
        actors.push_back(std::make_unique<Actor>());
        Actor* actor = actors.back().get();
        clumps.push_back(fixtures::MakeBoxClump(radius, 180.0f));
        fixtures::PlaceActor(*actor, clumps.back(), kind, position, 20.0f, radius);
        if (withController)
        {
            world.CreateActorController(actor);
        }
        return actor;
    }

    // A bot handed to the manager.
    Actor* MakeBot(const int kind, const V3d& position, const int botState, const float radius = 10.0f)
    {
        Actor* bot = MakeActor(kind, position, radius);
        bot->botState = botState;
        ai.AddBot(bot);
        return bot;
    }

    // The player's chain: a leader of kind 0 at the first position, then one member at each further
    // position.
    Chain* MakePlayerChain(const std::vector<V3d>& positions)
    {
        playerChain = std::make_unique<Chain>();
        playerChain->StartWithLeader(MakeActor(ACTOR_KIND_PLAYER, positions.front()));
        for (std::size_t i = 1; i < positions.size(); ++i)
        {
            playerChain->AddActor(MakeActor(1, positions[i]), 0);
        }
        ai.SetPlayerChain(playerChain.get());
        return playerChain.get();
    }

    // A box without a body, on the world's own scene, tagged as the game tags its objects.
    PhysicsActor* AddBox(const V3d& centre, const V3d& halfSizes, const std::uint32_t type = GROUP_DYNAMIC)
    {
        BoxShapeDesc box;
        box.dimensions = PhysicsVec3{halfSizes.x, halfSizes.y, halfSizes.z};
        ActorDesc desc;
        desc.globalPose.position = PhysicsVec3{centre.x, centre.y, centre.z};
        desc.shape = &box;
        auto* userData = new PhysicsUserData();
        userData->type = type;
        desc.userData = userData;
        PhysicsActor* actor = world.scene->CreateActor(desc);
        actor->GetShapes()[0]->SetGroup(type);
        actor->SetGroup(static_cast<std::uint16_t>(type));
        world.actors.push_back(actor); // the world releases it and its user data
        return actor;
    }

    static PhysicsShape* ShapeOf(const Actor& actor) { return actor.controller->GetActor()->GetShapes()[0]; }

    static V3d ControllerPosition(const Actor& actor)
    {
        const PhysicsVec3 p = actor.controller->GetPosition();
        return V3d{p.x, p.y, p.z};
    }

    // Degrees from +z toward +x, the sense of a positive turn.
    static float Heading(const Actor& actor)
    {
        const V3d forward = actor.GetForward();
        return std::atan2(forward.x, forward.z) * 57.29578f;
    }

    EnteredFolder folder;
    PhysicsWorld world;
    AIManager ai;
    Camera* camera = nullptr;
    Frame* cameraFrame = nullptr;
    std::unique_ptr<Chain> playerChain;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<Clump*> clumps;
};

// Five square areas of 200 in a row along x, centred on x = 0, 200, ... 800 at z = 0, each with
// portals to its neighbours at the shared edges' midpoints, radius 150.
inline std::string FiveAreasInARow()
{
    std::string text;
    for (int i = 0; i < 5; ++i)
    {
        const int left = 200 * i - 100;
        const int right = left + 200;
        text += "id=" + std::to_string(i) + "\n";
        text += "polygon=" + std::to_string(left) + ",0,-100;" + std::to_string(right) + ",0,-100;" +
                std::to_string(right) + ",0,100;" + std::to_string(left) + ",0,100\n";
        std::string neighbours;
        std::string portals;
        std::string radii;
        if (i > 0)
        {
            neighbours += std::to_string(i - 1) + ";";
            portals += std::to_string(left) + ",0,0;";
            radii += "150;";
        }
        if (i < 4)
        {
            neighbours += std::to_string(i + 1) + ";";
            portals += std::to_string(right) + ",0,0;";
            radii += "150;";
        }
        text += "neighbours=" + neighbours + "\nportals=" + portals + "\nradii=" + radii + "\n";
    }
    return text;
}

} // namespace ai_fixtures
