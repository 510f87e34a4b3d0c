#pragma once

#include <cstdint>

// Render states: the texture raster of 2D draws, z test, z write and the two blend functions. The
// engine starts with z test on, z write on, blends (source alpha, inverse source alpha) and no
// texture, so transparent screen images blend even before the play HUD first sets the blends.
struct Raster;

enum RenderStateType
{
    RENDERSTATE_TEXTURE_RASTER = 1,
    RENDERSTATE_Z_TEST = 6,
    RENDERSTATE_Z_WRITE = 8,
    RENDERSTATE_SOURCE_BLEND = 10,
    RENDERSTATE_DESTINATION_BLEND = 11
};

enum BlendFunction
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SOURCE_COLOR = 3,
    BLEND_INVERSE_SOURCE_COLOR = 4,
    BLEND_SOURCE_ALPHA = 5,
    BLEND_INVERSE_SOURCE_ALPHA = 6,
    BLEND_DESTINATION_ALPHA = 7,
    BLEND_INVERSE_DESTINATION_ALPHA = 8,
    BLEND_DESTINATION_COLOR = 9,
    BLEND_INVERSE_DESTINATION_COLOR = 10,
    BLEND_SOURCE_ALPHA_SATURATED = 11
};

// Z test and z write take 0 or 1 (any non-zero is on); the blends take a BlendFunction. An unknown
// state or blend value is refused (false) and changes nothing.
bool RenderStateSet(int state, int value);
// The texture raster state: the raster 2D draws sample, or null for untextured draws.
bool RenderStateSet(int state, Raster* raster);
// The current value; 0 for the texture raster state and unknown states.
int RenderStateGet(int state);
Raster* RenderStateGetTextureRaster();
// Back to the starting values (a fresh engine; tests).
void RenderStateReset();
