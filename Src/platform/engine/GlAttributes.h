#pragma once

// What the renderer's programs and buffers agree on: the vertex attribute locations, and buffer
// offsets as GL takes them. Only the drawing layer's own sources include this header.
#include <cstddef>

enum AttributeLocation
{
    ATTRIBUTE_POSITION = 0,
    ATTRIBUTE_NORMAL = 1,
    ATTRIBUTE_TEXCOORD = 2,
    ATTRIBUTE_COLOR = 3,
    ATTRIBUTE_BONES = 4,
    ATTRIBUTE_WEIGHTS = 5
};

inline const void* ByteOffset(const std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}
