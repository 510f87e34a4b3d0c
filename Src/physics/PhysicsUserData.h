#pragma once

#include "platform/physics/PhysicsActor.h"

#include <cstdint>

// Hangs on the user pointer of every physics actor the game makes and of every controller's
// kinematic actor; the PhysicsWorld owns it and deletes it just before it releases that actor.
struct PhysicsUserData
{
    std::uint32_t type = 0;  // a PhysicsGroup
    std::uint32_t id = 0;    // actor controller: its kind; level object: the object id; link: 0
    std::uint32_t sound = 0; // actor controller: its kind; dynamic object: its sound id; else 0
};

// The actor's record; null for a null actor and for one made outside the physics world (a test's
// scene), which carries none.
inline const PhysicsUserData* GetUserData(const PhysicsActor* actor)
{
    return actor != nullptr ? static_cast<const PhysicsUserData*>(actor->userData) : nullptr;
}
