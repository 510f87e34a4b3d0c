/*
 * Holds the data side of drawable models: it builds a geometry's vertex arrays, counts its
 * references, opens and closes it for editing, and ties it to a skin and, through an atomic, to an
 * animation hierarchy. An edit runs GeometryLock, writes through the pointers of the getters, then
 * GeometryUnlock, which refreshes the sphere and version that drawing relies on. A geometry holds
 * a reference to its materials and owns its skin, so the last GeometryDestroy gives back both. For
 * skinning, inverse bind and hierarchy matrices are combined per bone, then blended per vertex.
 */
#include "platform/engine/Geometry.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Atomic.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Material.h"
#include "platform/engine/Skin.h"

#include <algorithm>

// Arguments are checked before anything is allocated, so a refusal leaves nothing to free. The
// caller holds the first reference, as refCount starts at 1.
Geometry* GeometryCreate(const int vertexCount, const int triangleCount, const std::uint32_t flags,
                         const int texCoordSets)
{
    if (vertexCount < 0 || triangleCount < 0 || texCoordSets < 0 || texCoordSets > GEOMETRY_MAX_TEXCOORD_SETS)
    {
        return nullptr;
    }
    Geometry* geometry = new Geometry();
    geometry->flags = flags;
    geometry->vertices.resize(static_cast<std::size_t>(vertexCount));
    if ((flags & GEOMETRY_NORMALS) != 0)
    {
        geometry->normals.resize(static_cast<std::size_t>(vertexCount));
    }
    if ((flags & GEOMETRY_PRELIT) != 0)
    {
        geometry->prelit.resize(static_cast<std::size_t>(vertexCount), RGBA{255, 255, 255, 255});
    }
    geometry->texCoordSets.resize(static_cast<std::size_t>(texCoordSets));
    for (auto& set : geometry->texCoordSets)
    {
        set.resize(static_cast<std::size_t>(vertexCount));
    }
    geometry->triangles.resize(static_cast<std::size_t>(triangleCount));
    return geometry;
}

namespace
{
GeometryReleaseHook releaseHook = nullptr;
}

// There is one slot for the hook: a new one replaces the old, and null switches the call off.
void GeometrySetReleaseHook(const GeometryReleaseHook hook)
{
    releaseHook = hook;
}

// Answers true both when the count merely drops and when the data is freed; false means null was
// passed. With refCount 2, the first call leaves 1 and returns, and the second reaches 0 and
// frees.
bool GeometryDestroy(Geometry* geometry)
{
    if (geometry == nullptr)
    {
        return false;
    }
    if (--geometry->refCount > 0)
    {
        return true;
    }
    // A material added twice has two entries and two references, so walking the list gives back
    // exactly what GeometryAddMaterial took.
    for (Material* material : geometry->materials)
    {
        MaterialDestroy(material);
    }
    SkinDestroy(geometry->skin);
    // Runs before the delete, so the address can still serve as a key. The materials and skin were
    // given back above, so a hook must not follow those pointers.
    if (releaseHook != nullptr)
    {
        releaseHook(geometry);
    }
    delete geometry;
    return true;
}

Geometry* GeometryAddRef(Geometry* geometry)
{
    if (geometry != nullptr)
    {
        ++geometry->refCount;
    }
    return geometry;
}

int GeometryGetRefCount(const Geometry* geometry)
{
    return geometry != nullptr ? geometry->refCount : 0;
}

// Missing arrays are made at the current vertex count, and the mode bits join those already set.
// GEOMETRY_LOCK_ALL on a geometry without texture coordinates ends with two sets: the first test
// makes one, the loop adds the second.
Geometry* GeometryLock(Geometry* geometry, const int lockMode)
{
    if (geometry == nullptr)
    {
        return nullptr;
    }
    const std::size_t n = geometry->vertices.size();
    if ((lockMode & GEOMETRY_LOCK_TEXCOORDS) != 0 && geometry->texCoordSets.empty())
    {
        geometry->texCoordSets.emplace_back(n);
    }
    if ((lockMode & GEOMETRY_LOCK_TEXCOORDS2) != 0)
    {
        while (geometry->texCoordSets.size() < 2)
        {
            geometry->texCoordSets.emplace_back(n);
        }
    }
    // Resizing may move the array, so fetch the pointer with GeometryGetNormals after the lock,
    // not before it. The flag is set along with the data to keep the two in step.
    if ((lockMode & GEOMETRY_LOCK_NORMALS) != 0 && geometry->normals.size() != n)
    {
        geometry->normals.resize(n);
        geometry->flags |= GEOMETRY_NORMALS;
    }
    if ((lockMode & GEOMETRY_LOCK_PRELIGHT) != 0 && geometry->prelit.size() != n)
    {
        geometry->prelit.resize(n, RGBA{255, 255, 255, 255});
        geometry->flags |= GEOMETRY_PRELIT;
    }
    geometry->lockMode |= lockMode;
    return geometry;
}

