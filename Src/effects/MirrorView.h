#pragma once

#include "effects/MirrorAxis.h"
#include "platform/engine/EngineTypes.h"

// The mirror's geometry as plain functions of the viewer, the plane and the surface's size, so that
// the reflection can be worked out without a device.

// Closer to the plane than this, the reflection is left as it last was: its view would divide by
// (almost) zero.
constexpr float MIRROR_MIN_DISTANCE = 0.01f;

// Where the mirror camera stands and what it frames: the viewer's position mirrored through the
// plane, looking back through it, with a view that just holds the surface's rectangle.
struct MirrorView
{
    V3d position;
    V3d right;
    V3d up;
    V3d at;
    V2d viewWindow;
    V2d viewOffset;
    // The plane's distance, so nothing on the viewer's side of it is drawn.
    float nearClip = 0.0f;
};

// viewer and plane are world positions; the half extents are the surface's in its model. False,
// with view untouched, when the viewer stands within MIRROR_MIN_DISTANCE of the plane.
bool ComputeMirrorView(MirrorAxis axis, const V3d& viewer, const V3d& plane, float halfExtentX,
                       float halfExtentY, MirrorView* view);

// The largest |x| and |y| over the surface's vertices (model space); 0 for no vertices.
void ComputeMirrorHalfExtents(const V3d* vertices, int count, float* halfExtentX, float* halfExtentY);

// A surface vertex's place in the mirror camera's image, so that each point of the surface shows
// what the viewer would see reflected there (v = 0 is the image's top). A half extent of 0 (a surface
// without width or height) counts as 1, which puts that coordinate at 0.5.
TexCoords ComputeMirrorTexCoords(MirrorAxis axis, const V3d& vertex, float halfExtentX, float halfExtentY);
