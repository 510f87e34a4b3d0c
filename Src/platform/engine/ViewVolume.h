#pragma once

// What the camera in update sees, as the drawing side culls with it: the clip volume of its
// view-projection in the world, six planes each with a unit normal pointing inside. Every culling
// test of the renderer (whole meshes, the chunks of the world, skins by their bones) measures
// spheres against these planes through SphereReach.
#include "platform/engine/DrawMath.h"
#include "platform/engine/EngineTypes.h"

class ViewVolume
{
public:
    static constexpr int PLANE_COUNT = 6;

    // The volume the matrix shows: w + x >= 0, w - x >= 0, and so on for y and depth. A plane with no
    // normal (a degenerate view) reaches everywhere and so culls nothing.
    void Set(const ViewProjection& viewProjection);

    // For each plane, how far inside it the sphere's farthest point lies: below zero, the whole sphere
    // is outside that plane.
    void SphereReach(const V3d& centre, float radius, float reach[PLANE_COUNT]) const;
    // The sphere lies wholly outside one of the planes. A sphere at NaN or of infinite size proves
    // nothing and is never outside.
    bool IsSphereOutside(const V3d& centre, float radius) const;

private:
    float planes[PLANE_COUNT][4] = {};
};

// The length of a matrix row.
float RowLength(const V3d& row);
// How far the matrix can move two points apart, at most, per unit of their distance: the longest row
// when the rows are square to each other (turns and scales), else the rows' combined length.
float LinearReach(const Matrix& matrix);
bool IsFinitePoint(const V3d& point);
