/*
 * Maps an attribute word to its enum value by comparing it with each known word in turn; a
 * misspelt one falls through to NEUTRAL instead of reporting an error.
 */
#include "actors/ActorAttribute.h"

ActorAttribute AttributeFromName(const std::string& word)
{
    if (word == "ATTRACTION")
    {
        return ATTRACTION;
    }
    if (word == "INVINCIBILITY")
    {
        return INVINCIBILITY;
    }
    if (word == "MANOEUVRABILITY")
    {
        return MANOEUVRABILITY;
    }
    if (word == "SPEED")
    {
        return SPEED;
    }
    if (word == "STABILITY")
    {
        return STABILITY;
    }
    if (word == "STRENGTH")
    {
        return STRENGTH;
    }
    return NEUTRAL;
}
