/*
 * Groups atomics, lights and cameras under one tree of frames, so that they can be drawn, copied,
 * measured and destroyed together. Membership is kept on both sides, in the clump's list and in
 * the member's clump field, and the add and remove functions change the two together. Frames
 * belong to a clump through ownerClump, set when a tree is claimed or cloned; ClumpDestroy uses it
 * to tell its own frames from others. ClumpClone copies the frame tree first, because hierarchies
 * and members are then re-pointed through the resulting map of old to new frames.
 */
#include "platform/engine/Clump.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Light.h"
#include "platform/engine/Skin.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cfloat>
#include <unordered_map>

namespace
{
template <typename T>
bool EraseFrom(std::vector<T*>& list, T* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
    {
        return false;
    }
    list.erase(it);
    return true;
}

// Marks the frames in the tree at this moment. One attached later is not marked, so DestroyTree
// detaches it instead of destroying it unless it gets the mark some other way.
void ClaimTree(Frame* top, Clump* clump)
{
    for (Frame* frame = top; frame != nullptr; frame = FrameNextInTree(frame, top))
    {
        frame->ownerClump = clump;
    }
}

// An object with no clump counts as foreign too. ClumpDestroy destroys the clump's own members
// before DestroyTree asks this, so they are not what is found here.
bool CarriesForeignObject(const Frame* frame, const Clump* clump)
{
    for (const FrameObject* object : frame->objects)
    {
        if (object->objectType == FRAME_OBJECT_ATOMIC && static_cast<const Atomic*>(object)->clump != clump)
        {
            return true;
        }
        if (object->objectType == FRAME_OBJECT_LIGHT && static_cast<const Light*>(object)->clump != clump)
        {
            return true;
        }
        if (object->objectType == FRAME_OBJECT_CAMERA && static_cast<const Camera*>(object)->clump != clump)
        {
            return true;
        }
    }
    return false;
}

// Destroys the clump's own frames of the tree; others are detached and kept (with their subtrees).
// The walk always goes down to the first child, so each frame leaves the front of its parent's list.
void DestroyTree(Frame* top, const Clump* clump)
{
    Frame* frame = top;
    while (true)
    {
        // Both are read now because the frame may be destroyed below. For a top A with children B
        // and C the walk goes A, B, A, C, A: each return to the parent finds the next child at the
        // front, and the parent goes once it has none left.
        Frame* parent = frame->parent;
        const bool isTop = frame == top;
        // A frame the clump neither made nor claimed (an effect's frame hung below an actor) is
        // someone else's to destroy: it is only detached.
        if (frame->ownerClump != clump || CarriesForeignObject(frame, clump))
        {
            FrameRemoveChild(frame);
        }
        else if (frame->firstChild != nullptr)
        {
            frame = frame->firstChild;
            continue;
        }
        else
        {
            FrameDestroy(frame);
        }
        if (isTop)
        {
            return;
        }
        frame = parent;
    }
}

// Copies the tree in the order of its walk, so every copy finds its parent's copy already made and
// the children keep their order.
Frame* CloneTree(const Frame* top, Clump* clump, std::unordered_map<const Frame*, Frame*>& map)
{
    Frame* topCopy = nullptr;
    for (const Frame* frame = top; frame != nullptr; frame = FrameNextInTree(frame, top))
    {
        Frame* copy = FrameCreate();
        copy->modelling = frame->modelling;
        copy->name = frame->name;
        copy->ownerClump = clump;
        map[frame] = copy;
        if (frame == top)
        {
            // The top's copy gets no parent, even when the original hangs below another frame.
            topCopy = copy;
        }
        else
        {
            FrameAddChild(map[frame->parent], copy);
        }
    }
    return topCopy;
}

// Null means either no frame or a frame outside the cloned tree; the caller chooses the fallback.
Frame* Mapped(const Frame* frame, const std::unordered_map<const Frame*, Frame*>& map)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    const auto it = map.find(frame);
    return it != map.end() ? it->second : nullptr;
}
} // namespace

Clump* ClumpCreate()
{
    return new Clump();
}

bool ClumpDestroy(Clump* clump)
{
    if (clump == nullptr)
    {
        return false;
    }
    if (clump->world != nullptr)
    {
        WorldRemoveClump(clump->world, clump);
    }
    while (!clump->atomics.empty())
    {
        // AtomicDestroy takes the atomic out of this list, which is what makes the loop end.
        AtomicDestroy(clump->atomics.back());
    }
    while (!clump->lights.empty())
    {
        Light* light = clump->lights.back();
        clump->lights.pop_back();
        light->clump = nullptr;
        LightDestroy(light);
    }
    while (!clump->cameras.empty())
    {
        // Unlinked by hand before the destroy, so CameraDestroy finds no clump and skips its own
        // removal.
        Camera* camera = clump->cameras.back();
        clump->cameras.pop_back();
        camera->clump = nullptr;
        CameraDestroy(camera);
    }
    if (clump->frame != nullptr)
    {
        DestroyTree(clump->frame, clump);
        clump->frame = nullptr;
    }
    delete clump;
    return true;
}

