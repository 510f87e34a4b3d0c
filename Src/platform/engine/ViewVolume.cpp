/*
 * Culls spheres against six planes taken from a view-projection matrix, and bounds how far a
 * matrix can stretch a distance. Set must run first: until then all planes are zero and cull
 * nothing. After that, SphereReach gives one signed distance per plane and IsSphereOutside looks
 * for a negative one.
 */
#include "ViewVolume.h"

#include <algorithm>
#include <cmath>

void ViewVolume::Set(const ViewProjection& viewProjection)
{
    const float* m = viewProjection.m;
    for (int plane = 0; plane < PLANE_COUNT; ++plane)
    {
        // Planes come in pairs per row, the even one adding and the odd one subtracting: plane 3
        // gives row 1 and sign -1, so w - y >= 0.
        const int row = plane / 2;
        const float sign = (plane % 2) == 0 ? 1.0f : -1.0f;
        float* out = planes[plane];
        for (int k = 0; k < 4; ++k)
        {
            out[k] = m[k * 4 + 3] + sign * m[k * 4 + row];
        }
        // Dividing the offset along with the normal turns plane values into distances comparable
        // with a radius: (0, 0, 2, 6) becomes (0, 0, 1, 3).
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length > 0.0f)
        {
            for (int k = 0; k < 4; ++k)
            {
                out[k] /= length;
            }
        }
        else
        {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
        }
    }
}

void ViewVolume::SphereReach(const V3d& centre, const float radius, float reach[PLANE_COUNT]) const
{
    for (int plane = 0; plane < PLANE_COUNT; ++plane)
    {
        const float* p = planes[plane];
        reach[plane] = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] + radius;
    }
}

bool ViewVolume::IsSphereOutside(const V3d& centre, const float radius) const
{
    if (!IsFinitePoint(centre) || !std::isfinite(radius))
    {
        return false;
    }
    float reach[PLANE_COUNT] = {};
    SphereReach(centre, radius, reach);
    for (const float distance : reach)
    {
        if (distance < 0.0f)
        {
            return true;
        }
    }
    return false;
}

float RowLength(const V3d& row)
{
    return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
}

float LinearReach(const Matrix& matrix)
{
    const V3d* rows[3] = {&matrix.right, &matrix.up, &matrix.at};
    float lengths[3] = {};
    for (int row = 0; row < 3; ++row)
    {
        lengths[row] = RowLength(*rows[row]);
    }
    bool square = true;
    for (int a = 0; a < 3; ++a)
    {
        const int b = (a + 1) % 3;
        const float dot = rows[a]->x * rows[b]->x + rows[a]->y * rows[b]->y + rows[a]->z * rows[b]->z;
        // Relative to both lengths, so scale does not matter; written negated so that a NaN counts
        // as not square.
        if (!(std::fabs(dot) <= 1.0e-4f * lengths[a] * lengths[b]))
        {
            square = false;
        }
    }
    if (square)
    {
        return std::max({lengths[0], lengths[1], lengths[2]}) * 1.001f;
    }
    // An upper bound for skewed rows: lengths 3, 4 and 12 give 13.
    return std::sqrt(lengths[0] * lengths[0] + lengths[1] * lengths[1] + lengths[2] * lengths[2]);
}

bool IsFinitePoint(const V3d& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}
