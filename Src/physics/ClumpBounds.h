#pragma once

#include "platform/engine/Engine.h"

// The box of all of a clump's atomics in the space of the clump's own frame: where the model stands
// and how it is turned do not change it. A clump without vertices gives the empty box
// (sup = -FLT_MAX, inf = FLT_MAX).
BBox GetClumpBounds(Clump* clump);

// The per-atomic step of GetClumpBounds (a ClumpForAllAtomics callback; data is the BBox to widen).
// An atomic without geometry or vertices adds nothing. Answers the atomic so the walk goes on.
Atomic* AddAtomicToBounds(Atomic* atomic, void* box);

// True when the box holds at least one point and every corner is finite.
bool IsUsableBounds(const BBox& box);
