#pragma once

#include "platform/engine/EngineTypes.h"

#include <vector>

// One numbered route of the waypoints file: its points in file order, world units. The AI's
// manager owns the level's routes; the path queries rewrite a route's points in place.
struct WaypointPath
{
    std::vector<V3d> points;
};

// An actor's route index that names no route: the level load gives it to a bot whose route is missing
// or has no points, and the AI stands such a bot at its spawn point.
constexpr int NO_ROUTE = -1;
