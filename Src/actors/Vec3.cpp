/*
 * Adds, compares and assigns vectors one component at a time; the operands arrive as copies, so
 * the output vector may also be a source.
 */
#include "actors/Vec3.h"

void Vec3Add(V3d& out, const float ax, const float ay, const float az, const float bx, const float by,
             const float bz)
{
    out.x = ax + bx;
    out.y = ay + by;
    out.z = az + bz;
}

bool Vec3Equal(const float ax, const float ay, const float az, const float bx, const float by, const float bz)
{
    return ax == bx && ay == by && az == bz;
}

void Vec3Set(V3d& out, const float x, const float y, const float z)
{
    out.x = x;
    out.y = y;
    out.z = z;
}
