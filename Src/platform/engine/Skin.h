#pragma once

#include "platform/engine/EngineTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// Skins: per-vertex bone indices and weights (up to 4) and one inverse bind matrix per bone, kept with
// a geometry. A skinned vertex is sum_k weight_k * (v * inverseBind[b_k] * nodeMatrix[b_k]), with the
// node matrices of the hierarchy bound to the atomic (bone index = hierarchy node index).
struct Atomic;
struct AnimHierarchy;
struct Geometry;

constexpr int SKIN_MAX_WEIGHTS = 4;

struct Skin
{
    int boneCount = 0;
    std::vector<std::array<std::uint8_t, SKIN_MAX_WEIGHTS>> boneIndices;
    std::vector<std::array<float, SKIN_MAX_WEIGHTS>> boneWeights;
    std::vector<Matrix> inverseBindMatrices;
};

// boneCount 1..HIERARCHY_MAX_NODES; all weights on bone 0, inverse binds the identity. Null on bad input.
Skin* SkinCreate(int vertexCount, int boneCount);
bool SkinDestroy(Skin* skin);
// The geometry takes ownership (the previous skin is destroyed).
Geometry* SkinGeometrySetSkin(Geometry* geometry, Skin* skin);
Skin* SkinGeometryGetSkin(const Geometry* geometry);
int SkinGetNumBones(const Skin* skin);

// Binds the atomic's skin to a hierarchy (null unbinds).
Atomic* SkinAtomicSetHierarchy(Atomic* atomic, AnimHierarchy* hierarchy);
AnimHierarchy* SkinAtomicGetHierarchy(const Atomic* atomic);
// out[b] := inverseBind[b] followed by the hierarchy's node matrix b, for every bone (bones beyond the
// hierarchy's nodes get the inverse bind alone). out holds SkinGetNumBones entries. False without both.
bool SkinComputeMatrices(const Skin* skin, const AnimHierarchy* hierarchy, Matrix* out);
bool SkinAtomicComputeMatrices(const Atomic* atomic, Matrix* out);
// Skins the first morph target's vertices on the CPU (count = the geometry's vertex count).
bool SkinAtomicTransformVertices(const Atomic* atomic, V3d* out);