Clump* ClumpSetFrame(Clump* clump, Frame* frame)
{
    if (clump == nullptr)
    {
        return nullptr;
    }
    // A previous tree is not destroyed here and keeps its ownerClump marks.
    clump->frame = frame;
    if (frame != nullptr)
    {
        ClaimTree(frame, clump);
    }
    return clump;
}

Frame* ClumpGetFrame(const Clump* clump)
{
    return clump != nullptr ? clump->frame : nullptr;
}

Clump* ClumpAddAtomic(Clump* clump, Atomic* atomic)
{
    if (clump == nullptr || atomic == nullptr)
    {
        return nullptr;
    }
    if (atomic->clump == clump)
    {
        return clump;
    }
    if (atomic->clump != nullptr)
    {
        // An atomic sits in one clump at a time, so it leaves the old one first.
        ClumpRemoveAtomic(atomic->clump, atomic);
    }
    clump->atomics.push_back(atomic);
    atomic->clump = clump;
    return clump;
}

Clump* ClumpRemoveAtomic(Clump* clump, Atomic* atomic)
{
    if (clump == nullptr || atomic == nullptr || atomic->clump != clump)
    {
        return nullptr;
    }
    EraseFrom(clump->atomics, atomic);
    atomic->clump = nullptr;
    return clump;
}

int ClumpGetNumAtomics(const Clump* clump)
{
    return clump != nullptr ? static_cast<int>(clump->atomics.size()) : 0;
}

Clump* ClumpForAllAtomics(Clump* clump, const AtomicCallBack callback, void* data)
{
    if (clump == nullptr || callback == nullptr)
    {
        return clump;
    }
    // Walks a copy of the list, so the callback may add, remove or destroy atomics; ones added
    // meanwhile are not visited. A null from the callback ends the walk, yet the clump is still
    // returned.
    const std::vector<Atomic*> atomics = clump->atomics;
    for (Atomic* atomic : atomics)
    {
        // An atomic the callback took out of the clump on the way is skipped (its pointer only compared).
        if (std::find(clump->atomics.begin(), clump->atomics.end(), atomic) == clump->atomics.end())
        {
            continue;
        }
        if (callback(atomic, data) == nullptr)
        {
            break;
        }
    }
    return clump;
}

Clump* ClumpAddLight(Clump* clump, Light* light)
{
    if (clump == nullptr || light == nullptr)
    {
        return nullptr;
    }
    if (light->clump != nullptr && light->clump != clump)
    {
        ClumpRemoveLight(light->clump, light);
    }
    if (light->clump != clump)
    {
        clump->lights.push_back(light);
        light->clump = clump;
    }
    return clump;
}

Clump* ClumpRemoveLight(Clump* clump, Light* light)
{
    if (clump == nullptr || light == nullptr || light->clump != clump)
    {
        return nullptr;
    }
    EraseFrom(clump->lights, light);
    light->clump = nullptr;
    return clump;
}

Clump* ClumpForAllLights(Clump* clump, const ClumpLightCallBack callback, void* data)
{
    if (clump == nullptr || callback == nullptr)
    {
        return clump;
    }
    // Unlike ClumpForAllAtomics, this walk does not check that a light is still in the clump. The
    // callback may remove or destroy the light it is given, but must not destroy one still to
    // come.
    const std::vector<Light*> lights = clump->lights;
    for (Light* light : lights)
    {
        if (callback(light, data) == nullptr)
        {
            break;
        }
    }
    return clump;
}

Clump* ClumpAddCamera(Clump* clump, Camera* camera)
{
    if (clump == nullptr || camera == nullptr)
    {
        return nullptr;
    }
    if (camera->clump != nullptr && camera->clump != clump)
    {
        ClumpRemoveCamera(camera->clump, camera);
    }
    if (camera->clump != clump)
    {
        clump->cameras.push_back(camera);
        camera->clump = clump;
    }
    return clump;
}

Clump* ClumpRemoveCamera(Clump* clump, Camera* camera)
{
    if (clump == nullptr || camera == nullptr || camera->clump != clump)
    {
        return nullptr;
    }
    EraseFrom(clump->cameras, camera);
    camera->clump = nullptr;
    return clump;
}

Clump* ClumpForAllCameras(Clump* clump, const ClumpCameraCallBack callback, void* data)
{
    if (clump == nullptr || callback == nullptr)
    {
        return clump;
    }
    // A copy again, with the same rule for the callback as for lights.
    const std::vector<Camera*> cameras = clump->cameras;
    for (Camera* camera : cameras)
    {
        if (callback(camera, data) == nullptr)
        {
            break;
        }
    }
    return clump;
}

