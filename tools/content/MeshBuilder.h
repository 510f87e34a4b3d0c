#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct Geometry;

// One surface colour and texture of a mesh under construction.
struct MeshMaterial
{
    std::string texture;
    RGBA color{255, 255, 255, 255};
};

// Collects triangles with normals, texture coordinates, materials and (for characters) one bone per
// vertex, then makes an engine geometry of them. Every shape is added in the mesh's own space.
class MeshBuilder
{
public:
    // Answers the material's index; the same texture and colour give the same index.
    int AddMaterial(const std::string& texture, const RGBA& color);
    // The bone the next vertices are bound to.
    void SetBone(int bone) { currentBone = bone; }

    // A box between two corners; uvScale is texture repeats per unit (0: one image per face).
    void AddBox(const V3d& low, const V3d& high, int material, float uvScale);
    // An upright cylinder around (centre.x, centre.z) from y low to y high.
    void AddCylinder(const V3d& centre, float radius, float low, float high, int material, int sides);
    void AddSphere(const V3d& centre, const V3d& radii, int material, int rings, int sides);
    // A quad facing up (+y) at height y, uvScale repeats per unit (0: one image).
    void AddFloor(float x0, float z0, float x1, float z1, float y, int material, float uvScale);
    // A flat polygon fan in the x-y plane facing +z (mirror surfaces).
    void AddFanXY(const std::vector<V2d>& outline, int material);
    void AddTriangle(const V3d& a, const V3d& b, const V3d& c, const TexCoords& ta, const TexCoords& tb,
                     const TexCoords& tc, int material);

    // Moves every vertex so that the mesh's box is centred on the origin.
    void CenterOnOrigin();
    BBox Bounds() const;
    bool IsEmpty() const { return vertices.empty(); }

    // A new geometry (one reference) with positions, normals, one texture set and the materials;
    // with a bone count above 0 it also carries a rigid skin (inverse binds are set by the caller).
    Geometry* MakeGeometry(int boneCount) const;

private:
    void AddQuad(const V3d& a, const V3d& b, const V3d& c, const V3d& d, float uSize, float vSize,
                 int material);

    std::vector<MeshMaterial> materials;
    std::vector<V3d> vertices;
    std::vector<V3d> normals;
    std::vector<TexCoords> uvs;
    std::vector<int> bones;
    std::vector<int> triangleMaterials;
    int currentBone = 0;
};
