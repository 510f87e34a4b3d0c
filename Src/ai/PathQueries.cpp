#include "actors/Vec3.h"
#include "ai/Pathfinder.h"
#include "platform/engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{

// The straight walk steps this far past each crossing before it looks for the next one.
constexpr float WALK_STEP = 0.1f;
// However far apart the ends, the walk gives up after this many areas.
constexpr double MAX_WALK_STEPS = 1e7;

bool IsZero(const V3d& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

void Pathfinder::ExpandNode(AStarNode* node)
{
    if (node == nullptr || node->item == nullptr)
    {
        return;
    }
    const PathArea& area = *node->item;
    const std::size_t count = area.GetPortalCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        PathArea* neighbour = GetArea(area.neighbourIds[i]);
        if (neighbour == nullptr)
        {
            continue;
        }
        // A neighbour listed twice is entered through its first portal.
        const std::size_t j = static_cast<std::size_t>(
            std::find(area.neighbourIds.begin(), area.neighbourIds.end(), neighbour->id) -
            area.neighbourIds.begin());
        AStarNode candidate;
        candidate.position = &area.portalPoints[j];
        candidate.item = neighbour;
        LinkChild(node, candidate);
    }
}

float PortalStepCost(const AStarNode* parent, const AStarNode* child)
{
    if (parent == nullptr || child == nullptr || parent->item == nullptr || child->item == nullptr ||
        parent->position == nullptr)
    {
        return 0.0f;
    }
    const V3d portal = parent->item->GetPortalTo(child->item->id);
    const V3d step = Vec3Sub(*parent->position, portal);
    return V3dLength(&step);
}

bool Pathfinder::IsStraightPathClear(const V3d& a, const V3d& b) const
{
    const int first = FindArea(a);
    const int last = FindArea(b);
    if (first == -1 || last == -1)
    {
        return false;
    }
    if (first == last)
    {
        return true;
    }
    const V3d ab = Vec3Sub(b, a);
    V3d direction;
    V3dNormalize(&direction, &ab);

    // Every accepted crossing lies on the segment at least one step past the last, so the walk ends
    // within the segment's length in steps; the bound holds whatever the areas say of themselves.
    const double reach = static_cast<double>(areas.size()) + V3dLength(&ab) / WALK_STEP + 1.0;
    const double limit = std::isfinite(reach) && reach < MAX_WALK_STEPS ? reach : MAX_WALK_STEPS;
    const auto steps = static_cast<long long>(limit);

    V3d from = a;
    int current = first;
    for (long long step = 0; step < steps; ++step)
    {
        const PathArea* area = GetArea(current);
        if (area == nullptr)
        {
            return false;
        }
        V3d crossing; // y stays 0: portals are measured from the floor
        V3d edge[2];
        const V3d start{from.x + WALK_STEP * direction.x, from.y + WALK_STEP * direction.y,
                        from.z + WALK_STEP * direction.z};
        if (!FindCrossedEdge(area->polygon, start, b, edge, crossing))
        {
            return false;
        }
        const std::size_t count = area->GetPortalCount();
        for (std::size_t j = 0; j < count; ++j)
        {
            const V3d offset = Vec3Sub(area->portalPoints[j], crossing);
            if (V3dLength(&offset) <= area->portalRadii[j])
            {
                current = area->neighbourIds[j];
                from = crossing;
                break;
            }
        }
        if (current == area->id)
        {
            return false;
        }
        if (current == last)
        {
            return true;
        }
    }
    return false;
}

void Pathfinder::GetPath(const V3d& origin, const V3d& dest, std::vector<V3d>& out)
{
    const int originArea = FindArea(origin);
    const int destArea = FindArea(dest);
    if (originArea == -1 || destArea == -1 || Vec3Equal(origin.x, origin.y, origin.z, dest.x, dest.y, dest.z))
    {
        log.enabled = 1;
        log.Print(
            LOG_RED,
            "GetPath() from %d to %d\niOriginArea = (%.03f, %.03f, %.03f), iDestArea=(%.03f, %.03f, %.03f)",
            originArea, destArea, static_cast<double>(origin.x), static_cast<double>(origin.y),
            static_cast<double>(origin.z), static_cast<double>(dest.x), static_cast<double>(dest.y),
            static_cast<double>(dest.z));
        log.enabled = 0;
        return;
    }
    out.push_back(origin);
    if (originArea == destArea || IsStraightPathClear(origin, dest))
    {
        out.push_back(dest);
        return;
    }

    costFunction = PortalStepCost;
    Search(GetArea(originArea), GetArea(destArea)); // a miss still leads toward the last area reached
    out.clear();
    out.push_back(origin);
    // The nodes in the order they were closed, latest first, not their parent links: from the goal's
    // area, each later node whose area borders the current one adds its portal in front.
    const AStarNode* head = closedList;
    if (head != nullptr)
    {
        const PathArea* area = head->item;
        const std::size_t firstPortal = out.size();
        for (const AStarNode* node = head->next; node != nullptr; node = node->next)
        {
            const V3d portal = area->GetPortalTo(node->item->id);
            if (!IsZero(portal))
            {
                out.push_back(portal);
                area = node->item;
            }
        }
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(firstPortal), out.end());
    }
    out.push_back(dest);
}

void Pathfinder::RefineWayPoint(std::vector<V3d>& points, const bool keepLast)
{
    if (points.size() < 2)
    {
        return;
    }
    const std::size_t passes = points.size();
    bool appended = false;
    std::vector<V3d> segment;
    for (std::size_t pass = 0; pass < passes; ++pass)
    {
        segment.clear();
        GetPath(points[0], points[1], segment);
        // Later passes would ask for the same two points and get the same answer.
        if (segment.empty())
        {
            break;
        }
        appended = true;
        points.erase(points.begin());
        for (const V3d& point : segment)
        {
            const V3d& last = points.back();
            if (!Vec3Equal(point.x, point.y, point.z, last.x, last.y, last.z))
            {
                points.push_back(point);
            }
        }
        if (!keepLast)
        {
            points.erase(points.begin());
            return;
        }
    }
    // The passes end on a repeat of the point where they stopped; without any pass there is none,
    // and the route keeps its own last waypoint.
    if (keepLast && appended)
    {
        points.pop_back();
    }
}
