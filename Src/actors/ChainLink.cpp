#include "actors/ChainLink.h"

#include "actors/Actor.h"
#include "platform/physics/Physics.h"

namespace
{

// Members whose hands stand more than this apart reach down or up: their grip sits nearer.
constexpr float LEVEL_HAND_DIFFERENCE = 3.0f;
constexpr float REACHING_ARM_FACTOR = 0.9f;
// The smallest grip, for members whose bodies fill their arm's reach.
constexpr float MINIMUM_SIZE = 3.0f;

float StrengthScore(const Actor& member)
{
    if (member.strongAttribute == STRENGTH)
    {
        return 1.0f;
    }
    if (member.weakAttribute == STRENGTH)
    {
        return 0.0f;
    }
    return 0.5f;
}

} // namespace

ChainLink::ChainLink(const Actor& memberA, const Actor& memberB, const V3d& handHold) : position(handHold)
{
    const float difference = memberA.handHeight - memberB.handHeight;
    if (difference > LEVEL_HAND_DIFFERENCE || difference < -LEVEL_HAND_DIFFERENCE)
    {
        restA = REACHING_ARM_FACTOR * memberA.armLength;
        restB = REACHING_ARM_FACTOR * memberB.armLength;
    }
    else
    {
        restA = memberA.armLength;
        restB = memberB.armLength;
    }
    ComputeParameters(memberA, memberB);
    controller = nullptr;
}

ChainLink::~ChainLink()
{
    controller = nullptr;
}

void ChainLink::ComputeParameters(const Actor& memberA, const Actor& memberB)
{
    const float a = restA - memberA.radius;
    const float b = restB - memberB.radius;
    size = a < b ? a : b;
    if (size <= 0.0f)
    {
        size = MINIMUM_SIZE;
    }
    // Only a strong INVINCIBILITY makes a grip that the weakest-link choice passes over.
    invincible =
        (memberA.strongAttribute == INVINCIBILITY || memberB.strongAttribute == INVINCIBILITY) ? 1 : 0;
    strength = (StrengthScore(memberA) + StrengthScore(memberB)) * 0.5f;
}

void ChainLink::SyncFromController()
{
    if (controller == nullptr)
    {
        return;
    }
    const PhysicsVec3 filtered = controller->GetFilteredPosition();
    position = V3d{filtered.x, filtered.y, filtered.z};
}

void ChainLink::GetControllerPosition(V3d& out) const
{
    if (controller == nullptr)
    {
        out = position;
        return;
    }
    const PhysicsVec3 current = controller->GetPosition();
    out = V3d{current.x, current.y, current.z};
}
