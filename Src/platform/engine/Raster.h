#pragma once

#include <cstdint>
#include <vector>

// A raster: an image in memory. Textures read from files keep their decoded pixels here (RGBA, 8 bits
// a channel, top row first), where tests without a display read them back, until the drawing layer
// has them on the GPU, which then holds the only copy; the drawing layer backs camera and z rasters
// with its own render targets through `gpuHandle`.
enum RasterType
{
    RASTER_TYPE_NORMAL = 0,
    RASTER_TYPE_ZBUFFER = 1,
    RASTER_TYPE_CAMERA = 2,
    RASTER_TYPE_TEXTURE = 4,
    RASTER_TYPE_CAMERA_TEXTURE = 5
};

struct Raster
{
    int width = 0;
    int height = 0;
    int depth = 0;
    RasterType type = RASTER_TYPE_NORMAL;
    std::vector<std::uint8_t> pixels;
    // Bumped whenever the pixels change, so the drawing layer knows to upload again.
    std::uint32_t pixelVersion = 0;
    // A texture read from a file: nothing changes its pixels once it is made, so the drawing layer
    // gives them back once it has uploaded them.
    bool pixelsOnlyForUpload = false;
    // The drawing layer's own object for this raster (texture or render target); 0 when none.
    std::uint32_t gpuHandle = 0;
};

// Null for a negative size or an unknown type.
Raster* RasterCreate(int width, int height, int depth, int type);
// Null does nothing.
bool RasterDestroy(Raster* raster);
int RasterGetWidth(const Raster* raster);
int RasterGetHeight(const Raster* raster);
// Resizes a camera, z or camera-texture raster (a window size change); the pixels are dropped.
bool RasterResize(Raster* raster, int width, int height);

// The drawing layer installs a hook to free its GPU object when a raster goes.
using RasterReleaseHook = void (*)(Raster* raster);
void RasterSetReleaseHook(RasterReleaseHook hook);
