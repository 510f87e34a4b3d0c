#pragma once

#include "effects/BreakEffect.h"

// The rising spray of "particle2" sprites, blended additively, where an actor joins the player's
// chain: the break effect's emitter and life with a table of its own, finished after 3 s.
class PickupEffect : public BreakEffect
{
public:
    explicit PickupEffect(Actor* actor);
};