// Has to follow an edit of the arrays: MeshOf compares the version to decide on a new upload and
// MeshOutsideView culls by this sphere. One call clears the lock bits of however many locks came
// before.
Geometry* GeometryUnlock(Geometry* geometry)
{
    if (geometry == nullptr)
    {
        return nullptr;
    }
    SphereCalculate(&geometry->boundingSphere, geometry->vertices.data(),
                    static_cast<int>(geometry->vertices.size()));
    geometry->lockMode = 0;
    ++geometry->version;
    return geometry;
}

int GeometryGetNumVertices(const Geometry* geometry)
{
    return geometry != nullptr ? static_cast<int>(geometry->vertices.size()) : 0;
}

// An empty array also gives null. The pointer holds until the vertices are resized or the geometry
// is freed.
V3d* GeometryGetVertices(Geometry* geometry)
{
    return geometry != nullptr && !geometry->vertices.empty() ? geometry->vertices.data() : nullptr;
}

V3d* GeometryGetNormals(Geometry* geometry)
{
    return geometry != nullptr && !geometry->normals.empty() ? geometry->normals.data() : nullptr;
}

int GeometryGetNumTexCoordSets(const Geometry* geometry)
{
    return geometry != nullptr ? static_cast<int>(geometry->texCoordSets.size()) : 0;
}

TexCoords* GeometryGetTexCoords(Geometry* geometry, const int index)
{
    if (geometry == nullptr || index < 0 || index >= static_cast<int>(geometry->texCoordSets.size()) ||
        geometry->texCoordSets[static_cast<std::size_t>(index)].empty())
    {
        return nullptr;
    }
    return geometry->texCoordSets[static_cast<std::size_t>(index)].data();
}

int GeometryGetNumTriangles(const Geometry* geometry)
{
    return geometry != nullptr ? static_cast<int>(geometry->triangles.size()) : 0;
}

Triangle* GeometryGetTriangles(Geometry* geometry)
{
    return geometry != nullptr && !geometry->triangles.empty() ? geometry->triangles.data() : nullptr;
}

int GeometryGetNumMaterials(const Geometry* geometry)
{
    return geometry != nullptr ? static_cast<int>(geometry->materials.size()) : 0;
}

Material* GeometryGetMaterial(const Geometry* geometry, const int index)
{
    if (geometry == nullptr || index < 0 || index >= static_cast<int>(geometry->materials.size()))
    {
        return nullptr;
    }
    return geometry->materials[static_cast<std::size_t>(index)];
}

// Adding the same material again makes a second entry with its own reference. The index is the old
// list size: the third material added gets 2.
int GeometryAddMaterial(Geometry* geometry, Material* material)
{
    if (geometry == nullptr || material == nullptr)
    {
        return -1;
    }
    geometry->materials.push_back(MaterialAddRef(material));
    return static_cast<int>(geometry->materials.size()) - 1;
}

std::uint32_t GeometryGetFlags(const Geometry* geometry)
{
    return geometry != nullptr ? geometry->flags : 0;
}

// Replaces the whole flag word and leaves the arrays alone; setting GEOMETRY_NORMALS here makes no
// normals.
Geometry* GeometrySetFlags(Geometry* geometry, const std::uint32_t flags)
{
    if (geometry == nullptr)
    {
        return nullptr;
    }
    geometry->flags = flags;
    return geometry;
}

const Sphere* GeometryGetBoundingSphere(const Geometry* geometry)
{
    return geometry != nullptr ? &geometry->boundingSphere : nullptr;
}

// Skins.

Skin* SkinCreate(const int vertexCount, const int boneCount)
{
    if (vertexCount < 0 || boneCount < 1 || boneCount > HIERARCHY_MAX_NODES)
    {
        return nullptr;
    }
    Skin* skin = new Skin();
    skin->boneCount = boneCount;
    // Until real weights are filled in, each vertex hangs fully on bone 0, which is why at least
    // one bone is required.
    skin->boneIndices.assign(static_cast<std::size_t>(vertexCount), {0, 0, 0, 0});
    skin->boneWeights.assign(static_cast<std::size_t>(vertexCount), {1.0f, 0.0f, 0.0f, 0.0f});
    skin->inverseBindMatrices.assign(static_cast<std::size_t>(boneCount), Matrix());
    return skin;
}

bool SkinDestroy(Skin* skin)
{
    delete skin;
    return skin != nullptr;
}

