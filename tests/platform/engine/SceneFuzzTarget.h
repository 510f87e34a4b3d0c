#pragma once

// The scene reader fuzz targets (world, clump, clip). Their seeds are written by the engine's own
// writer, so no binary file lives in the repository.
#include "platform/engine/EngineScene.h"
#include "platform/engine/Texture.h"
#include "support/FuzzDriver.h"

namespace scene_fuzz
{

// A skinned two-frame model with a hierarchy, two texture coordinate sets and two materials.
inline Clump* MakeModel()
{
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    Frame* body = FrameCreate();
    FrameSetName(body, "body");
    FrameAddChild(root, body);
    ClumpSetFrame(clump, root);
    const int parents[2] = {-1, 0};
    AnimHierarchy* hierarchy = HierarchyCreate(2, parents, nullptr);
    hierarchy->nodes[1].frame = body;
    FrameSetHierarchy(body, hierarchy);
    Geometry* geometry = GeometryCreate(3, 1, GEOMETRY_TEXTURED | GEOMETRY_NORMALS, 2);
    geometry->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    geometry->triangles[0] = Triangle{{0, 1, 2}, 1};
    for (const char* name : {"skin", ""})
    {
        Material* material = MaterialCreate();
        material->textureName = name;
        material->maskName = name;
        GeometryAddMaterial(geometry, material);
        MaterialDestroy(material);
    }
    SkinGeometrySetSkin(geometry, SkinCreate(3, 2));
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    AtomicSetFrame(atomic, body);
    ClumpAddAtomic(clump, atomic);
    GeometryDestroy(geometry);
    return clump;
}

inline Animation* MakeClip()
{
    Animation* clip = AnimationCreate(2, 1.0f);
    clip->tracks[1] = {KeyFrame{0.0f, Quat{}, V3d{0, 1, 0}}, KeyFrame{1.0f, Quat{}, V3d{0, 2, 0}}};
    return clip;
}

template <typename Write>
FuzzBytes Written(Write write)
{
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_WRITE, nullptr);
    write(stream);
    FuzzBytes bytes = *StreamGetData(stream);
    StreamClose(stream, nullptr);
    return bytes;
}

// A stream over the fuzzer's bytes, at the body of the first chunk of that type (null when none).
inline Stream* OpenAtChunk(const std::uint8_t* data, const std::size_t size, const std::uint32_t chunk)
{
    StreamMemory memory{data, size};
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_READ, &memory);
    if (stream != nullptr && !StreamFindChunk(stream, chunk, nullptr, nullptr))
    {
        StreamClose(stream, nullptr);
        return nullptr;
    }
    return stream;
}

// Every texture a fuzzed model names is found, so the reader's texture references are exercised and
// their release checked by the leak sanitizer.
inline Texture* MakeTexture(const char* name, const char* maskName)
{
    return TextureCreateOwning(RasterCreate(1, 1, 32, RASTER_TYPE_TEXTURE), name, maskName);
}

// What was read must stand up to use: clone, bounds, and destroy in the game's order.
inline void UseClump(Clump* clump)
{
    if (clump == nullptr)
    {
        return;
    }
    Clump* clone = ClumpClone(clump);
    BBox box;
    ClumpGetBoundingBox(clone, &box);
    ClumpDestroy(clump);
    ClumpDestroy(clone);
}

// A clip that was read must play: wrap both ways over whatever duration it has.
inline void UseClip(Animation* clip)
{
    if (clip == nullptr)
    {
        return;
    }
    Interpolator* player = InterpolatorCreate(AnimationGetNumNodes(clip), KEYFRAME_STANDARD_SIZE);
    InterpolatorSetAnimation(player, clip);
    InterpolatorAddTime(player, 0.7f);
    InterpolatorSubTime(player, 2.3f);
    InterpolatorDestroy(player);
    AnimationDestroy(clip);
}

} // namespace scene_fuzz
