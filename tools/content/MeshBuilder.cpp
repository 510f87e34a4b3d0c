/*
 * Gathers shapes as a flat triangle list and turns the list into an engine geometry. Boxes and
 * floors go through AddQuad, the other shapes call AddTriangle directly, and AddTriangle alone
 * appends to the vertex arrays, so positions, normals, texture coordinates and bones stay in step.
 * A material has to be added first, since its index is passed to the shapes, and SetBone affects
 * only the triangles that come after it. MakeGeometry copies the finished arrays and leaves the
 * builder unchanged.
 */
#include "MeshBuilder.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Material.h"
#include "platform/engine/Skin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

V3d Sub(const V3d& a, const V3d& b)
{
    return V3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

// The normalised cross product of b - a and c - a, pointing to the side from which a, b, c run
// counter-clockwise. For (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1).
V3d FaceNormal(const V3d& a, const V3d& b, const V3d& c)
{
    const V3d u = Sub(b, a);
    const V3d v = Sub(c, a);
    const V3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A triangle without area has no direction; it gets an upward normal instead of a division by
    // zero.
    if (length <= 0.0f)
    {
        return V3d{0.0f, 1.0f, 0.0f};
    }
    return V3d{n.x / length, n.y / length, n.z / length};
}
} // namespace

// Searches the list before adding. The index is the position in the list, and MakeGeometry adds
// the materials in the same order, so entries must not be moved or removed once a triangle refers
// to them.
int MeshBuilder::AddMaterial(const std::string& texture, const RGBA& color)
{
    for (std::size_t i = 0; i < materials.size(); ++i)
    {
        const MeshMaterial& m = materials[i];
        if (m.texture == texture && m.color.red == color.red && m.color.green == color.green &&
            m.color.blue == color.blue && m.color.alpha == color.alpha)
        {
            return static_cast<int>(i);
        }
    }
    MeshMaterial material;
    material.texture = texture;
    material.color = color;
    materials.push_back(material);
    return static_cast<int>(materials.size()) - 1;
}

// Corners are never shared: each triangle brings three vertices of its own with one face normal,
// which gives flat shading. There are thus exactly three vertices for each entry of
// triangleMaterials, a ratio that MakeGeometry depends on.
void MeshBuilder::AddTriangle(const V3d& a, const V3d& b, const V3d& c, const TexCoords& ta,
                              const TexCoords& tb, const TexCoords& tc, const int material)
{
    const V3d n = FaceNormal(a, b, c);
    const V3d corners[3] = {a, b, c};
    const TexCoords coords[3] = {ta, tb, tc};
    for (int i = 0; i < 3; ++i)
    {
        vertices.push_back(corners[i]);
        normals.push_back(n);
        uvs.push_back(coords[i]);
        bones.push_back(currentBone);
    }
    triangleMaterials.push_back(material);
}

// a, b, c, d run counter-clockwise seen from the front; a is the texture's bottom left.
void MeshBuilder::AddQuad(const V3d& a, const V3d& b, const V3d& c, const V3d& d, const float uSize,
                          const float vSize, const int material)
{
    // v runs down the image, so the bottom edge takes vSize and the top edge 0.
    const TexCoords ta{0.0f, vSize};
    const TexCoords tb{uSize, vSize};
    const TexCoords tc{uSize, 0.0f};
    const TexCoords td{0.0f, 0.0f};
    AddTriangle(a, b, c, ta, tb, tc, material);
    AddTriangle(a, c, d, ta, tc, td, material);
}

// low must be the smaller corner on every axis: swapping one axis reverses the winding and turns
// the normals inwards. With uvScale 1/128 a face 256 units wide gets u from 0 to 2.
void MeshBuilder::AddBox(const V3d& low, const V3d& high, const int material, const float uvScale)
{
    const float dx = high.x - low.x;
    const float dy = high.y - low.y;
    const float dz = high.z - low.z;
    const auto repeats = [uvScale](const float size) { return uvScale > 0.0f ? size * uvScale : 1.0f; };
    const float x0 = low.x;
    const float y0 = low.y;
    const float z0 = low.z;
    const float x1 = high.x;
    const float y1 = high.y;
    const float z1 = high.z;
    // +z, -z, +x, -x, +y, -y faces.
    AddQuad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, repeats(dx), repeats(dy), material);
    AddQuad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, repeats(dx), repeats(dy), material);
    AddQuad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, repeats(dz), repeats(dy), material);
    AddQuad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, repeats(dz), repeats(dy), material);
    AddQuad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, repeats(dx), repeats(dz), material);
    AddQuad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, repeats(dx), repeats(dz), material);
}

