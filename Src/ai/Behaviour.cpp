#include "ai/Behaviour.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/Vec3.h"
#include "ai/BotState.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"

#include <cfloat>
#include <cmath>

namespace
{

constexpr float DEGREES_PER_RADIAN = 57.2957763671875f;

// Probe rays start at this height whatever the bot's own, and dip slightly toward the ground.
constexpr float RAY_HEIGHT = 50.0f;
constexpr float RAY_DIP = -0.2f;
// Characters, dynamic and static objects and chain links.
constexpr std::uint32_t PROBE_GROUPS = 0x1e;
constexpr std::uint32_t ALL_HINTS = 0xffffffffu;
// A ray sees no farther than twice the bot's sight.
constexpr float REACH_FACTOR = 2.0f;

// The whiskers stand this many radii to either side.
constexpr float WHISKER_SPREAD = 1.5f;
// Another character this near on the left whisker, standing this near the bot, blocks the way.
constexpr float BLOCK_DISTANCE = 20.0f;
constexpr float BLOCK_REACH_SQUARED = 100.0f;
// How much each ray's distance weighs in the speed factor, against six sight lengths.
constexpr float CENTRE_WEIGHT = 0.5f;
constexpr float RIGHT_WEIGHT = 0.75f;
constexpr float LEFT_WEIGHT = 1.0f;
constexpr float SPEED_FACTOR_SIGHTS = 6.0f;
// A pursuer never slows below three quarters of its speed, anyone else below a quarter.
constexpr float PURSUER_SPEED_FLOOR = 0.75f;
constexpr float WALKER_SPEED_FLOOR = 0.25f;

// Headings are tried up to (not including) this far to either side.
constexpr float HEADING_LIMIT = 120.0f;

// A recruited bot runs to the chain twelve times as fast.
constexpr float RECRUITED_PACE = 12.0f;
// The lead ahead of a moving target grows with the distance to it.
constexpr float LEAD_FACTOR = 0.1f;

V3d RightOf(const Actor& bot)
{
    return bot.matrix != nullptr ? bot.matrix->right : V3d{1.0f, 0.0f, 0.0f};
}

V3d Add(const V3d& a, const V3d& b)
{
    return V3d{a.x + b.x, a.y + b.y, a.z + b.z};
}

// A miss and a static object do not slow a bot.
float SlowingDistance(const float distance, const ProbeHit& hit)
{
    if (distance == FLT_MAX || hit.type == GROUP_STATIC)
    {
        return 0.0f;
    }
    return distance;
}

V3d RotateAboutUp(const V3d& heading, const float degrees)
{
    const V3d up{0.0f, 1.0f, 0.0f};
    Matrix rotation;
    MatrixRotate(&rotation, &up, degrees, COMBINE_REPLACE);
    V3d turned;
    V3dTransformVector(&turned, &heading, &rotation);
    return turned;
}

} // namespace

PhysicsShape* Behaviour::GetControllerShape(const Actor* actor)
{
    if (actor == nullptr || actor->controller == nullptr)
    {
        return nullptr;
    }
    const PhysicsActor* physicsActor = actor->controller->GetActor();
    if (physicsActor == nullptr || physicsActor->GetNbShapes() == 0)
    {
        return nullptr;
    }
    return physicsActor->GetShapes()[0];
}

Behaviour::Behaviour()
{
    behaviourLog.Open("Behaviour.html");
    behaviourLog.enabled = 0;
}

Behaviour::~Behaviour() = default;

