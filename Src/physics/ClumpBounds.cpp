/*
 * Measures a model by taking each atomic's vertices into the clump frame's space and widening one
 * shared box by them. GetClumpBounds starts that box inside out and hands it to the walk; callers
 * should pass the result through IsUsableBounds, because a model without vertices leaves it inside
 * out.
 */
#include "physics/ClumpBounds.h"

#include "shell/ShellServices.h"

#include <cfloat>
#include <cmath>

Atomic* AddAtomicToBounds(Atomic* atomic, void* box)
{
    Geometry* geometry = AtomicGetGeometry(atomic);
    const int count = GeometryGetNumVertices(geometry);
    Frame* atomicFrame = AtomicGetFrame(atomic);
    if (count <= 0 || atomicFrame == nullptr || box == nullptr)
    {
        return atomic;
    }
    // A scratch copy, so the geometry's own vertices stay as they are.
    auto* points = static_cast<V3d*>(EngineMalloc(sizeof(V3d) * static_cast<std::size_t>(count), 0));
    if (points == nullptr)
    {
        ShellPrintError("No memory to measure a model; one of its parts is left out of its size");
        return atomic;
    }

    // Into the world by the atomic's frame, then back into the clump frame's own space.
    const Matrix atomicToWorld = *FrameGetLTM(atomicFrame);
    Matrix worldToClump;
    Frame* clumpFrame = ClumpGetFrame(AtomicGetClump(atomic));
    if (clumpFrame != nullptr)
    {
        const Matrix clumpToWorld = *FrameGetLTM(clumpFrame);
        MatrixInvert(&worldToClump, &clumpToWorld);
    }
    Matrix atomicToClump;
    // The order matters: local to world first, then world to clump. With no rotation, an atomic at
    // world x = 12 in a clump at x = 10 ends at x = 2.
    MatrixMultiply(&atomicToClump, &atomicToWorld, &worldToClump);

    V3dTransformPoints(points, GeometryGetVertices(geometry), count, &atomicToClump);
    auto* bounds = static_cast<BBox*>(box);
    for (int i = 0; i < count; ++i)
    {
        BBoxAddPoint(bounds, &points[i]);
    }
    EngineFree(points);
    return atomic;
}

BBox GetClumpBounds(Clump* clump)
{
    BBox box;
    // The extremes are swapped so that the first point replaces both corners.
    box.sup = V3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    box.inf = V3d{FLT_MAX, FLT_MAX, FLT_MAX};
    if (clump != nullptr)
    {
        ClumpForAllAtomics(clump, AddAtomicToBounds, &box);
    }
    return box;
}

bool IsUsableBounds(const BBox& box)
{
    const float values[] = {box.sup.x, box.sup.y, box.sup.z, box.inf.x, box.inf.y, box.inf.z};
    for (const float value : values)
    {
        if (!std::isfinite(value))
        {
            return false;
        }
    }
    // FLT_MAX is finite, so the empty box passes the loop and is refused here. A flat box, with
    // equal corners on an axis, is accepted.
    return box.sup.x >= box.inf.x && box.sup.y >= box.inf.y && box.sup.z >= box.inf.z;
}
