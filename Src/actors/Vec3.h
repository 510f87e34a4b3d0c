#pragma once

#include "platform/engine/Engine.h"

// Three-float helpers the AI and the path queries share.
void Vec3Add(V3d& out, float ax, float ay, float az, float bx, float by, float bz);
// Exact comparison of all three components.
bool Vec3Equal(float ax, float ay, float az, float bx, float by, float bz);
void Vec3Set(V3d& out, float x, float y, float z);