float Behaviour::CastProbeRay(const V3d& origin, const V3d& heading, Actor* bot, ProbeHit& out)
{
    if (bot == nullptr)
    {
        return FLT_MAX;
    }
    const V3d tilted{heading.x, RAY_DIP, heading.z};
    V3d direction;
    V3dNormalize(&direction, &tilted);
    PhysicsRay ray;
    ray.orig = PhysicsVec3{origin.x, RAY_HEIGHT, origin.z};
    ray.dir = PhysicsVec3{direction.x, direction.y, direction.z};

    // Nothing beyond the reach is ever taken, so the ray need not look farther.
    const float reach = REACH_FACTOR * bot->sightLength;
    collector.hits.clear();
    if (physicsWorld != nullptr)
    {
        physicsWorld->RaycastAllShapes(ray, collector, RAYCAST_ALL_SHAPES, PROBE_GROUPS, reach, ALL_HINTS,
                                       nullptr);
    }

    const PhysicsShape* own = GetControllerShape(bot);
    const bool arresting = bot->botState == ARREST_CHAIN;
    bot->probeDistance = FLT_MAX;
    for (const RaycastHit& hit : collector.hits)
    {
        if (hit.shape == nullptr || hit.shape == own || hit.shape == bot->ignoredShape)
        {
            continue;
        }
        // An arresting bot looks through whatever stands exactly where it is heading.
        if (arresting)
        {
            const PhysicsVec3 position = hit.shape->GetGlobalPosition();
            if (position.x == bot->target.x && position.z == bot->target.z)
            {
                continue;
            }
        }
        if (hit.distance < bot->probeDistance && hit.distance < reach)
        {
            PhysicsActor* actor = hit.shape->GetActor();
            const PhysicsUserData* userData = GetUserData(actor);
            out.actor = actor;
            out.type = userData != nullptr ? userData->type : 0;
            out.id = userData != nullptr ? userData->id : 0;
            out.sound = userData != nullptr ? userData->sound : 0;
            bot->probeDistance = hit.distance;
        }
    }
    collector.hits.clear();
    return bot->probeDistance;
}

float Behaviour::ProbeWhiskers(const V3d& lookAhead, const V3d& heading, Actor* bot)
{
    if (bot == nullptr)
    {
        return 0.0f;
    }
    const V3d spread = ScaleVector(RightOf(*bot), WHISKER_SPREAD * bot->radius);
    ProbeHit centreHit;
    ProbeHit rightHit;
    ProbeHit leftHit;
    const float centre = CastProbeRay(lookAhead, heading, bot, centreHit);
    const float right = CastProbeRay(Add(lookAhead, spread), heading, bot, rightHit);
    const float left = CastProbeRay(Vec3Sub(lookAhead, spread), heading, bot, leftHit);

    float nearest = centre < right ? centre : right;
    nearest = nearest < left ? nearest : left;

    // Only the left whisker stops a bot: another character close on that side.
    if (left < BLOCK_DISTANCE && nearest == left && leftHit.type == GROUP_ACTOR && leftHit.actor != nullptr)
    {
        const PhysicsVec3 other = leftHit.actor->GetGlobalPosition();
        const V3d position = bot->GetPosition();
        const float dx = other.x - position.x;
        const float dz = other.z - position.z;
        if (dx * dx + dz * dz < BLOCK_REACH_SQUARED)
        {
            return -1.0f;
        }
    }
    if (centre == FLT_MAX && right == FLT_MAX && left == FLT_MAX)
    {
        return 0.0f;
    }

    // Something was accepted, so it lay within twice the sight and the sight is above 0.
    const float weighted = CENTRE_WEIGHT * SlowingDistance(centre, centreHit) +
                           RIGHT_WEIGHT * SlowingDistance(right, rightHit) +
                           LEFT_WEIGHT * SlowingDistance(left, leftHit);
    float factor = weighted / (SPEED_FACTOR_SIGHTS * bot->sightLength);
    if (factor == 0.0f)
    {
        factor = 1.0f;
    }
    else
    {
        factor += bot->kind == ACTOR_KIND_ARRESTER ? PURSUER_SPEED_FLOOR : WALKER_SPEED_FLOOR;
        if (factor > 1.0f)
        {
            factor = 1.0f;
        }
    }
    bot->speedFactor = factor;
    return nearest < bot->sightLength ? nearest : 0.0f;
}

