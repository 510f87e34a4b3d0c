/*
 * Stateless arithmetic on vectors: the intersection solves for a fraction along each segment, and
 * the distance stays squared, so no root is taken.
 */
#include "ai/SteeringGeometry.h"

bool IntersectSegments2D(const V3d& a1, const V3d& a2, const V3d& b1, const V3d& b2, V3d& out)
{
    const float d1x = a2.x - a1.x;
    const float d1z = a2.z - a1.z;
    const float d2x = b2.x - b1.x;
    const float d2z = b2.z - b1.z;
    const float ex = a1.x - b1.x;
    const float ez = a1.z - b1.z;
    const float den = d1x * d2z - d1z * d2x;
    // Parallel (or collinear) segments: no single meeting point.
    if (den == 0.0f)
    {
        return false;
    }
    // t and u are fractions along a1-a2 and b1-b2. For (0,0)-(4,0) against (1,-1)-(1,1), den is 8,
    // t is 0.25 and u is 0.5, so the segments meet at (1,0).
    const float t = (ez * d2x - ex * d2z) / den;
    const float u = (ez * d1x - ex * d1z) / den;
    // Negating the whole range test makes a NaN fail it too.
    if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f))
    {
        return false;
    }
    out.x = a1.x + t * d1x;
    out.z = a1.z + t * d1z;
    return true;
}

V3d ScaleVector(const V3d& v, const float s)
{
    return V3d{v.x * s, v.y * s, v.z * s};
}

float HorizontalDistanceSquared(const V3d& a, const V3d& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
