#pragma once

#include "actors/Actor.h"
#include "platform/engine/Engine.h"

#include <filesystem>
#include <string>
#include <vector>

// Small models and actors built with the engine layer, for the tests of actors and chains.
namespace fixtures
{

// The eight corners of the box from low to high.
inline Geometry* MakeBoxGeometry(const V3d& low, const V3d& high)
{
    Geometry* geometry = GeometryCreate(8, 0, GEOMETRY_POSITIONS, 0);
    V3d* vertices = GeometryGetVertices(geometry);
    for (int i = 0; i < 8; ++i)
    {
        vertices[i] =
            V3d{(i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z};
    }
    return geometry;
}

// A box model standing on its origin: x and z from -halfWidth to halfWidth, y from 0 to height.
inline Geometry* MakeBoxGeometry(const float halfWidth, const float height)
{
    return MakeBoxGeometry(V3d{-halfWidth, 0.0f, -halfWidth}, V3d{halfWidth, height, halfWidth});
}

inline Atomic* AddAtomic(Clump* clump, Frame* frame, Geometry* geometry)
{
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    GeometryDestroy(geometry); // the atomic keeps its own reference
    AtomicSetFrame(atomic, frame);
    ClumpAddAtomic(clump, atomic);
    return atomic;
}

inline Clump* MakeBoxClump(const float halfWidth, const float height)
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    AddAtomic(clump, ClumpGetFrame(clump), MakeBoxGeometry(halfWidth, height));
    return clump;
}

// A model of one box from low to high in its own frame's space; low = high gives a point.
inline Clump* MakeBoxClump(const V3d& low, const V3d& high)
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    AddAtomic(clump, ClumpGetFrame(clump), MakeBoxGeometry(low, high));
    return clump;
}

// A skinned box whose hierarchy of nodeCount nodes hangs on a child of the root frame, as the
// character models carry it.
inline Clump* MakeAnimatedClump(const int nodeCount)
{
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    Frame* body = FrameCreate();
    FrameAddChild(root, body);
    ClumpSetFrame(clump, root);
    std::vector<int> parents(static_cast<std::size_t>(nodeCount), 0);
    parents[0] = -1;
    FrameSetHierarchy(body, HierarchyCreate(nodeCount, parents.data(), nullptr));
    Geometry* geometry = MakeBoxGeometry(10.0f, 180.0f);
    SkinGeometrySetSkin(geometry, SkinCreate(8, nodeCount));
    AddAtomic(clump, root, geometry);
    return clump;
}

// The five clips of a kind under folder (relative to the current directory), each lasting a second
// except the fall clip.
inline void WriteClips(const std::string& folder, const int nodeCount, const int kind,
                       const float fallDuration, const bool withFall = true)
{
    std::filesystem::create_directories(folder);
    const char* names[] = {"walk.anm", "chainRun.anm", "chainwalk.anm", "fall.anm",
                           kind == ACTOR_KIND_PLAYER ? "run.anm" : "dazed.anm"};
    for (const char* name : names)
    {
        const bool isFall = std::string(name) == "fall.anm";
        if (isFall && !withFall)
        {
            continue;
        }
        Animation* clip = AnimationCreate(nodeCount, isFall ? fallDuration : 1.0f);
        AnimationWrite(clip, (folder + name).c_str());
        AnimationDestroy(clip);
    }
}

// An actor placed without the properties file: at position, facing +z, with the given body.
inline void PlaceActor(Actor& actor, Clump* clump, const int kind, const V3d& position,
                       const float armLength = 20.0f, const float radius = 10.0f)
{
    actor.clump = clump;
    actor.frame = ClumpGetFrame(clump);
    actor.matrix = FrameGetMatrix(actor.frame);
    actor.kind = kind;
    actor.armLength = armLength;
    actor.radius = radius;
    actor.spawnHeight = position.y;
    actor.PlaceAt(position);
}

} // namespace fixtures