float Behaviour::FindClearHeading(const V3d& position, const V3d& heading, Actor* bot)
{
    if (bot == nullptr)
    {
        return 0.0f;
    }
    const V3d spread = ScaleVector(RightOf(*bot), WHISKER_SPREAD * bot->radius);
    const V3d origins[3] = {position, Add(position, spread), Vec3Sub(position, spread)};
    const auto isClear = [this, &origins, bot](const V3d& direction)
    {
        ProbeHit hit;
        for (const V3d& origin : origins)
        {
            if (CastProbeRay(origin, direction, bot, hit) != FLT_MAX)
            {
                return false;
            }
        }
        return true;
    };
    // 0, +10, -10, +20, -20 ... +110, -110.
    for (float angle = 0.0f; angle < HEADING_LIMIT; angle += headingStep)
    {
        if (isClear(RotateAboutUp(heading, angle)))
        {
            return angle;
        }
        if (angle != 0.0f && isClear(RotateAboutUp(heading, -angle)))
        {
            return -angle;
        }
        if (!(headingStep > 0.0f))
        {
            break;
        }
    }
    return 0.0f;
}

bool Behaviour::SteerTo(const V3d& target, const float dt, Actor* bot)
{
    if (bot == nullptr)
    {
        return true;
    }
    const V3d position = bot->GetPosition();
    const V3d toTarget = Vec3Sub(target, position);
    V3d direction;
    V3dNormalize(&direction, &toTarget);
    const V3d right = RightOf(*bot);
    V3d forward = bot->GetForward();
    const float side = V3dDotProduct(&right, &direction);
    float angle = std::acos(V3dDotProduct(&forward, &direction)) * DEGREES_PER_RADIAN;
    if (std::isnan(angle))
    {
        angle = 0.0f;
    }

    const float pace = bot->botState == RECRUITED ? RECRUITED_PACE : 1.0f;
    float turn = angle * bot->turnRate * pace * dt;
    // Never past the target. At a recruit's pace a frame longer than a sixtieth of a second would
    // turn it by more than the angle, the miss would grow from frame to frame, and the recruit would
    // spin on the spot instead of running to the chain.
    if (turn > angle)
    {
        turn = angle;
    }
    if (side < 0.0f)
    {
        turn = -turn;
    }
    // An escort turns the chain it leads, by a signed time the chain scales into degrees.
    if (bot->botState == ESCORT_CHAIN && bot->ledChain != nullptr)
    {
        if (turn > 0.0f)
        {
            bot->ledChain->Turn(pace * dt);
        }
        else if (turn < 0.0f)
        {
            bot->ledChain->Turn(-pace * dt);
        }
    }
    else
    {
        bot->Turn(turn);
    }

    forward = bot->GetForward();
    const V3d lookAhead = Add(position, forward);
    bot->speedFactor = 1.0f;
    if (bot->botState != RAM && avoidanceSwitch != 0)
    {
        const float obstacle = ProbeWhiskers(lookAhead, forward, bot);
        if (obstacle == -1.0f)
        {
            return false;
        }
        if (obstacle != 0.0f)
        {
            // The bot's own target, not the point steered at, decides whether the obstacle is in
            // the way.
            const V3d toStored = Vec3Sub(bot->target, position);
            if (V3dLength(&toStored) > obstacle)
            {
                bot->Turn(FindClearHeading(position, forward, bot));
            }
            else
            {
                bot->speedFactor = 1.0f;
            }
        }
    }

    if (bot->ledChain != nullptr)
    {
        bot->ledChain->Accelerate(pace * dt);
    }
    else
    {
        bot->MoveForward(pace * bot->maxSpeed * dt * bot->speedFactor);
    }
    return true;
}

bool Behaviour::InterceptTarget(const V3d& target, const float dt, Actor* bot, const float leadSpeed,
                                const V3d& direction)
{
    if (bot == nullptr)
    {
        return true;
    }
    const V3d position = bot->GetPosition();
    const V3d toTarget = Vec3Sub(target, position);
    const float lead = LEAD_FACTOR * leadSpeed * V3dLength(&toTarget);
    return SteerTo(Add(target, ScaleVector(direction, lead)), dt, bot);
}
