#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstddef>
#include <vector>

// One navigation area of the area list: a convex polygon on the ground (x and z count), its centroid
// and, for each neighbour, the portal point through which one enters it and the radius within which
// a straight walk passes into it. The last three lists run in parallel.
struct PathArea
{
    int id = 0;
    std::vector<V3d> polygon;
    V3d centroid;
    // Fewer than three corners enclose nothing: such an area contains no point, has no centroid to
    // aim at, and is only kept so that the areas after it keep their list positions.
    bool hasCentroid = false;
    std::vector<int> neighbourIds;
    std::vector<V3d> portalPoints;
    std::vector<float> portalRadii;

    // The portals that count: an index names a neighbour only when all three lists hold it.
    std::size_t GetPortalCount() const;
    // The portal into the first listed neighbour of that id; (0, 0, 0) when there is none.
    V3d GetPortalTo(const int& otherId) const;
};
