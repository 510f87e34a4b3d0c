/*
 * A group out of range leaves the old one; the position is the actor's, or the origin without one.
 */
#include "platform/physics/PhysicsShape.h"

#include "platform/physics/PhysicsActor.h"

void PhysicsShape::SetGroup(const std::uint32_t group)
{
    if (group >= PHYSICS_GROUP_COUNT)
    {
        return;
    }
    this->group = group;
}

PhysicsVec3 PhysicsShape::GetGlobalPosition() const
{
    if (actor == nullptr)
    {
        return PhysicsVec3{};
    }
    return actor->GetGlobalPosition();
}
