// The area list reader as a fuzz target: whatever it loads, the inside test, the straight walk, the
// search and the route refining must end without a fault. A walk or search that never ends fails the
// run by its time limit.
#include "ai/Pathfinder.h"
#include "support/FuzzDriver.h"
#include "support/TempDirectory.h"

#include <string>
#include <vector>

namespace
{

// The pathfinder writes its logs into the current folder; one serves every input.
Pathfinder& SharedPathfinder()
{
    static TempDirectory folder;
    static const bool entered = (folder.Enter(), true);
    static Pathfinder pathfinder;
    (void)entered;
    return pathfinder;
}

FuzzBytes Bytes(const std::string& text)
{
    return FuzzBytes(text.begin(), text.end());
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    // Beside the default level's list: duplicate ids, a neighbour without a portal, portals at the
    // origin, a point on a shared edge.
    return {Bytes("id=1\npolygon=0,0,0;10,0,0;10,0,10;0,0,10\nn=2;3;2\np=10,0,5;0,0,0\nr=3;1;2\n"
                  "==id=2=\npolygon=10,0,0;20,0,0;20,0,10;10,0,10\nn=1\np=0,0,0\nr=1e3\r\n"
                  "id=2\npolygon=;1,2;20,0,0;30,0,0;30,0,10\nn=;;\np=20,0,5\nr=5,7\n")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    Pathfinder& pathfinder = SharedPathfinder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    pathfinder.winding = 0; // each input decides its own, as a first load does
    pathfinder.LoadAreaText(text);

    std::vector<V3d> probes = {V3d{5, 0, 5}, V3d{15, 0, 5}, V3d{-2000, 45, 2000}, V3d{0, 0, 0}};
    for (const PathArea& area : pathfinder.areas)
    {
        if (area.hasCentroid && probes.size() < 12)
        {
            probes.push_back(area.centroid);
            probes.push_back(area.polygon.front());
        }
    }
    for (const V3d& probe : probes)
    {
        pathfinder.FindArea(probe);
    }
    std::vector<V3d> path;
    for (std::size_t i = 0; i + 1 < probes.size(); ++i)
    {
        path.clear();
        pathfinder.GetPath(probes[i], probes.back(), path);
    }
    std::vector<V3d> route(probes.begin(), probes.end());
    pathfinder.RefineWayPoint(route, true);
    return 0;
}
