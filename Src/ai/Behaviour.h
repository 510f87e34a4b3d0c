#pragma once

#include "ai/Pathfinder.h"
#include "ai/RaycastHitCollector.h"
#include "ai/SteeringGeometry.h"
#include "platform/engine/Engine.h"
#include "shell/HtmlLog.h"

#include <cstdint>

struct Actor;
class PhysicsActor;
class PhysicsShape;
class PhysicsWorld;

// The nearest hit that a probe ray accepted: its physics actor and that actor's three user words.
struct ProbeHit
{
    PhysicsActor* actor = nullptr;
    std::uint32_t type = 0; // a PhysicsGroup; 0 when nothing was accepted
    std::uint32_t id = 0;
    std::uint32_t sound = 0;
};

// The steering part of the AI manager: turns a bot toward a point and moves it, probing the way ahead
// with three rays where the manager allows it, so that bots slow before obstacles, turn to the
// nearest clear heading and stop when another character stands right beside their way. A bot that
// leads a chain turns and drives that chain instead. It also holds the physics world, the camera the
// manager culls by, and the pathfinder.
class Behaviour
{
public:
    Behaviour();
    ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // The distance of the nearest accepted hit of one ray, FLT_MAX for none; also stored as the
    // bot's probe distance. out is filled only when something is accepted.
    float CastProbeRay(const V3d& origin, const V3d& heading, Actor* bot, ProbeHit& out);
    // -1 when another character blocks the left of the way; 0 when nothing lies within the bot's
    // sight; else the nearest distance. Sets the bot's speed factor from what the rays met.
    float ProbeWhiskers(const V3d& lookAhead, const V3d& heading, Actor* bot);
    // The turn in degrees to the nearest heading whose three rays are all clear; 0 when none is.
    float FindClearHeading(const V3d& position, const V3d& heading, Actor* bot);
    // False when the way is blocked: the bot has turned but not moved.
    bool SteerTo(const V3d& target, float dt, Actor* bot);
    // Steers toward a point led ahead of a moving target; the bot's stored target stays.
    bool InterceptTarget(const V3d& target, float dt, Actor* bot, float leadSpeed, const V3d& direction);

    // An actor's own box, which its probe rays pass through: the first shape of its controller's
    // actor, none without a controller.
    static PhysicsShape* GetControllerShape(const Actor* actor);

    HtmlLog behaviourLog;                 // written once when opened
    PhysicsWorld* physicsWorld = nullptr; // not owned
    std::uint32_t avoidanceSwitch = 1;    // 1: the next steering step may probe
    Camera* camera = nullptr;             // not owned
    float headingStep = 10.0f;            // degrees
    Pathfinder pathfinder;

private:
    // One collector serves every ray; it is emptied before each.
    RaycastHitCollector collector;
};
