#pragma once

#include "platform/engine/Engine.h"

// Three-float helpers the AI, the camera, the path queries and the physics bridge share.
void Vec3Add(V3d& out, float ax, float ay, float az, float bx, float by, float bz);
// Exact comparison of all three components.
bool Vec3Equal(float ax, float ay, float az, float bx, float by, float bz);
void Vec3Set(V3d& out, float x, float y, float z);

// The physics library uses these without linking the actors, so they live here inline.
inline V3d Vec3Sub(const V3d a, const V3d b)
{
    return V3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

// True when any component differs; a component that is not a number always differs.
inline bool Vec3NotEqual(const V3d a, const V3d b)
{
    return !(a.x == b.x) || !(a.y == b.y) || !(a.z == b.z);
}

// Summed in the order x, y, z.
inline float Vec3LengthSquared(const V3d v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
