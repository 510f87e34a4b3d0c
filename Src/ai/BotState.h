#pragma once

#include "actors/Actor.h"

// The AI state every actor carries in its botState field. A bot walks, chases, rams, arrests, escorts,
// runs to the player's chain when picked up, falls dizzy, recovers, stands still after a blocked step
// or waits to be sent back to its route. There is no state past RESUMING.
enum BotState
{
    PATROL = 0,
    PURSUIT = 1,
    RAM = 2,
    FLANK = 3, // named, but it does nothing
    RTN_PATROL = 4,
    RECRUITED = 5,
    ARREST_CHAIN = 6,
    ESCORT_CHAIN = 7,
    DIZZY = 8,
    RECOVERING = 9,
    STALLED = 10,
    RESUMING = 11
};

constexpr int BOT_STATE_COUNT = RESUMING + 1;

// The actors code starts every actor in this state without knowing the AI's names.
static_assert(RESUMING == ACTOR_BOT_STATE_RESUMING, "a new actor waits to be sent to its route");

// The word the manager's log writes for a state; every state from RECOVERING on is "NO_STATE".
const char* GetBotStateWord(int state);
