#include "AIFixtures.h"

#include "ai/AStar.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace
{

using ai_fixtures::EnteredFolder;

// Step costs by (from, to) id; a missing entry costs 1.
std::map<std::pair<int, int>, float> stepCosts;

float TableCost(const AStarNode* parent, const AStarNode* child)
{
    const auto found = stepCosts.find({parent->item->id, child->item->id});
    return found != stepCosts.end() ? found->second : 1.0f;
}

// A search over a table of neighbours. Every area is entered through its own point, which stands on
// the goal's centroid (h = 0) unless a test moves it.
class TableSearch : public AStar
{
public:
    explicit TableSearch(const int count) : items(count), entries(count), neighbours(count)
    {
        for (int id = 0; id < count; ++id)
        {
            items[id].id = id;
        }
        goal.id = 99; // in no table: the search runs until the open list is empty
    }

    void ExpandNode(AStarNode* node) override
    {
        expanded.push_back(node->item->id);
        for (const int next : neighbours[node->item->id])
        {
            AStarNode candidate;
            candidate.position = &entries[next];
            candidate.item = &items[next];
            LinkChild(node, candidate);
        }
    }

    const AStarNode* Closed(const int id) const
    {
        for (const AStarNode* node = closedList; node != nullptr; node = node->next)
        {
            if (node->item->id == id)
            {
                return node;
            }
        }
        return nullptr;
    }

    std::vector<PathArea> items;
    std::vector<V3d> entries;
    std::vector<std::vector<int>> neighbours;
    std::vector<int> expanded;
    PathArea goal;
};

class AStarSearch : public ::testing::Test
{
protected:
    void SetUp() override { stepCosts.clear(); }
    EnteredFolder folder;
};

TEST_F(AStarSearch, StartingOnTheGoalClosesOnlyTheRoot)
{
    TableSearch search(2);
    search.neighbours[0] = {1};
    EXPECT_TRUE(search.Search(&search.items[0], &search.items[0]));
    EXPECT_TRUE(search.expanded.empty());
    ASSERT_NE(search.closedList, nullptr);
    EXPECT_EQ(search.closedList->item, &search.items[0]);
    EXPECT_EQ(search.closedList->next, nullptr);
    EXPECT_FALSE(search.Search(nullptr, &search.items[0]));
}

TEST_F(AStarSearch, EachStepCostIsTruncatedBeforeItIsAdded)
{
    const struct
    {
        float cost;
        bool tableCosts;
        int expectedG;
    } cases[] = {{0.9f, true, 0}, {2.9f, true, 6}, {0.0f, false, 3}, {2e9f, true, 300000000}};
    for (const auto& c : cases)
    {
        stepCosts = {{{0, 1}, c.cost}, {{1, 2}, c.cost}, {{2, 3}, c.cost}};
        TableSearch search(4);
        search.neighbours = {{1}, {2}, {3}, {}};
        search.costFunction = c.tableCosts ? TableCost : nullptr;
        ASSERT_TRUE(search.Search(&search.items[0], &search.items[3])) << c.cost;
        EXPECT_EQ(search.closedList->g, c.expectedG) << c.cost;
    }
}

TEST_F(AStarSearch, TheOpenListTakesNewNodesFirstAmongEqualsAndIsNotResorted)
{
    // Equal f: the node linked last is expanded first.
    TableSearch ties(3);
    ties.neighbours = {{1, 2}, {}, {}};
    EXPECT_FALSE(ties.Search(&ties.items[0], &ties.goal));
    EXPECT_EQ(ties.expanded, (std::vector<int>{0, 2, 1}));

    // Node 1 improves from 5 to 3 after node 2 is expanded, but keeps its place behind node 3 (4).
    TableSearch improving(4);
    improving.neighbours = {{1, 2, 3}, {}, {1}, {}};
    improving.costFunction = TableCost;
    stepCosts = {{{0, 1}, 5.0f}, {{0, 2}, 3.0f}, {{0, 3}, 4.0f}, {{2, 1}, 0.5f}};
    EXPECT_FALSE(improving.Search(&improving.items[0], &improving.goal));
    EXPECT_EQ(improving.expanded, (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(improving.Closed(1)->g, 3);
    EXPECT_EQ(improving.Closed(1)->parent, improving.Closed(2));
}

TEST_F(AStarSearch, ALowerCostToAClosedNodeReachesItsDescendants)
{
    // 0 = start, 1 = X, 2 = Y (entered far from the goal, so it comes last), 3 = C, 4 = D, 5 = E.
    TableSearch search(6);
    search.neighbours = {{1, 2}, {3, 4}, {1}, {5}, {5}, {}};
    search.entries[2] = V3d{1.0f, 0.0f, 0.0f};
    search.costFunction = TableCost;
    stepCosts = {{{0, 1}, 5.0f}, {{0, 2}, 1.0f}, {{1, 3}, 5.0f}, {{1, 4}, 1.0f},
                 {{3, 5}, 1.0f}, {{4, 5}, 5.0f}, {{2, 1}, 1.0f}};
    EXPECT_FALSE(search.Search(&search.items[0], &search.goal));
    EXPECT_EQ(search.expanded, (std::vector<int>{0, 1, 4, 3, 5, 2}));

    const AStarNode* x = search.Closed(1);
    const AStarNode* c = search.Closed(3);
    const AStarNode* d = search.Closed(4);
    const AStarNode* e = search.Closed(5);
    EXPECT_EQ(x->g, 2);
    EXPECT_EQ(x->parent, search.Closed(2));
    EXPECT_EQ(c->g, 7);
    EXPECT_EQ(c->parent, x);
    EXPECT_EQ(d->g, 3);
    EXPECT_EQ(d->parent, x);
    // E was reached from C at its own g (11) and stayed D's; D's improvement reaches it first.
    EXPECT_EQ(e->g, 8);
    EXPECT_EQ(e->f, 8);
    EXPECT_EQ(e->parent, d);
    // Every reachable node is closed, the last expanded first.
    EXPECT_EQ(search.closedList, search.Closed(2));
    int closed = 0;
    for (const AStarNode* node = search.closedList; node != nullptr; node = node->next)
    {
        ++closed;
    }
    EXPECT_EQ(closed, 6);
}

TEST_F(AStarSearch, TheBareSearchKnowsNoNeighbours)
{
    AStar bare;
    PathArea start;
    start.id = 1;
    PathArea goal;
    goal.id = 2;
    EXPECT_FALSE(bare.Search(&start, &goal));
    ASSERT_NE(bare.closedList, nullptr);
    EXPECT_EQ(bare.closedList->next, nullptr);
    EXPECT_TRUE(bare.Search(&start, &start));
}

} // namespace
