#pragma once

#include <cstdint>

// The engine's plain value types. A matrix has four rows: right, up, at and position; a point p maps
// to p.x * right + p.y * up + p.z * at + position.

struct V3d
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct V2d
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Matrix
{
    V3d right{1.0f, 0.0f, 0.0f};
    std::uint32_t flags = 0;
    V3d up{0.0f, 1.0f, 0.0f};
    std::uint32_t pad1 = 0;
    V3d at{0.0f, 0.0f, 1.0f};
    std::uint32_t pad2 = 0;
    V3d pos{0.0f, 0.0f, 0.0f};
    std::uint32_t pad3 = 0;
};

struct Quat
{
    V3d imag;
    float real = 1.0f;
};

struct RGBA
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

struct RGBAReal
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// A rectangle of pixels: its corner and its size.
struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct TexCoords
{
    float u = 0.0f;
    float v = 0.0f;
};

// sup holds the largest x, y and z, inf the smallest.
struct BBox
{
    V3d sup;
    V3d inf;
};

struct Sphere
{
    V3d center;
    float radius = 0.0f;
};

// The game sizes scratch arrays as 12 bytes a vector, and the drawing uploads matrices as 16 floats.
static_assert(sizeof(V3d) == 12, "a vector is three packed floats");
static_assert(sizeof(Matrix) == 64, "a matrix is four rows of four words");

// How a frame or matrix operation meets the transform already there.
enum OpCombineType
{
    COMBINE_REPLACE = 0,
    COMBINE_PRECONCAT = 1,
    COMBINE_POSTCONCAT = 2
};
