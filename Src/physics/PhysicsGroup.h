#pragma once

#include <cstdint>

// One number serves as a shape's collision group, an actor's group (the one the contact pair flags
// name) and the type word of its PhysicsUserData. Group 0 is never given.
enum PhysicsGroup : std::uint32_t
{
    GROUP_ACTOR = 1,   // the controllers of the level's actors, the player's included
    GROUP_DYNAMIC = 2, // dynamic level objects, the two race doors included
    GROUP_STATIC = 3,  // static level objects
    GROUP_LINK = 4     // the controllers of chain links
};
