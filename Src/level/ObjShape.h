#pragma once

#include <cstdint>
#include <string>

// The collision shape of a level object, from its shape word. SHAPE_NONE names no shape: an object
// left with it (an unlisted type, a word that is none of the three) gets no physics actor.
enum ObjShape : std::int32_t
{
    SHAPE_NONE = -1,
    SHAPE_BOX = 0,      // "BOX"
    SHAPE_CYLINDER = 1, // "CYLINDER": the physics world builds a capsule for it
    SHAPE_SPHERE = 2    // "SPHERE"
};

// The words are exact and case-sensitive: "box" is none of them. False, with shape untouched, for
// any other word.
inline bool ObjShapeFromWord(const std::string& word, ObjShape& shape)
{
    if (word == "BOX")
    {
        shape = SHAPE_BOX;
        return true;
    }
    if (word == "SPHERE")
    {
        shape = SHAPE_SPHERE;
        return true;
    }
    if (word == "CYLINDER")
    {
        shape = SHAPE_CYLINDER;
        return true;
    }
    return false;
}
