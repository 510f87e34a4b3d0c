#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <vector>

// Worlds: static geometry (with its materials) plus the clumps, lights and cameras added to them.
struct Geometry;
struct Clump;
struct Light;
struct Camera;
struct Stream;

struct World
{
    // Static geometry, one reference each.
    std::vector<Geometry*> geometries;
    std::vector<Clump*> clumps;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    BBox boundingBox;
    std::uint32_t renderCount = 0;
    void* renderData = nullptr;
};

using WorldClumpCallBack = Clump* (*)(Clump* clump, void* data);
using WorldLightCallBack = Light* (*)(Light* light, void* data);
using WorldCameraCallBack = Camera* (*)(Camera* camera, void* data);

// An empty world.
World* WorldCreate();
// Frees the static geometry references; every clump, light and camera still added is only removed.
bool WorldDestroy(World* world);
// Takes a reference on the geometry; widens the bounding box.
World* WorldAddGeometry(World* world, Geometry* geometry);
int WorldGetNumGeometries(const World* world);
Geometry* WorldGetGeometry(const World* world, int index);
// A clump is in at most one world; adding it here removes it from its old one.
World* WorldAddClump(World* world, Clump* clump);
World* WorldRemoveClump(World* world, Clump* clump);
int WorldGetNumClumps(const World* world);
// In order; null stops. The next clump is taken before the callback runs: the callback may remove and
// destroy the clump it was handed and still answer it.
World* WorldForAllClumps(World* world, WorldClumpCallBack callback, void* data);
World* WorldAddLight(World* world, Light* light);
World* WorldRemoveLight(World* world, Light* light);
int WorldGetNumLights(const World* world);
World* WorldForAllLights(World* world, WorldLightCallBack callback, void* data);
World* WorldAddCamera(World* world, Camera* camera);
World* WorldRemoveCamera(World* world, Camera* camera);
int WorldGetNumCameras(const World* world);
World* WorldForAllCameras(World* world, WorldCameraCallBack callback, void* data);
// Headless: counts the call and renders every clump added (ClumpRender); the drawing layer's hook
// draws the static geometry first.
World* WorldRender(World* world);
using WorldRenderHook = void (*)(World* world);
void WorldSetRenderHook(WorldRenderHook hook);

// Reads a world chunk body: the stream stands just after the 0x0b header that StreamFindChunk found.
World* WorldStreamRead(Stream* stream);
// Writes a world chunk (header included).
bool WorldStreamWrite(const World* world, Stream* stream);
// File helpers: the first world chunk of a file; one world a file.
World* WorldRead(const char* path);
bool WorldWrite(const World* world, const char* path);
