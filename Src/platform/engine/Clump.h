#pragma once

#include "platform/engine/Atomic.h"
#include "platform/engine/Frame.h"

#include <cstdint>
#include <vector>

// Clumps: a frame tree (the root frame is the clump's placement) with atomics, lights and cameras.
struct Light;
struct Camera;
struct World;
struct Clump;
struct Stream;

using AtomicCallBack = Atomic* (*)(Atomic* atomic, void* data);
using ClumpLightCallBack = Light* (*)(Light* light, void* data);
using ClumpCameraCallBack = Camera* (*)(Camera* camera, void* data);

struct Clump
{
    Frame* frame = nullptr;
    // In the order they were added: "the first atomic" is atomics[0].
    std::vector<Atomic*> atomics;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    World* world = nullptr;
    // The drawing layer's own per-clump data; never touched here.
    void* renderData = nullptr;
    // How many times ClumpRender / WorldRender drew this clump (headless trace).
    std::uint32_t renderCount = 0;
};

Clump* ClumpCreate();
// Leaves its world, destroys its atomics, lights and cameras, then its frames: every frame of its tree
// that the clump made (read or cloned) or claimed (ClumpSetFrame) and that carries no object of another
// owner. Any other frame (an effect frame hung below an actor) is detached, with what hangs below it,
// and kept for its owner. Hierarchies carried by destroyed frames go with them.
bool ClumpDestroy(Clump* clump);
// Sets the root frame; the clump takes ownership of that frame and of every frame below it now (call
// it again after adding frames that should go with the clump).
Clump* ClumpSetFrame(Clump* clump, Frame* frame);
Frame* ClumpGetFrame(const Clump* clump);
// Appends the atomic (taking it from another clump first).
Clump* ClumpAddAtomic(Clump* clump, Atomic* atomic);
Clump* ClumpRemoveAtomic(Clump* clump, Atomic* atomic);
int ClumpGetNumAtomics(const Clump* clump);
// In order; null stops. The next atomic is taken before the callback runs, so the callback may
// remove or destroy the atomic it was handed.
Clump* ClumpForAllAtomics(Clump* clump, AtomicCallBack callback, void* data);
Clump* ClumpAddLight(Clump* clump, Light* light);
Clump* ClumpRemoveLight(Clump* clump, Light* light);
Clump* ClumpForAllLights(Clump* clump, ClumpLightCallBack callback, void* data);
Clump* ClumpAddCamera(Clump* clump, Camera* camera);
Clump* ClumpRemoveCamera(Clump* clump, Camera* camera);
Clump* ClumpForAllCameras(Clump* clump, ClumpCameraCallBack callback, void* data);
World* ClumpGetWorld(const Clump* clump);
// An independent copy: frame tree (matrices, names, each frame's hierarchy as its own copy), atomics
// (geometry shared by reference count, skins bound to the copied hierarchies), lights and cameras.
// Destroying either leaves the other intact, in any order.
Clump* ClumpClone(const Clump* clump);
// Draws every atomic with ATOMIC_RENDER through AtomicRender; counts the call.
Clump* ClumpRender(Clump* clump);
// The box of all atomics' first-morph-target vertices in the root frame's space (each vertex through
// the atomic frame's LTM followed by the inverse of the root frame's LTM). False when no vertex.
bool ClumpGetBoundingBox(Clump* clump, BBox* box);

// The most frames a model file may hold, and the most frames that may stand above any one of them:
// far beyond any real model (a character has two frames), and small enough that the walks up a
// tree stay shallow.
constexpr std::uint32_t CLUMP_MAX_FRAMES = 100000;
constexpr std::uint32_t CLUMP_MAX_FRAME_DEPTH = 1024;

// Reads a clump chunk body: the stream stands just after the 0x10 header that StreamFindChunk found.
// Material textures are read with TextureRead (through the current read callback); a texture that is
// not found leaves its material untextured. Null, with everything built freed, on any bad data and
// on a frame tree beyond the limits above.
Clump* ClumpStreamRead(Stream* stream);
// Writes a clump chunk (header included): frames, hierarchies, geometries with materials and skins,
// atomics. False when the clump cannot be written (no root frame, an atomic outside its frame tree).
bool ClumpStreamWrite(const Clump* clump, Stream* stream);
// File helpers for the content builder and tests: the first clump chunk of a file; one clump a file.
Clump* ClumpRead(const char* path);
bool ClumpWrite(const Clump* clump, const char* path);
