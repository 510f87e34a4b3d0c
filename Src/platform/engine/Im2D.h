#pragma once

#include <cstdint>

// 2D immediate mode: triangle and line lists in pixels of the raster of the camera now in update,
// x from the left and y from the top. The packed colour (alpha, red, green, blue from the top byte
// down) modulates the texture raster state; the draw blends with the current blend states and always
// covers what is already there, 3D or earlier 2D.
enum PrimitiveType
{
    PRIMITIVE_LINE_LIST = 1,
    PRIMITIVE_TRIANGLE_LIST = 3
};

struct Im2DVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float reciprocalZ = 0.0f;
    std::uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};

// False for a null list, a count that makes no whole primitive or no camera in update.
bool Im2DRenderPrimitive(int primitiveType, const Im2DVertex* vertices, int vertexCount);
// The screen z that lies in front of every 3D draw.
float Im2DGetNearScreenZ();
