/*
 * Works out a mirror camera's pose, its view and the surface's texture coordinates with plain
 * arithmetic, without engine calls. The half extents measured from the vertices feed both the view
 * window and the texture coordinates, so the rectangle the camera frames is the one the surface
 * looks up.
 */
#include "effects/MirrorView.h"

#include <cmath>

bool ComputeMirrorView(const MirrorAxis axis, const V3d& viewer, const V3d& plane, const float halfExtentX,
                       const float halfExtentY, MirrorView* view)
{
    if (view == nullptr)
    {
        return false;
    }
    // Built in a local and copied out only at the end, so a refused view leaves the caller's
    // untouched.
    MirrorView made;
    float distance = 0.0f;
    switch (axis)
    {
        case MIRROR_AXIS_X:
            // With the plane at x = 10 and the viewer at x = 4, the camera stands at 2 * 10 - 4 =
            // 16 and looks along -x, back through the plane, at a distance of 6.
            made.position = V3d{2.0f * plane.x - viewer.x, viewer.y, viewer.z};
            made.right = V3d{0.0f, 0.0f, 1.0f};
            made.up = V3d{0.0f, 1.0f, 0.0f};
            made.at = V3d{-1.0f, 0.0f, 0.0f};
            distance = std::fabs(plane.x - viewer.x);
            break;
        case MIRROR_AXIS_Y:
            made.position = V3d{viewer.x, 2.0f * plane.y - viewer.y, viewer.z};
            made.right = V3d{1.0f, 0.0f, 0.0f};
            made.up = V3d{0.0f, 0.0f, -1.0f};
            made.at = V3d{0.0f, 1.0f, 0.0f};
            distance = std::fabs(viewer.y - plane.y);
            break;
        case MIRROR_AXIS_Z:
        default:
            made.position = V3d{viewer.x, viewer.y, 2.0f * plane.z - viewer.z};
            made.right = V3d{-1.0f, 0.0f, 0.0f};
            made.up = V3d{0.0f, 1.0f, 0.0f};
            made.at = V3d{0.0f, 0.0f, -1.0f};
            distance = std::fabs(plane.z - viewer.z);
            break;
    }
    // Also refuses a distance that is not a number.
    if (!(distance >= MIRROR_MIN_DISTANCE))
    {
        return false;
    }
    // A half extent of 3 seen from a distance of 6 gives 3 / 6 = 0.5; stepping closer widens the
    // view.
    made.viewWindow = V2d{halfExtentX / distance, halfExtentY / distance};
    switch (axis)
    {
        case MIRROR_AXIS_X:
            // The offset skews the view toward the surface when the viewer is not straight
            // opposite the plane point: 2 above it at a distance of 6 gives 2 / 6, about 0.33. The
            // signs follow the camera's own axes.
            made.viewOffset = V2d{-(viewer.z - plane.z) / distance, (viewer.y - plane.y) / distance};
            break;
        case MIRROR_AXIS_Y:
            made.viewOffset = V2d{-(viewer.x - plane.x) / distance, -(viewer.z - plane.z) / distance};
            break;
        case MIRROR_AXIS_Z:
        default:
            made.viewOffset = V2d{(viewer.x - plane.x) / distance, (viewer.y - plane.y) / distance};
            break;
    }
    made.nearClip = distance;
    *view = made;
    return true;
}

void ComputeMirrorHalfExtents(const V3d* vertices, const int count, float* halfExtentX, float* halfExtentY)
{
    float ex = 0.0f;
    float ey = 0.0f;
    for (int i = 0; vertices != nullptr && i < count; ++i)
    {
        ex = std::fmax(ex, std::fabs(vertices[i].x));
        ey = std::fmax(ey, std::fabs(vertices[i].y));
    }
    if (halfExtentX != nullptr)
    {
        *halfExtentX = ex;
    }
    if (halfExtentY != nullptr)
    {
        *halfExtentY = ey;
    }
}

TexCoords ComputeMirrorTexCoords(const MirrorAxis axis, const V3d& vertex, const float halfExtentX,
                                 const float halfExtentY)
{
    const float ex = halfExtentX > 0.0f ? halfExtentX : 1.0f;
    const float ey = halfExtentY > 0.0f ? halfExtentY : 1.0f;
    const float x = vertex.x / ex;
    const float y = vertex.y / ey;
    if (axis == MIRROR_AXIS_Z)
    {
        // On this axis x = -ex gives 0, the centre 0.5 and x = ex gives 1; the other axes run the
        // opposite way, from 1 to 0.
        return TexCoords{(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f};
    }
    return TexCoords{0.5f - x * 0.5f, 0.5f - y * 0.5f};
}
