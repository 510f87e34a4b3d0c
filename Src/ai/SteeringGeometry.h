#pragma once

#include "platform/engine/EngineTypes.h"

// Two small pieces of geometry that the steering, the state machine and the path queries share.

// Whether the segments a1-a2 and b1-b2 meet in the x/z plane, both ends included; the meeting
// point's x and z go to out and its y is left as it was. Parallel segments never meet.
bool IntersectSegments2D(const V3d& a1, const V3d& a2, const V3d& b1, const V3d& b2, V3d& out);

// Each component of v times s.
V3d ScaleVector(const V3d& v, float s);

// The squared distance in x and z: AI distances are horizontal and compared as squares.
float HorizontalDistanceSquared(const V3d& a, const V3d& b);
