#pragma once

#include "platform/physics/PhysicsTypes.h"

// The one shape of an actor. It sits at its actor's origin, so its world position is the actor's.
class PhysicsShape
{
public:
    // Groups of 32 and above are ignored.
    void SetGroup(std::uint32_t group);
    std::uint32_t GetGroup() const { return group; }
    PhysicsActor* GetActor() const { return actor; }
    PhysicsVec3 GetGlobalPosition() const;
    PhysicsShapeType GetType() const { return type; }

private:
    friend class PhysicsActor;
    friend class NxScene;

    PhysicsActor* actor = nullptr;
    PhysicsShapeType type = PhysicsShapeType::Box;
    std::uint32_t group = 0;
    PhysicsVec3 halfSizes;   // box
    float radius = 0.0f;     // capsule, sphere
    float halfHeight = 0.0f; // capsule: half the distance between the cap centres
};