// The geometry takes ownership and frees the skin it held, so one skin must not be given to two
// geometries. Null just drops the current skin.
Geometry* SkinGeometrySetSkin(Geometry* geometry, Skin* skin)
{
    if (geometry == nullptr)
    {
        return nullptr;
    }
    // Setting the same skin again must do nothing, or it would be freed and then stored.
    if (geometry->skin != skin)
    {
        SkinDestroy(geometry->skin);
        geometry->skin = skin;
    }
    return geometry;
}

Skin* SkinGeometryGetSkin(const Geometry* geometry)
{
    return geometry != nullptr ? geometry->skin : nullptr;
}

int SkinGetNumBones(const Skin* skin)
{
    return skin != nullptr ? skin->boneCount : 0;
}

// Keeps both ends of the link in step: the atomic's hierarchy pointer and the hierarchy's list of
// skinned atomics. Null detaches the atomic.
Atomic* SkinAtomicSetHierarchy(Atomic* atomic, AnimHierarchy* hierarchy)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    // Without this early return, a repeated call would needlessly take the atomic out of the list
    // and add it again at the end.
    if (atomic->skinHierarchy == hierarchy)
    {
        return atomic;
    }
    if (atomic->skinHierarchy != nullptr)
    {
        auto& list = atomic->skinHierarchy->skinnedAtomics;
        list.erase(std::remove(list.begin(), list.end(), atomic), list.end());
    }
    atomic->skinHierarchy = hierarchy;
    if (hierarchy != nullptr)
    {
        hierarchy->skinnedAtomics.push_back(atomic);
    }
    return atomic;
}

AnimHierarchy* SkinAtomicGetHierarchy(const Atomic* atomic)
{
    return atomic != nullptr ? atomic->skinHierarchy : nullptr;
}

// Bone b is paired with hierarchy matrix b, so both must use the same order. The caller provides
// room in out for boneCount matrices.
bool SkinComputeMatrices(const Skin* skin, const AnimHierarchy* hierarchy, Matrix* out)
{
    if (skin == nullptr || hierarchy == nullptr || out == nullptr)
    {
        return false;
    }
    const int nodes = static_cast<int>(hierarchy->matrices.size());
    for (int b = 0; b < skin->boneCount; ++b)
    {
        const Matrix& inverseBind = skin->inverseBindMatrices[static_cast<std::size_t>(b)];
        if (b < nodes)
        {
            MatrixMultiply(&out[b], &inverseBind, &hierarchy->matrices[static_cast<std::size_t>(b)]);
        }
        else
        {
            out[b] = inverseBind;
        }
    }
    return true;
}

bool SkinAtomicComputeMatrices(const Atomic* atomic, Matrix* out)
{
    if (atomic == nullptr || atomic->geometry == nullptr)
    {
        return false;
    }
    return SkinComputeMatrices(atomic->geometry->skin, atomic->skinHierarchy, out);
}

// Skins on the CPU and writes one point for each geometry vertex to out. The atomic's frame is not
// applied, so the points stay in the space of the hierarchy's matrices.
bool SkinAtomicTransformVertices(const Atomic* atomic, V3d* out)
{
    if (atomic == nullptr || atomic->geometry == nullptr || atomic->geometry->skin == nullptr ||
        atomic->skinHierarchy == nullptr || out == nullptr)
    {
        return false;
    }
    const Geometry* geometry = atomic->geometry;
    const Skin* skin = geometry->skin;
    std::vector<Matrix> matrices(static_cast<std::size_t>(skin->boneCount));
    SkinComputeMatrices(skin, atomic->skinHierarchy, matrices.data());
    // Vertices past the end of the skin's data are copied unmoved.
    const std::size_t n = std::min(geometry->vertices.size(), skin->boneIndices.size());
    for (std::size_t i = 0; i < geometry->vertices.size(); ++i)
    {
        if (i >= n)
        {
            out[i] = geometry->vertices[i];
            continue;
        }
        V3d sum{0.0f, 0.0f, 0.0f};
        for (int k = 0; k < SKIN_MAX_WEIGHTS; ++k)
        {
            const float w = skin->boneWeights[i][static_cast<std::size_t>(k)];
            const int b = skin->boneIndices[i][static_cast<std::size_t>(k)];
            // A bone index past the matrices is dropped along with its weight; the rest is not
            // scaled up to make good for it.
            if (w == 0.0f || b >= skin->boneCount)
            {
                continue;
            }
            V3d p;
            V3dTransformPoint(&p, &geometry->vertices[i], &matrices[static_cast<std::size_t>(b)]);
            // Blends the moved copies by weight: x values 4 and 8 with weights 0.25 and 0.75 give
            // 1 + 6 = 7.
            V3dIncrementScaled(&sum, &p, w);
        }
        out[i] = sum;
    }
    return true;
}
