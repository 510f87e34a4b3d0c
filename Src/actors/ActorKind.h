#pragma once

// The kinds of the actor properties file, by number. Only two have names; the others change
// behaviour by number (arm nodes, clip rates, the kind-2 count of a chain).
enum ActorKind
{
    ACTOR_KIND_PLAYER = 0,
    ACTOR_KIND_ARRESTER = 4
};
