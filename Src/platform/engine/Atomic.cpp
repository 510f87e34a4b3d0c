/*
 * Manages the life and drawing of atomics, which tie a shared geometry to a frame and, if wanted,
 * to a clump. An atomic starts bare from AtomicCreate, gets its parts through the setters and is
 * torn down by AtomicDestroy, which undoes these ties before freeing it. Drawing goes through a
 * callback held by the atomic, with one file-wide default behind it.
 */
#include "platform/engine/Atomic.h"

#include "platform/engine/Clump.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Skin.h"

namespace
{
AtomicRenderCallBack defaultRenderCallBack = nullptr;
}

Atomic* AtomicCreate()
{
    Atomic* atomic = new Atomic();
    atomic->objectType = FRAME_OBJECT_ATOMIC;
    atomic->flags = ATOMIC_RENDER;
    return atomic;
}

bool AtomicDestroy(Atomic* atomic)
{
    if (atomic == nullptr)
    {
        return false;
    }
    if (atomic->extensionDestroy != nullptr)
    {
        // The field is cleared before the call, so it is already null while the hook runs. The
        // hook still finds the atomic's clump, frame and geometry in place.
        auto destroy = atomic->extensionDestroy;
        atomic->extensionDestroy = nullptr;
        destroy(atomic);
    }
    if (atomic->clump != nullptr)
    {
        // ClumpDestroy counts on this removal: its loop destroys the last atomic until the list is
        // empty.
        ClumpRemoveAtomic(atomic->clump, atomic);
    }
    ObjectSetFrame(atomic, nullptr);
    SkinAtomicSetHierarchy(atomic, nullptr);
    GeometryDestroy(atomic->geometry);
    atomic->geometry = nullptr;
    delete atomic;
    return true;
}

Atomic* AtomicSetFrame(Atomic* atomic, Frame* frame)
{
    return static_cast<Atomic*>(ObjectSetFrame(atomic, frame));
}

Frame* AtomicGetFrame(const Atomic* atomic)
{
    return atomic != nullptr ? atomic->frame : nullptr;
}

Atomic* AtomicSetGeometry(Atomic* atomic, Geometry* geometry)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    // Setting the same geometry again leaves its reference count unchanged.
    if (atomic->geometry == geometry)
    {
        return atomic;
    }
    GeometryAddRef(geometry);
    GeometryDestroy(atomic->geometry);
    atomic->geometry = geometry;
    return atomic;
}

Geometry* AtomicGetGeometry(const Atomic* atomic)
{
    return atomic != nullptr ? atomic->geometry : nullptr;
}

Clump* AtomicGetClump(const Atomic* atomic)
{
    return atomic != nullptr ? atomic->clump : nullptr;
}

Atomic* AtomicClone(const Atomic* atomic)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    // The skin hierarchy is not copied either; ClumpClone binds it afterwards, along with the
    // frame.
    Atomic* copy = AtomicCreate();
    copy->flags = atomic->flags;
    copy->renderCallback = atomic->renderCallback;
    AtomicSetGeometry(copy, atomic->geometry);
    return copy;
}

Atomic* AtomicRender(Atomic* atomic)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    // Counted before a callback is looked for, so calls that draw nothing are included.
    ++atomic->renderCount;
    const AtomicRenderCallBack callback =
        atomic->renderCallback != nullptr ? atomic->renderCallback : defaultRenderCallBack;
    if (callback == nullptr)
    {
        return atomic;
    }
    return callback(atomic);
}

Atomic* AtomicSetRenderCallBack(Atomic* atomic, const AtomicRenderCallBack callback)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    atomic->renderCallback = callback;
    return atomic;
}

AtomicRenderCallBack AtomicGetRenderCallBack(const Atomic* atomic)
{
    // Null can also mean that the atomic draws through the default callback.
    return atomic != nullptr ? atomic->renderCallback : nullptr;
}

void AtomicSetDefaultRenderCallBack(const AtomicRenderCallBack callback)
{
    defaultRenderCallBack = callback;
}

AtomicRenderCallBack AtomicGetDefaultRenderCallBack()
{
    return defaultRenderCallBack;
}
