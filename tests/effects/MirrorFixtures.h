#pragma once

#include "platform/engine/Engine.h"

#include "actors/ActorFixtures.h"
#include "support/TempDirectory.h"

#include <string>

// Reflection surfaces as the content has them, written as model files and loaded and placed as the
// level load does: a flat rectangle in its model's x-y plane, one atomic and one material.
namespace mirror_test
{

enum SurfaceShape
{
    SURFACE_RECTANGLE,
    SURFACE_WITHOUT_ATOMIC,
    SURFACE_WITHOUT_VERTICES,
    SURFACE_WITHOUT_MATERIAL
};

// A rectangle of half extents ex and ey facing +z, its material a plain white. Without a material
// it keeps only its corners, as a model file cannot hold triangles without a material.
inline Geometry* MakeRectangle(const float ex, const float ey, const bool withMaterial)
{
    Geometry* geometry = GeometryCreate(4, withMaterial ? 2 : 0, GEOMETRY_POSITIONS | GEOMETRY_NORMALS, 0);
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(geometry);
    V3d* normals = GeometryGetNormals(geometry);
    const V3d corners[4] = {{ex, ey, 0.0f}, {-ex, ey, 0.0f}, {-ex, -ey, 0.0f}, {ex, -ey, 0.0f}};
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = corners[i];
        normals[i] = V3d{0.0f, 0.0f, 1.0f};
    }
    if (withMaterial)
    {
        Triangle* triangles = GeometryGetTriangles(geometry);
        triangles[0] = Triangle{{0, 1, 2}, 0};
        triangles[1] = Triangle{{2, 3, 0}, 0};
        Material* material = MaterialCreate();
        GeometryAddMaterial(geometry, material);
        MaterialDestroy(material);
    }
    GeometryUnlock(geometry);
    return geometry;
}

inline Clump* MakeSurface(const float ex, const float ey, const SurfaceShape shape)
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    if (shape == SURFACE_WITHOUT_ATOMIC)
    {
        return clump;
    }
    Geometry* geometry = shape == SURFACE_WITHOUT_VERTICES
                             ? GeometryCreate(0, 0, GEOMETRY_POSITIONS, 0)
                             : MakeRectangle(ex, ey, shape != SURFACE_WITHOUT_MATERIAL);
    fixtures::AddAtomic(clump, ClumpGetFrame(clump), geometry);
    return clump;
}

// Writes models/<name>.dff into the folder; answers its path.
inline std::string WriteSurface(const TempDirectory& folder, const std::string& name, const float ex,
                                const float ey, const SurfaceShape shape = SURFACE_RECTANGLE)
{
    const std::string path = folder.Write("models/" + name + ".dff", "");
    Clump* clump = MakeSurface(ex, ey, shape);
    ClumpWrite(clump, path.c_str());
    ClumpDestroy(clump);
    return path;
}

// Reads the model and places it as the level load does: turned -90 degrees about turnAxis (replacing
// its own matrix), then moved to position. Null for a missing or unreadable file.
inline Clump* LoadSurface(const std::string& path, const V3d& turnAxis, const V3d& position)
{
    Clump* clump = ClumpRead(path.c_str());
    if (clump == nullptr)
    {
        return nullptr;
    }
    FrameRotate(ClumpGetFrame(clump), &turnAxis, -90.0f, COMBINE_REPLACE);
    FrameTranslate(ClumpGetFrame(clump), &position, COMBINE_POSTCONCAT);
    return clump;
}

// The level's wall mirrors turn about y and face -x; the puddle turns about x and faces up.
constexpr V3d WALL_TURN{0.0f, 1.0f, 0.0f};
constexpr V3d FLOOR_TURN{1.0f, 0.0f, 0.0f};

} // namespace mirror_test