World* ClumpGetWorld(const Clump* clump)
{
    return clump != nullptr ? clump->world : nullptr;
}

Clump* ClumpClone(const Clump* clump)
{
    if (clump == nullptr)
    {
        return nullptr;
    }
    Clump* copy = ClumpCreate();
    std::unordered_map<const Frame*, Frame*> frames;
    std::unordered_map<const AnimHierarchy*, AnimHierarchy*> hierarchies;
    if (clump->frame != nullptr)
    {
        copy->frame = CloneTree(clump->frame, copy, frames);
        // The map's order is unspecified, which does not matter here: every frame copy exists
        // before the first hierarchy is handled.
        for (const auto& [from, to] : frames)
        {
            if (from->hierarchy == nullptr)
            {
                continue;
            }
            AnimHierarchy* h = HierarchyClone(from->hierarchy);
            if (h == nullptr)
            {
                continue;
            }
            for (HierarchyNode& node : h->nodes)
            {
                // Moves the node from the original frame to its copy; a node whose frame lies
                // outside the tree ends up with null.
                node.frame = Mapped(node.frame, frames);
            }
            FrameSetHierarchy(to, h);
            hierarchies[from->hierarchy] = h;
        }
    }
    for (const Atomic* atomic : clump->atomics)
    {
        Atomic* a = AtomicClone(atomic);
        if (atomic->frame != nullptr)
        {
            Frame* f = Mapped(atomic->frame, frames);
            // An atomic on a frame outside the tree goes to the copy's root.
            AtomicSetFrame(a, f != nullptr ? f : copy->frame);
        }
        if (atomic->skinHierarchy != nullptr)
        {
            const auto it = hierarchies.find(atomic->skinHierarchy);
            // A hierarchy that was not cloned with this tree is shared with the original atomic.
            SkinAtomicSetHierarchy(a, it != hierarchies.end() ? it->second : atomic->skinHierarchy);
        }
        ClumpAddAtomic(copy, a);
    }
    for (const Light* light : clump->lights)
    {
        Light* l = LightClone(light);
        if (l != nullptr)
        {
            // Unlike an atomic, a light whose frame lies outside the tree gets no frame; the
            // cameras below are treated alike.
            LightSetFrame(l, Mapped(light->frame, frames));
            ClumpAddLight(copy, l);
        }
    }
    for (const Camera* camera : clump->cameras)
    {
        Camera* c = CameraClone(camera);
        if (c != nullptr)
        {
            CameraSetFrame(c, Mapped(camera->frame, frames));
            ClumpAddCamera(copy, c);
        }
    }
    return copy;
}

Clump* ClumpRender(Clump* clump)
{
    if (clump == nullptr)
    {
        return nullptr;
    }
    ++clump->renderCount;
    // Walks the live list, so a render callback must not add atomics to this clump or remove any
    // from it. One atomic's failure does not stop the rest.
    for (Atomic* atomic : clump->atomics)
    {
        if ((atomic->flags & ATOMIC_RENDER) != 0)
        {
            AtomicRender(atomic);
        }
    }
    return clump;
}

bool ClumpGetBoundingBox(Clump* clump, BBox* box)
{
    if (clump == nullptr || box == nullptr)
    {
        return false;
    }
    // Starts inside out, so the first point sets both corners. Without a single vertex the box
    // stays this way and the answer is false.
    box->sup = V3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    box->inf = V3d{FLT_MAX, FLT_MAX, FLT_MAX};
    Matrix inverseRoot;
    if (clump->frame != nullptr)
    {
        // With a root frame the box is in that frame's space, so moving the whole clump does not
        // change it.
        MatrixInvert(&inverseRoot, FrameGetLTM(clump->frame));
    }
    bool any = false;
    for (Atomic* atomic : clump->atomics)
    {
        const Geometry* geometry = atomic->geometry;
        if (geometry == nullptr || geometry->vertices.empty())
        {
            continue;
        }
        Matrix m;
        if (atomic->frame != nullptr)
        {
            // Takes a vertex to world space, then into the root's. With the root at x = 10, the
            // atomic at x = 12 and no rotation or scale, a vertex at x = 1 goes to 13 and then to
            // 3. An atomic without a frame keeps the identity, so its vertices count as root-space
            // points.
            MatrixMultiply(&m, FrameGetLTM(atomic->frame), &inverseRoot);
        }
        for (const V3d& vertex : geometry->vertices)
        {
            V3d p;
            V3dTransformPoint(&p, &vertex, &m);
            BBoxAddPoint(box, &p);
        }
        any = true;
    }
    return any;
}
