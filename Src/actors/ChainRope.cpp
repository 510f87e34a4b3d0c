#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "platform/physics/Physics.h"

#include <cstddef>

namespace
{

// Thrust decays at 2 per second and snaps to rest below this.
constexpr float THRUST_DECAY_RATE = 2.0f;
constexpr float THRUST_REST = 0.001f;
// Boost drains only while the chain actually moves.
constexpr float BOOST_MIN_THRUST = 0.01f;
// A full reserve lasts a second and refills in a second and a half.
constexpr float BOOST_REFILL_RATE = 0.6666667f;

// World units per second at full thrust and full average speed.
constexpr float PACE_ARRESTER = 700.0f;
constexpr float PACE_BOOSTING = 2000.0f;
constexpr float PACE_NORMAL = 1000.0f;
constexpr float TURN_RATE = 1000.0f;

constexpr int ROPE_PASSES = 10;
// The later point of a pair takes 20/22 of the correction, the earlier 2/22; the leader never moves.
constexpr float LATER_WEIGHT = 20.0f;
constexpr float EARLIER_WEIGHT = 2.0f;
// Coincident points give no direction to correct along.
constexpr float MIN_ROPE_LENGTH = 1e-6f;

} // namespace

void Chain::Accelerate(const float dt)
{
    if (thrust < 1.0f)
    {
        thrust += dt;
    }
}

void Chain::Decelerate(const float dt)
{
    if (thrust > 0.0f)
    {
        thrust -= THRUST_DECAY_RATE * thrust * dt;
    }
    if (thrust < THRUST_REST)
    {
        thrust = 0.0f;
    }
}

bool Chain::UpdateBoost(const float dt, const bool pressed)
{
    boosting = pressed ? 1 : 0;
    // Holding boost while standing still refills it.
    if (pressed && thrust > BOOST_MIN_THRUST)
    {
        boostEnergy -= dt;
    }
    else
    {
        boostEnergy += dt * BOOST_REFILL_RATE;
    }
    if (boostEnergy < 0.0f)
    {
        boostEnergy = 0.0f;
    }
    if (boostEnergy > 1.0f)
    {
        boostEnergy = 1.0f;
    }
    return boostEnergy > 0.0f;
}

void Chain::Move(const float dt)
{
    if (actors.empty())
    {
        return;
    }
    Actor* leader = actors.front();
    float pace = PACE_NORMAL;
    if (leader->kind == ACTOR_KIND_ARRESTER)
    {
        pace = PACE_ARRESTER;
    }
    else if (boosting != 0 && boostEnergy > 0.0f)
    {
        pace = PACE_BOOSTING;
    }
    leader->MoveForward(thrust * averageSpeed * dt * pace);
    // The frame moves only at the next sync, so point 0 stays where the leader stands.
    points[0] = leader->GetPosition();
}

void Chain::Turn(const float dt)
{
    if (actors.empty())
    {
        return;
    }
    actors.front()->Turn(dt * averageManoeuvrability * TURN_RATE);
}

void Chain::StepRope(const float dt)
{
    IntegrateRope(dt);
    SolveRopeConstraints();
    ApplyRope();
}

void Chain::IntegrateRope(const float dt)
{
    // The carried motion is scaled by dt squared: the rope keeps almost no inertia.
    const float carry = dt * dt;
    for (std::size_t i = 1; i < points.size() && i < previousPoints.size(); ++i)
    {
        const V3d old = points[i];
        points[i].x += (old.x - previousPoints[i].x) * carry;
        points[i].y += (old.y - previousPoints[i].y) * carry;
        points[i].z += (old.z - previousPoints[i].z) * carry;
        previousPoints[i] = old;
    }
}

void Chain::SolveRopeConstraints()
{
    const std::size_t count = points.size();
    for (int pass = 0; pass < ROPE_PASSES; ++pass)
    {
        // The hand-hold points sit at the front member's reach, wherever the members really are.
        for (std::size_t k = 0; 2 * k + 1 < count && k < links.size() && k < actors.size(); ++k)
        {
            const V3d position = actors[k]->GetPosition();
            const V3d forward = actors[k]->GetForward();
            const float rest = links[k]->restA;
            points[2 * k + 1] = V3d{position.x - forward.x * rest, position.y - forward.y * rest,
                                    position.z - forward.z * rest};
        }
        for (std::size_t i = 1; i < count; ++i)
        {
            const std::size_t linkIndex = (i % 2 == 1) ? (i - 1) / 2 : (i - 2) / 2;
            if (linkIndex >= links.size())
            {
                break;
            }
            const float rest = (i % 2 == 1) ? links[linkIndex]->restA : links[linkIndex]->restB;
            // The leader's point never moves.
            ConstrainPair(points[i - 1], points[i], rest, i == 1 ? 0.0f : EARLIER_WEIGHT);
        }
    }
}

void Chain::ConstrainPair(V3d& earlier, V3d& later, const float rest, const float earlierWeight)
{
    const V3d d{later.x - earlier.x, later.y - earlier.y, later.z - earlier.z};
    const float length = V3dLength(&d);
    if (length < MIN_ROPE_LENGTH)
    {
        return;
    }
    const float c = (length - rest) / ((earlierWeight + LATER_WEIGHT) * length);
    earlier.x += earlierWeight * c * d.x;
    earlier.y += earlierWeight * c * d.y;
    earlier.z += earlierWeight * c * d.z;
    later.x -= LATER_WEIGHT * c * d.x;
    later.y -= LATER_WEIGHT * c * d.y;
    later.z -= LATER_WEIGHT * c * d.z;
}

void Chain::ApplyRope()
{
    const std::size_t count = actors.size();
    if (count > 1 && points.size() >= 2 * count - 1)
    {
        for (std::size_t k = 1; k < count; ++k)
        {
            const V3d& target = points[2 * k];
            actors[k]->MoveTo(target.x, actors[k]->spawnHeight, target.z);
        }
        // Each member turns, damped, towards the grip in front of it.
        for (std::size_t k = 1; k < count; ++k)
        {
            const V3d& hold = points[2 * k - 1];
            const V3d& own = points[2 * k];
            const V3d towards{hold.x - own.x, hold.y - own.y, hold.z - own.z};
            V3d direction;
            V3dNormalize(&direction, &towards);
            actors[k]->FaceAlong(direction);
        }
        for (std::size_t j = 0; j < links.size() && 2 * j + 1 < points.size(); ++j)
        {
            NxController* controller = links[j]->controller;
            if (controller == nullptr)
            {
                continue;
            }
            const V3d& hold = points[2 * j + 1];
            controller->SetPosition(PhysicsVec3{hold.x, hold.y, hold.z});
        }
    }
    // The members' clips run at the chain's pace.
    for (Actor* actor : actors)
    {
        actor->speedFactor = thrust;
    }
}

void Chain::SyncLinks()
{
    for (ChainLink* link : links)
    {
        link->SyncFromController();
    }
}
