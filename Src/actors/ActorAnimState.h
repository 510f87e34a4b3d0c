#pragma once

// The clip an animated actor plays. 2 is no state.
enum ActorAnimState
{
    ANIM_WALK = 1,
    ANIM_CHAIN_WALK = 3,
    ANIM_CHAIN_RUN = 4,
    ANIM_FALL = 5,
    ANIM_RUN_OR_DAZED = 6
};
