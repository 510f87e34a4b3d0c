#pragma once

#include "platform/engine/EngineTypes.h"

// The camera's view and projection as one column-major 4 x 4 matrix for the GPU. The camera looks
// along its at row, its up row is screen-up and its right row points to the screen's LEFT; the view
// window (half extents at distance 1) and the view offset (window centre at at + ox right - oy up)
// frame the whole raster. Depth runs from -1 at the near plane to 1 at the far plane.
struct Camera;

struct ViewProjection
{
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

// flipY renders upside down, for render targets a texture samples with v = 0 at the top. A camera
// with a zero view window or clip planes out of order gets a usable fallback instead of a division
// by zero.
ViewProjection CameraBuildViewProjection(const Camera* camera, bool flipY);
// A world point through the matrix: normalised device x (right), y (up), depth; false behind the eye.
bool ViewProjectionProject(const ViewProjection& viewProjection, const V3d& point, V3d* out);
