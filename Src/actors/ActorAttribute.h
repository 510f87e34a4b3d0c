#pragma once

#include <string>

// The attribute words of the actor properties file; a chain's abilities are their averages.
enum ActorAttribute
{
    ATTRACTION = 0,
    INVINCIBILITY = 1,
    MANOEUVRABILITY = 2,
    SPEED = 3,
    STABILITY = 4,
    STRENGTH = 5,
    NEUTRAL = 6
};

// The number of attributes a chain averages (NEUTRAL is none of them).
constexpr int ACTOR_ATTRIBUTE_COUNT = 6;

// Exact words only: a word in another case, or any unknown word, is NEUTRAL.
ActorAttribute AttributeFromName(const std::string& word);
