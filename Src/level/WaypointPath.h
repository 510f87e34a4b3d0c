#pragma once

#include "platform/engine/EngineTypes.h"

#include <vector>

// One numbered route of the waypoints file: its points in file order, world units. The AI's
// manager owns the level's routes; the path queries rewrite a route's points in place.
struct WaypointPath
{
    std::vector<V3d> points;
};
