#pragma once

#include "ai/PathArea.h"
#include "platform/engine/EngineTypes.h"
#include "shell/HtmlLog.h"

#include <vector>

// One node of a search: the area it stands for, the point through which that area is entered (the
// start area's centroid for the root) and its whole-number costs. Owned by the open or the closed
// list that holds it; the children are only looked at.
struct AStarNode
{
    int g = 0;                     // the truncated step costs from the start
    int h = 0;                     // 100 times the horizontal distance to the goal's centroid, truncated
    int f = 0;                     // g + h
    const V3d* position = nullptr; // not owned: a portal point of an area, or the start's centroid
    int childCount = 0;
    PathArea* item = nullptr; // not owned
    AStarNode* parent = nullptr;
    AStarNode* next = nullptr; // in the list that holds the node
    // Every node linked from this one, in linking order; the same node may come again.
    std::vector<AStarNode*> children;
};

// The cost of one step; the child holds only a position and an item when a new link is tried.
using AStarCostFunction = float (*)(const AStarNode* parent, const AStarNode* child);

// A best-first search over areas. How neighbours are found is left to the one override of
// ExpandNode; the step costs come from the cost function (every step costs 1 without one). Costs are
// whole numbers, each step truncated toward zero, and the heuristic outweighs them a hundredfold, so
// the search is nearly greedy. The closed list stays as the last search left it: the path queries
// read it.
class AStar
{
public:
    AStar();
    virtual ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // True when the goal's node was closed (it then heads the closed list); false when the open list
    // ran dry, the node expanded last heading the closed list. Null areas find nothing.
    bool Search(PathArea* start, PathArea* goal);
    // Links every neighbour of the node's area with LinkChild; the bare search has none.
    virtual void ExpandNode(AStarNode* node);
    // The candidate carries only a position and an item.
    void LinkChild(AStarNode* parent, const AStarNode& candidate);
    void ClearLists();

    HtmlLog log; // written once when opened; the search writes nothing
    AStarCostFunction costFunction = nullptr;
    float goalX = 0.0f;
    float goalZ = 0.0f;
    int goalId = 0;
    AStarNode* openList = nullptr;   // by ascending f; a node whose g improves keeps its place
    AStarNode* closedList = nullptr; // the node closed last first

private:
    void Start(PathArea* start, PathArea* goal);
    void InsertOpen(AStarNode* node);
    void PropagateCost(AStarNode* node);
    int GetStepCost(const AStarNode* parent, const AStarNode* child) const;
    int GetHeuristic(const V3d& position) const;

    std::vector<AStarNode*> propagationStack; // empty between calls; kept for its capacity
};
