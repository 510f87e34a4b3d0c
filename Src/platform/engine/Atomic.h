#pragma once

#include "platform/engine/Frame.h"

#include <cstdint>

// Atomics: one geometry placed by a frame; part of a clump, or free-standing (particle atomics).
struct Geometry;
struct Clump;
struct AnimHierarchy;
struct Atomic;

// Draws the atomic; answers the atomic (or null on failure).
using AtomicRenderCallBack = Atomic* (*)(Atomic* atomic);

struct Atomic : FrameObject
{
    // Shared, reference-counted geometry (null for particle atomics).
    Geometry* geometry = nullptr;
    Clump* clump = nullptr;
    // The hierarchy that drives this atomic's skin (SkinAtomicSetHierarchy); cleared when it goes.
    AnimHierarchy* skinHierarchy = nullptr;
    std::uint32_t flags = 0;
    // Drawing: AtomicRender calls this when set, else the default render callback.
    AtomicRenderCallBack renderCallback = nullptr;
    // Extension hook for kits that hang their own data on an atomic (particle emitters, tanks).
    // extensionDestroy is called by AtomicDestroy before it frees the atomic.
    void* extension = nullptr;
    void (*extensionDestroy)(Atomic* atomic) = nullptr;
    // The drawing layer's own per-atomic data; never touched here.
    void* renderData = nullptr;
    // How many times AtomicRender drew this atomic (a headless trace for tests).
    std::uint32_t renderCount = 0;
};

enum AtomicFlag
{
    ATOMIC_COLLISION_TEST = 0x01,
    ATOMIC_RENDER = 0x04
};

// A free-standing atomic with no frame, no geometry and flags ATOMIC_RENDER.
Atomic* AtomicCreate();
// Calls extensionDestroy, removes the atomic from its clump, detaches its frame (the frame stays),
// gives back its geometry reference and unbinds its skin. Null answers false.
bool AtomicDestroy(Atomic* atomic);
// Attaches to frame (null detaches); the frame is not owned.
Atomic* AtomicSetFrame(Atomic* atomic, Frame* frame);
Frame* AtomicGetFrame(const Atomic* atomic);
// Takes a reference on the new geometry and gives back the old one.
Atomic* AtomicSetGeometry(Atomic* atomic, Geometry* geometry);
Geometry* AtomicGetGeometry(const Atomic* atomic);
Clump* AtomicGetClump(const Atomic* atomic);
// A new atomic sharing the geometry (one more reference); no frame, no clump, no extension.
Atomic* AtomicClone(const Atomic* atomic);

// Draws the atomic through its render callback (or the default one); counts the call in renderCount.
Atomic* AtomicRender(Atomic* atomic);
Atomic* AtomicSetRenderCallBack(Atomic* atomic, AtomicRenderCallBack callback);
AtomicRenderCallBack AtomicGetRenderCallBack(const Atomic* atomic);
// The drawing layer installs the default render callback (null by default: headless, nothing drawn).
void AtomicSetDefaultRenderCallBack(AtomicRenderCallBack callback);
AtomicRenderCallBack AtomicGetDefaultRenderCallBack();
