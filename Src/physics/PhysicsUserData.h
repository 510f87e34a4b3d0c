#pragma once

#include <cstdint>

// Hangs on the user pointer of every physics actor the game makes and of every controller's
// kinematic actor; the PhysicsWorld owns it and deletes it just before it releases that actor.
struct PhysicsUserData
{
    std::uint32_t type = 0;  // a PhysicsGroup
    std::uint32_t id = 0;    // actor controller: its kind; level object: the object id; link: 0
    std::uint32_t sound = 0; // actor controller: its kind; dynamic object: its sound id; else 0
};
