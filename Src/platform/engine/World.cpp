/*
 * Holds the lists that make up a world and keeps them in step with the objects in them. Geometry
 * is shared by reference count, while clumps, lights and cameras are only linked: the world lists
 * them and each points back through its own world field. Adding moves an object out of its former
 * world first, and removal works only through the world the object points to. Rendering calls one
 * hook shared by all worlds, then draws the clumps in list order.
 */
#include "platform/engine/World.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Clump.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Light.h"

#include <algorithm>
#include <cfloat>

namespace
{
WorldRenderHook renderHook = nullptr;

template <typename T>
void EraseFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

World* WorldCreate()
{
    World* world = new World();
    // The box starts inside out, with its upper corner at the lowest floats and its lower corner
    // at the highest, so the first vertex added can set both corners. A world without vertices
    // keeps it that way.
    world->boundingBox.sup = V3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    world->boundingBox.inf = V3d{FLT_MAX, FLT_MAX, FLT_MAX};
    return world;
}

bool WorldDestroy(World* world)
{
    if (world == nullptr)
    {
        return false;
    }
    // These objects outlive the world, so their back pointers are cleared before it is deleted;
    // otherwise a later add would try to remove them from freed memory.
    for (Clump* clump : world->clumps)
    {
        clump->world = nullptr;
    }
    for (Light* light : world->lights)
    {
        light->world = nullptr;
    }
    for (Camera* camera : world->cameras)
    {
        camera->world = nullptr;
    }
    for (Geometry* geometry : world->geometries)
    {
        // Gives back the reference WorldAddGeometry took; geometry held elsewhere lives on.
        GeometryDestroy(geometry);
    }
    delete world;
    return true;
}

World* WorldAddGeometry(World* world, Geometry* geometry)
{
    if (world == nullptr || geometry == nullptr)
    {
        return nullptr;
    }
    // There is no check for duplicates: geometry added twice is listed twice and holds two
    // references, which WorldDestroy gives back one by one.
    world->geometries.push_back(GeometryAddRef(geometry));
    // Uses the vertices as they are now; moving them later does not update the box.
    for (const V3d& v : geometry->vertices)
    {
        BBoxAddPoint(&world->boundingBox, &v);
    }
    return world;
}

int WorldGetNumGeometries(const World* world)
{
    return world != nullptr ? static_cast<int>(world->geometries.size()) : 0;
}

Geometry* WorldGetGeometry(const World* world, const int index)
{
    if (world == nullptr || index < 0 || index >= static_cast<int>(world->geometries.size()))
    {
        return nullptr;
    }
    // Borrowed: no reference is added for the caller.
    return world->geometries[static_cast<std::size_t>(index)];
}

World* WorldAddClump(World* world, Clump* clump)
{
    if (world == nullptr || clump == nullptr)
    {
        return nullptr;
    }
    if (clump->world == world)
    {
        return world;
    }
    if (clump->world != nullptr)
    {
        // Must come before the field is set to the new world, since removal refuses a clump whose
        // field names another world and the old list would keep it.
        WorldRemoveClump(clump->world, clump);
    }
    world->clumps.push_back(clump);
    clump->world = world;
    return world;
}

World* WorldRemoveClump(World* world, Clump* clump)
{
    // Asking the wrong world changes nothing and answers null.
    if (world == nullptr || clump == nullptr || clump->world != world)
    {
        return nullptr;
    }
    EraseFrom(world->clumps, clump);
    clump->world = nullptr;
    return world;
}

int WorldGetNumClumps(const World* world)
{
    return world != nullptr ? static_cast<int>(world->clumps.size()) : 0;
}

World* WorldForAllClumps(World* world, const WorldClumpCallBack callback, void* data)
{
    if (world == nullptr || callback == nullptr)
    {
        // The answer is the world passed in, whether the walk ran, stopped early or had no
        // callback, so it does not tell if every clump was visited.
        return world;
    }
    // A snapshot: each next clump is taken before the callback, which may destroy the one it got. A
    // clump the callback took out of the world on the way is skipped (its pointer only compared).
    const std::vector<Clump*> clumps = world->clumps;
    for (Clump* clump : clumps)
    {
        if (std::find(world->clumps.begin(), world->clumps.end(), clump) == world->clumps.end())
        {
            continue;
        }
        if (callback(clump, data) == nullptr)
        {
            break;
        }
    }
    return world;
}

World* WorldAddLight(World* world, Light* light)
{
    if (world == nullptr || light == nullptr)
    {
        return nullptr;
    }
    if (light->world != nullptr && light->world != world)
    {
        WorldRemoveLight(light->world, light);
    }
    // True for a light that was in no world or has just left its old one; a light already here is
    // not listed twice.
    if (light->world != world)
    {
        world->lights.push_back(light);
        light->world = world;
    }
    return world;
}

World* WorldRemoveLight(World* world, Light* light)
{
    if (world == nullptr || light == nullptr || light->world != world)
    {
        return nullptr;
    }
    EraseFrom(world->lights, light);
    light->world = nullptr;
    return world;
}

int WorldGetNumLights(const World* world)
{
    return world != nullptr ? static_cast<int>(world->lights.size()) : 0;
}

World* WorldForAllLights(World* world, const WorldLightCallBack callback, void* data)
{
    if (world == nullptr || callback == nullptr)
    {
        return world;
    }
    // A copy, so the callback may add or remove lights without breaking the loop; a light added
    // meanwhile waits for the next walk.
    const std::vector<Light*> lights = world->lights;
    for (Light* light : lights)
    {
        if (callback(light, data) == nullptr)
        {
            break;
        }
    }
    return world;
}

World* WorldAddCamera(World* world, Camera* camera)
{
    if (world == nullptr || camera == nullptr)
    {
        return nullptr;
    }
    // Same order as for lights: leave the old world while the field still names it, then join this
    // one.
    if (camera->world != nullptr && camera->world != world)
    {
        WorldRemoveCamera(camera->world, camera);
    }
    if (camera->world != world)
    {
        world->cameras.push_back(camera);
        camera->world = world;
    }
    return world;
}

World* WorldRemoveCamera(World* world, Camera* camera)
{
    if (world == nullptr || camera == nullptr || camera->world != world)
    {
        return nullptr;
    }
    EraseFrom(world->cameras, camera);
    camera->world = nullptr;
    return world;
}

int WorldGetNumCameras(const World* world)
{
    return world != nullptr ? static_cast<int>(world->cameras.size()) : 0;
}

World* WorldForAllCameras(World* world, const WorldCameraCallBack callback, void* data)
{
    if (world == nullptr || callback == nullptr)
    {
        return world;
    }
    const std::vector<Camera*> cameras = world->cameras;
    for (Camera* camera : cameras)
    {
        if (callback(camera, data) == nullptr)
        {
            break;
        }
    }
    return world;
}

World* WorldRender(World* world)
{
    if (world == nullptr)
    {
        return nullptr;
    }
    // Raised before the hook runs, so the hook already sees the number of this render.
    ++world->renderCount;
    if (renderHook != nullptr)
    {
        renderHook(world);
    }
    // This loop runs over the live list, not a copy, so nothing called from ClumpRender may add or
    // remove clumps of this world. The hook may, as it has finished by then.
    for (Clump* clump : world->clumps)
    {
        ClumpRender(clump);
    }
    return world;
}

void WorldSetRenderHook(const WorldRenderHook hook)
{
    // Replaces the former hook for all worlds; null turns it off.
    renderHook = hook;
}