// Each side adds four triangles: two for the wall and one for each cap, so 16 sides make 64.
// Angles start at +z and turn towards +x, which makes the walls face outwards. Of the centre only
// x and z count; the heights come from low and high.
void MeshBuilder::AddCylinder(const V3d& centre, const float radius, const float low, const float high,
                              const int material, const int sides)
{
    // Fewer than three sides would enclose no volume.
    const int count = std::max(3, sides);
    for (int i = 0; i < count; ++i)
    {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(count);
        const V3d p0{centre.x + radius * std::sin(a0), low, centre.z + radius * std::cos(a0)};
        const V3d p1{centre.x + radius * std::sin(a1), low, centre.z + radius * std::cos(a1)};
        const float u0 = static_cast<float>(i) / static_cast<float>(count);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(count);
        const V3d q0{p0.x, high, p0.z};
        const V3d q1{p1.x, high, p1.z};
        AddTriangle(p0, p1, q1, {u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, material);
        AddTriangle(p0, q1, q0, {u0, 1.0f}, {u1, 0.0f}, {u0, 0.0f}, material);
        const V3d top{centre.x, high, centre.z};
        const V3d bottom{centre.x, low, centre.z};
        // The caps take the rim points in opposite orders, so that the top faces up and the bottom
        // faces down.
        AddTriangle(top, q0, q1, {0.5f, 0.5f}, {u0, 0.0f}, {u1, 0.0f}, material);
        AddTriangle(bottom, p1, p0, {0.5f, 0.5f}, {u1, 1.0f}, {u0, 1.0f}, material);
    }
}

// Ring 0 is the pole at +y and the last ring the pole at -y. The three radii are independent, so
// unequal values give an ellipsoid. With 8 rings and 12 sides it makes 168 triangles: 24 for each
// of the six middle bands and 12 for each band at a pole.
void MeshBuilder::AddSphere(const V3d& centre, const V3d& radii, const int material, const int rings,
                            const int sides)
{
    const int ringCount = std::max(2, rings);
    const int sideCount = std::max(3, sides);
    const auto point = [&](const int ring, const int side)
    {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(ringCount);
        const float phi = 2.0f * kPi * static_cast<float>(side) / static_cast<float>(sideCount);
        return V3d{centre.x + radii.x * std::sin(theta) * std::sin(phi), centre.y + radii.y * std::cos(theta),
                   centre.z + radii.z * std::sin(theta) * std::cos(phi)};
    };
    const auto coord = [&](const int ring, const int side)
    {
        return TexCoords{static_cast<float>(side) / static_cast<float>(sideCount),
                         static_cast<float>(ring) / static_cast<float>(ringCount)};
    };
    for (int r = 0; r < ringCount; ++r)
    {
        for (int s = 0; s < sideCount; ++s)
        {
            const V3d a = point(r, s);
            const V3d b = point(r + 1, s);
            const V3d c = point(r + 1, s + 1);
            const V3d d = point(r, s + 1);
            // In the first band a and d are both the top pole, so this triangle would have no
            // area.
            if (r > 0)
            {
                AddTriangle(a, b, d, coord(r, s), coord(r + 1, s), coord(r, s + 1), material);
            }
            // In the last band b and c meet at the bottom pole, so this half is left out there.
            if (r < ringCount - 1)
            {
                AddTriangle(b, c, d, coord(r + 1, s), coord(r + 1, s + 1), coord(r, s + 1), material);
            }
        }
    }
}

// x0 must be below x1 and z0 below z1 for the quad to face up. A patch 512 units long with uvScale
// 1/128 repeats its image four times.
void MeshBuilder::AddFloor(const float x0, const float z0, const float x1, const float z1, const float y,
                           const int material, const float uvScale)
{
    const float u = uvScale > 0.0f ? (x1 - x0) * uvScale : 1.0f;
    const float v = uvScale > 0.0f ? (z1 - z0) * uvScale : 1.0f;
    // Seen from above, with +x to the right and -z down the image.
    AddQuad({x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, u, v, material);
}

// The fan's hub is the origin, so the outline has to run counter-clockwise around it, seen from
// +z, with every edge visible from there. The modulo joins the last point to the first.
void MeshBuilder::AddFanXY(const std::vector<V2d>& outline, const int material)
{
    if (outline.size() < 3)
    {
        return;
    }
    const V3d centre{0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const V2d& p = outline[i];
        const V2d& q = outline[(i + 1) % outline.size()];
        AddTriangle(centre, V3d{p.x, p.y, 0.0f}, V3d{q.x, q.y, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                    {0.0f, 0.0f}, material);
    }
}

// Starts inside out, so the first vertex sets both corners. An empty mesh gets that inverted box
// back, hence the IsEmpty check a caller needs.
BBox MeshBuilder::Bounds() const
{
    BBox box;
    box.sup = V3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    box.inf = V3d{FLT_MAX, FLT_MAX, FLT_MAX};
    for (const V3d& v : vertices)
    {
        box.sup = V3d{std::max(box.sup.x, v.x), std::max(box.sup.y, v.y), std::max(box.sup.z, v.z)};
        box.inf = V3d{std::min(box.inf.x, v.x), std::min(box.inf.y, v.y), std::min(box.inf.z, v.z)};
    }
    return box;
}

// Uses the middle of the bounding box, not the average of the vertices: a mesh from y 0 to y 60
// moves down by 30. Call it after the last shape, as shapes added later are not shifted.
void MeshBuilder::CenterOnOrigin()
{
    if (vertices.empty())
    {
        return;
    }
    const BBox box = Bounds();
    const V3d middle{0.5f * (box.sup.x + box.inf.x), 0.5f * (box.sup.y + box.inf.y),
                     0.5f * (box.sup.z + box.inf.z)};
    for (V3d& v : vertices)
    {
        v = Sub(v, middle);
    }
}

// Returns null when the geometry cannot be created; otherwise the caller owns the result and must
// release it.
Geometry* MeshBuilder::MakeGeometry(const int boneCount) const
{
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(triangleMaterials.size());
    // The flags have to agree with the arrays filled in below: positions, normals and a single
    // texture set.
    const std::uint32_t flags = GEOMETRY_POSITIONS | GEOMETRY_TEXTURED | GEOMETRY_NORMALS | GEOMETRY_LIGHT |
                                GEOMETRY_MODULATE_MATERIAL_COLOR;
    Geometry* geometry = GeometryCreate(vertexCount, triangleCount, flags, 1);
    if (geometry == nullptr)
    {
        return nullptr;
    }
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    geometry->vertices = vertices;
    geometry->normals = normals;
    geometry->texCoordSets.assign(1, uvs);
    for (int t = 0; t < triangleCount; ++t)
    {
        Triangle& triangle = geometry->triangles[static_cast<std::size_t>(t)];
        // Vertices were stored in triangle order, so triangle 2 uses vertices 6, 7 and 8.
        triangle.vertex[0] = static_cast<std::uint32_t>(3 * t);
        triangle.vertex[1] = static_cast<std::uint32_t>(3 * t + 1);
        triangle.vertex[2] = static_cast<std::uint32_t>(3 * t + 2);
        triangle.material = static_cast<std::uint32_t>(triangleMaterials[static_cast<std::size_t>(t)]);
    }
    // Keeps the order of the list, so that the indices given out by AddMaterial stay right. Each
    // material is released here once the geometry has it.
    for (const MeshMaterial& m : materials)
    {
        Material* material = MaterialCreate();
        MaterialSetColor(material, &m.color);
        material->textureName = m.texture;
        GeometryAddMaterial(geometry, material);
        MaterialDestroy(material);
    }
    // Every vertex follows one bone with full weight; the other three slots stay at zero. Bone
    // numbers are stored in a byte, so they must lie within 0 to 255, and should be below
    // boneCount.
    if (boneCount > 0)
    {
        Skin* skin = SkinCreate(vertexCount, boneCount);
        if (skin != nullptr)
        {
            for (int v = 0; v < vertexCount; ++v)
            {
                const std::size_t i = static_cast<std::size_t>(v);
                skin->boneIndices[i] = {static_cast<std::uint8_t>(bones[i]), 0, 0, 0};
                skin->boneWeights[i] = {1.0f, 0.0f, 0.0f, 0.0f};
            }
            SkinGeometrySetSkin(geometry, skin);
        }
    }
    GeometryUnlock(geometry);
    return geometry;
}
