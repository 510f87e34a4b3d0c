/*
 * Creates, resizes and destroys heap-allocated rasters, touching just their size, pixels and
 * version count, while one process-wide hook lets the drawing layer free its own object before a
 * raster's memory goes.
 */
#include "Raster.h"

namespace
{
RasterReleaseHook releaseHook = nullptr;
}

Raster* RasterCreate(const int width, const int height, const int depth, const int type)
{
    const bool knownType = type == RASTER_TYPE_NORMAL || type == RASTER_TYPE_ZBUFFER ||
                           type == RASTER_TYPE_CAMERA || type == RASTER_TYPE_TEXTURE ||
                           type == RASTER_TYPE_CAMERA_TEXTURE;
    // Zero passes here, while RasterResize wants at least 1.
    if (width < 0 || height < 0 || !knownType)
    {
        return nullptr;
    }
    Raster* raster = new Raster();
    raster->width = width;
    raster->height = height;
    raster->depth = depth;
    raster->type = static_cast<RasterType>(type);
    return raster;
}

bool RasterDestroy(Raster* raster)
{
    if (raster == nullptr)
    {
        return false;
    }
    // Called before the delete, while the hook can still read gpuHandle from the raster.
    if (releaseHook != nullptr)
    {
        releaseHook(raster);
    }
    delete raster;
    return true;
}

int RasterGetWidth(const Raster* raster)
{
    return raster != nullptr ? raster->width : 0;
}

int RasterGetHeight(const Raster* raster)
{
    return raster != nullptr ? raster->height : 0;
}

bool RasterResize(Raster* raster, const int width, const int height)
{
    if (raster == nullptr || width < 1 || height < 1)
    {
        return false;
    }
    raster->width = width;
    raster->height = height;
    // Pixels of the old size would no longer match the new row length.
    raster->pixels.clear();
    ++raster->pixelVersion;
    return true;
}

void RasterSetReleaseHook(const RasterReleaseHook hook)
{
    releaseHook = hook;
}
