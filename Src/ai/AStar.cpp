#include "ai/AStar.h"

#include "platform/engine/EngineMath.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{

// No area list, however large its numbers, can push a cost past what a whole number holds.
constexpr float MAX_COST = 1e8f;
constexpr float HEURISTIC_SCALE = 100.0f;

int TruncateCost(const float cost)
{
    if (!(cost < MAX_COST))
    {
        return static_cast<int>(MAX_COST); // also a cost that is not a number
    }
    if (!(cost > 0.0f))
    {
        return 0; // costs never run backwards, so every search ends
    }
    return static_cast<int>(cost);
}

int AddCosts(const int a, const int b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

AStarNode* FindById(AStarNode* list, const int id)
{
    for (AStarNode* node = list; node != nullptr; node = node->next)
    {
        if (node->item != nullptr && node->item->id == id)
        {
            return node;
        }
    }
    return nullptr;
}

// Links a node that the search already holds as a child of parent; when the way through parent is
// strictly cheaper the node takes it, and the answer is true.
bool LinkAgain(AStarNode* parent, AStarNode* node, const int g)
{
    parent->children.push_back(node);
    ++parent->childCount;
    if (!(g < node->g))
    {
        return false;
    }
    node->parent = parent;
    node->g = g;
    node->f = AddCosts(node->h, g);
    return true;
}

void DeleteList(AStarNode*& list)
{
    while (list != nullptr)
    {
        AStarNode* next = list->next;
        delete list;
        list = next;
    }
}

} // namespace

AStar::AStar()
{
    log.Open("AStar.html");
    log.enabled = 0;
}

AStar::~AStar()
{
    ClearLists();
}

int AStar::GetStepCost(const AStarNode* parent, const AStarNode* child) const
{
    if (costFunction == nullptr)
    {
        return 1;
    }
    return TruncateCost(costFunction(parent, child));
}

int AStar::GetHeuristic(const V3d& position) const
{
    const V3d toGoal{position.x - goalX, 0.0f, position.z - goalZ};
    return TruncateCost(V3dLength(&toGoal) * HEURISTIC_SCALE);
}

void AStar::Start(PathArea* start, PathArea* goal)
{
    ClearLists();
    goalX = goal->centroid.x;
    goalZ = goal->centroid.z;
    goalId = goal->id;
    auto* root = new AStarNode();
    root->position = &start->centroid;
    root->item = start;
    root->h = GetHeuristic(start->centroid);
    root->f = AddCosts(root->g, root->h);
    openList = root;
}

bool AStar::Search(PathArea* start, PathArea* goal)
{
    if (start == nullptr || goal == nullptr)
    {
        ClearLists();
        return false;
    }
    Start(start, goal);
    while (openList != nullptr)
    {
        AStarNode* node = openList;
        openList = node->next;
        node->next = closedList;
        closedList = node;
        if (node->item->id == goalId)
        {
            return true;
        }
        ExpandNode(node);
    }
    return false;
}

void AStar::ExpandNode(AStarNode* node)
{
    (void)node;
}

void AStar::LinkChild(AStarNode* parent, const AStarNode& candidate)
{
    if (parent == nullptr || candidate.item == nullptr || candidate.position == nullptr)
    {
        return;
    }
    const int g = AddCosts(parent->g, GetStepCost(parent, &candidate));
    const int id = candidate.item->id;

    // A node met again keeps its place in its list: an open one is not re-sorted, and a closed one
    // hands a lower cost on to its descendants.
    AStarNode* open = FindById(openList, id);
    if (open != nullptr)
    {
        LinkAgain(parent, open, g);
        return;
    }
    AStarNode* closed = FindById(closedList, id);
    if (closed != nullptr)
    {
        if (LinkAgain(parent, closed, g))
        {
            PropagateCost(closed);
        }
        return;
    }

    auto* node = new AStarNode();
    node->position = candidate.position;
    node->item = candidate.item;
    node->parent = parent;
    node->g = g;
    node->h = GetHeuristic(*candidate.position);
    node->f = AddCosts(g, node->h);
    InsertOpen(node);
    parent->children.push_back(node);
    ++parent->childCount;
}

void AStar::InsertOpen(AStarNode* node)
{
    // Ahead of the first node of equal or greater f.
    AStarNode** link = &openList;
    while (*link != nullptr && (*link)->f < node->f)
    {
        link = &(*link)->next;
    }
    node->next = *link;
    *link = node;
}

void AStar::PropagateCost(AStarNode* node)
{
    propagationStack.clear();
    propagationStack.push_back(node);
    while (!propagationStack.empty())
    {
        AStarNode* from = propagationStack.back();
        propagationStack.pop_back();
        for (AStarNode* child : from->children)
        {
            const int g = AddCosts(from->g, GetStepCost(from, child));
            if (g < child->g)
            {
                child->g = g;
                child->f = AddCosts(child->h, g);
                child->parent = from;
                propagationStack.push_back(child);
            }
        }
    }
}

void AStar::ClearLists()
{
    DeleteList(openList);
    DeleteList(closedList);
}
