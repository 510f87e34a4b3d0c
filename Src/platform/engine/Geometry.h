#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <vector>

// Geometry: one morph target of vertices (and normals, prelight colours), texture-coordinate sets,
// triangles with material indices, the materials, an optional skin. Reference counted: clones share.
struct Material;
struct Skin;

enum GeometryFlag
{
    GEOMETRY_TRISTRIP = 0x01,
    GEOMETRY_POSITIONS = 0x02,
    GEOMETRY_TEXTURED = 0x04,
    GEOMETRY_PRELIT = 0x08,
    GEOMETRY_NORMALS = 0x10,
    GEOMETRY_LIGHT = 0x20,
    GEOMETRY_MODULATE_MATERIAL_COLOR = 0x40,
    GEOMETRY_TEXTURED2 = 0x80
};

enum GeometryLockMode
{
    GEOMETRY_LOCK_POLYGONS = 0x01,
    GEOMETRY_LOCK_VERTICES = 0x02,
    GEOMETRY_LOCK_NORMALS = 0x04,
    GEOMETRY_LOCK_PRELIGHT = 0x08,
    // The first texture-coordinate set (created when missing).
    GEOMETRY_LOCK_TEXCOORDS = 0x10,
    GEOMETRY_LOCK_TEXCOORDS2 = 0x20,
    GEOMETRY_LOCK_ALL = 0xff
};

constexpr int GEOMETRY_MAX_TEXCOORD_SETS = 8;

struct Triangle
{
    std::uint32_t vertex[3] = {0, 0, 0};
    // Index into the geometry's materials.
    std::uint32_t material = 0;
};

struct Geometry
{
    int refCount = 1;
    std::uint32_t flags = 0;
    // The first (only) morph target.
    std::vector<V3d> vertices;
    std::vector<V3d> normals;                         // empty or one per vertex
    std::vector<RGBA> prelit;                         // empty or one per vertex
    std::vector<std::vector<TexCoords>> texCoordSets; // each one per vertex; v = 0 is the image's top
    std::vector<Triangle> triangles;
    std::vector<Material*> materials; // one reference each
    Skin* skin = nullptr;             // owned
    Sphere boundingSphere;
    // Bumped by GeometryUnlock, so the drawing layer knows to upload again.
    std::uint32_t version = 0;
    int lockMode = 0;
};

// vertexCount, triangleCount >= 0; texCoordSets 0..GEOMETRY_MAX_TEXCOORD_SETS zeroed sets; normals
// are made when flags has GEOMETRY_NORMALS, prelight colours when GEOMETRY_PRELIT. Null on bad input.
Geometry* GeometryCreate(int vertexCount, int triangleCount, std::uint32_t flags, int texCoordSets);
// Gives back one reference; the last frees materials (their references), skin and data.
bool GeometryDestroy(Geometry* geometry);
Geometry* GeometryAddRef(Geometry* geometry);
// The drawing layer installs a hook to free its buffers when the last reference goes.
using GeometryReleaseHook = void (*)(Geometry* geometry);
void GeometrySetReleaseHook(GeometryReleaseHook hook);
int GeometryGetRefCount(const Geometry* geometry);
// Opens the parts named by lockMode for writing; a texture-coordinate lock makes the set if missing.
Geometry* GeometryLock(Geometry* geometry, int lockMode);
// Recomputes the bounding sphere and bumps the version.
Geometry* GeometryUnlock(Geometry* geometry);
int GeometryGetNumVertices(const Geometry* geometry);
V3d* GeometryGetVertices(Geometry* geometry); // first morph target
V3d* GeometryGetNormals(Geometry* geometry);  // null when none
int GeometryGetNumTexCoordSets(const Geometry* geometry);
// index 0 is the first set; null when the set does not exist.
TexCoords* GeometryGetTexCoords(Geometry* geometry, int index);
int GeometryGetNumTriangles(const Geometry* geometry);
Triangle* GeometryGetTriangles(Geometry* geometry);
int GeometryGetNumMaterials(const Geometry* geometry);
Material* GeometryGetMaterial(const Geometry* geometry, int index);
// Takes a reference; answers the new material's index, or -1.
int GeometryAddMaterial(Geometry* geometry, Material* material);
std::uint32_t GeometryGetFlags(const Geometry* geometry);
Geometry* GeometrySetFlags(Geometry* geometry, std::uint32_t flags);
const Sphere* GeometryGetBoundingSphere(const Geometry* geometry);
