#pragma once

#include "effects/MirrorAxis.h"

#include <cstdint>

struct Atomic;
struct Camera;
struct Clump;
struct Frame;
struct Raster;
struct Texture;
struct World;

// A flat model that reflects the world: every play frame its own camera, standing at the viewer's
// position mirrored through the model's plane, renders the world into a 512 x 512 texture, and the
// model is drawn with that texture at a fixed opacity. The surface is modelled in its model's x-y
// plane; its frame's position is a point of the plane. The model is never in the world, so mirrors
// do not show each other. A mirror whose model or engine objects are missing is inert: its update
// and render do nothing, and the level plays on.
class Mirror
{
public:
    // Takes the surface (destroyed with the mirror); the world and the viewer camera stay the
    // caller's and must outlive it.
    Mirror(Clump* surface, World* world, Camera* viewer, std::uint8_t alpha, MirrorAxis axis);
    ~Mirror();
    Mirror(const Mirror&) = delete;
    Mirror& operator=(const Mirror&) = delete;

    // Once, right after construction: the camera, its rasters and the surface's texture.
    void Init();
    // Once per play frame while reflections are on, after the viewer has moved.
    void Update();
    // Once per play render while reflections are on, after the world; leaves the blend states set.
    void Render();

    // What the tests read back.
    bool IsReady() const { return ready; }
    Camera* GetCamera() const { return camera; }
    Texture* GetTexture() const { return texture; }
    Atomic* GetSurfaceAtomic() const { return surfaceAtomic; }
    float GetHalfExtentX() const { return halfExtentX; }
    float GetHalfExtentY() const { return halfExtentY; }

    static constexpr int TEXTURE_SIZE = 512;
    static constexpr float FAR_CLIP = 10000.0f;

private:
    bool CreateCamera();
    void ReleaseCamera();

    MirrorAxis axis = MIRROR_AXIS_Z;
    Clump* surface = nullptr;
    World* world = nullptr;
    Camera* viewer = nullptr;
    Camera* camera = nullptr;
    Frame* cameraFrame = nullptr;
    Raster* zRaster = nullptr;
    Raster* textureRaster = nullptr;
    // The mirror's own reference; the surface's material holds another.
    Texture* texture = nullptr;
    Atomic* surfaceAtomic = nullptr;
    std::uint8_t alpha = 255;
    float halfExtentX = 0.0f;
    float halfExtentY = 0.0f;
    bool ready = false;
};
