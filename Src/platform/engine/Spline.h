#pragma once

#include "platform/engine/EngineTypes.h"

#include <vector>

// Splines: a smooth curve through control points in order (Catmull-Rom, the parameter split evenly
// over the segments). Parameter 0 is the first point and 1 the last (an open spline clamps the
// parameter to [0, 1]; a closed one wraps it and returns to the first point at 1). Collinear control
// points give a curve on their line; a spline of one point is that point.
enum SplineType
{
    SPLINE_OPEN = 1,
    SPLINE_CLOSED = 2
};

// Path types: the parameter is taken unchanged (SPLINE_PATH_SMOOTH); the others are treated alike.
enum SplinePathType
{
    SPLINE_PATH_SMOOTH = 10,
    SPLINE_PATH_NICE = 20
};

struct Spline
{
    int type = SPLINE_OPEN;
    std::vector<V3d> controlPoints;
};

// Null for fewer than one point, a null array or an unknown type.
Spline* SplineCreate(int numControlPoints, int type, const V3d* controlPoints);
bool SplineDestroy(Spline* spline);
int SplineGetNumControlPoints(const Spline* spline);
// The point at parameter where; tangent (may be null) gets the derivative by the parameter.
V3d* SplineFindPosition(const Spline* spline, int pathType, float where, V3d* position, V3d* tangent);
