#pragma once

#include "ai/AStar.h"
#include "ai/PathArea.h"
#include "platform/engine/EngineTypes.h"
#include "shell/HtmlLog.h"

#include <string>
#include <vector>

// The AI's navigation over the level's areas: the area list and its reader, the inside test, and the
// path queries built on the search. The one pathfinder lives inside the AI manager's steering part.
class Pathfinder : public AStar
{
public:
    Pathfinder();
    ~Pathfinder() override;

    // Reads the area list ("Data\AreaList.txt" for the level): false, with the areas as they were,
    // when the file cannot be opened; otherwise the file's areas replace the old ones.
    bool LoadAreaList(const char* path);
    // The same reading over text already in memory.
    void LoadAreaText(const std::string& text);

    // The id of the first area whose polygon holds the point in x and z (edges and a small band
    // outside them included), or -1.
    int FindArea(const V3d& point) const;
    // The first area with that id, or null.
    PathArea* GetArea(const int& id);
    const PathArea* GetArea(const int& id) const;
    // The first polygon edge that the segment a-b crosses in x and z; the crossing's x and z go to
    // crossing (its y is left alone). False, writing nothing, when no edge is crossed.
    static bool FindCrossedEdge(const std::vector<V3d>& polygon, const V3d& a, const V3d& b, V3d edge[2],
                                V3d& crossing);

    // Path queries. GetPath leaves out empty when an end lies outside every area or both ends are
    // the same point; otherwise it holds origin, the portals to pass, dest.
    void GetPath(const V3d& origin, const V3d& dest, std::vector<V3d>& out);
    // Rewrites the points so that each leg runs through the portals. keepLast true treats the points
    // as a closed route; false refines the one leg from the first point to the second.
    void RefineWayPoint(std::vector<V3d>& points, bool keepLast);
    // True when the straight segment can be walked from area to area through portals.
    bool IsStraightPathClear(const V3d& a, const V3d& b) const;
    void ExpandNode(AStarNode* node) override;

    const int insideSign = 1;
    const int outsideSign = -1;
    // The side on which every area's inside lies, decided by the first area ever loaded.
    int winding = 0;
    HtmlLog log; // enabled only for the line of a path that cannot be given
    std::vector<PathArea> areas;

private:
    void DecideWinding(const PathArea& area);
};

// The cost of a search step: the 3D distance from where the parent's area was entered to the portal
// into the child's area.
float PortalStepCost(const AStarNode* parent, const AStarNode* child);

// A point written x,y,z; a missing or unreadable number reads 0.
V3d ParseVector3(const char* text);
