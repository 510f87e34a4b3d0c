/*
 * Loads the built default level and checks two things on it: that refining the routes kept their
 * points and stayed inside the areas, and that in a minute of play the pursuers arrest the
 * player's followers and release them in a pen. Each frame of that run steers the player, moves
 * the world, runs the AI and then tests the rules that must hold between bots and chains. The
 * checks after the loop depend on what was gathered during it.
 */
#include "DefaultLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{

using ai_level::DefaultLevel;

constexpr float DT = 1.0f / 60.0f;

class DefaultLevelRun : public ::testing::Test
{
protected:
    // Built anew for each test. Its constructor stops early when loading fails and leaves
    // playerChain null, so a test must assert loaded before it uses the level.
    DefaultLevel level;
};

TEST_F(DefaultLevelRun, EveryRouteIsThreadedThroughTheAreas)
{
    ASSERT_TRUE(level.loaded);
    ASSERT_TRUE(level.areasLoaded);
    ASSERT_EQ(level.ai.pathfinder.areas.size(), 7u);
    ASSERT_EQ(level.ai.routes.size(), level.routesInFile.size());
    for (std::size_t r = 0; r < level.ai.routes.size(); ++r)
    {
        // The refined route keeps the file's points in their order, with portals between them.
        const std::vector<V3d>& refined = level.ai.routes[r].points;
        const std::vector<V3d>& file = level.routesInFile[r].points;
        ASSERT_FALSE(file.empty()) << r;
        // next counts the file's points met so far, in order, and portals are passed over. Only if
        // it ends at file.size() were all of them kept in sequence. Heights are left out of the
        // comparison.
        std::size_t next = 0;
        for (const V3d& point : refined)
        {
            if (next < file.size() && point.x == file[next].x && point.z == file[next].z)
            {
                ++next;
            }
            EXPECT_NE(level.ai.pathfinder.FindArea(point), -1) << "route " << r;
        }
        EXPECT_EQ(next, file.size()) << "route " << r;
    }
}

TEST_F(DefaultLevelRun, PursuersArrestPartOfTheChainAndLeadItToAHoldingPen)
{
    ASSERT_TRUE(level.loaded);
    std::vector<Actor*> pursuers;
    for (Actor* bot : level.ai.bots)
    {
        if (bot->kind == ACTOR_KIND_ARRESTER)
        {
            pursuers.push_back(bot);
        }
    }
    ASSERT_EQ(pursuers.size(), 2u);
    const std::set<int> pens = {level.ai.pathfinder.areas[2].id, level.ai.pathfinder.areas[4].id};

    // The player walks the chain up to the pursuers' beat and keeps it there, for a minute: the
    // level's walls make the way to a pen a long one.
    const V3d beat{-600, 0, 2100};
    std::vector<int> previous(pursuers.size(), PATROL);
    std::vector<std::set<int>> seen(pursuers.size());
    std::vector<int> releasedIn;
    for (int frame = 0; frame < 60 * 60; ++frame)
    {
        level.SteerPlayerToward(beat, DT);
        level.PlayFrame(DT);

        for (const Actor* bot : level.ai.bots)
        {
            ASSERT_GE(bot->botState, PATROL) << frame;
            ASSERT_LE(bot->botState, RESUMING) << frame;
            for (const Chain* chain : {bot->arrestedChain, bot->ledChain})
            {
                if (chain != nullptr)
                {
                    // Only addresses are compared, so this works even when the chain has been
                    // deleted and must not be read.
                    ASSERT_NE(std::find(level.ai.chains.begin(), level.ai.chains.end(), chain),
                              level.ai.chains.end())
                        << "a bot names a chain that is gone, frame " << frame;
                }
            }
        }
        for (const Chain* chain : level.ai.chains)
        {
            for (const Actor* member : chain->actors)
            {
                ASSERT_TRUE(member->kind == ACTOR_KIND_ARRESTER || member->isFree == 0) << frame;
            }
        }
        for (std::size_t i = 0; i < pursuers.size(); ++i)
        {
            const int state = pursuers[i]->botState;
            seen[i].insert(state);
            // Any way out of the escort counts, a stall included, and the area is read in the same
            // frame, before the pursuer walks off.
            if (previous[i] == ESCORT_CHAIN && state != ESCORT_CHAIN)
            {
                releasedIn.push_back(level.ai.pathfinder.FindArea(pursuers[i]->GetPosition()));
            }
            previous[i] = state;
        }
    }

    for (std::size_t i = 0; i < pursuers.size(); ++i)
    {
        EXPECT_EQ(seen[i].count(PURSUIT), 1u) << i;
        EXPECT_EQ(seen[i].count(ARREST_CHAIN), 1u) << i;
        EXPECT_EQ(seen[i].count(ESCORT_CHAIN), 1u) << i;
        // Back on the way to its beat.
        EXPECT_EQ(pursuers[i]->botState, RTN_PATROL) << i;
        EXPECT_EQ(pursuers[i]->ledChain, nullptr) << i;
    }
    // Both pursuers escorted and ended in another state, so each left the escort at least once; a
    // total of two means each left exactly once.
    ASSERT_EQ(releasedIn.size(), pursuers.size());
    for (const int area : releasedIn)
    {
        EXPECT_EQ(pens.count(area), 1u) << "released in area " << area;
    }
    EXPECT_TRUE(level.ai.chains.empty());
    // Only the leader remains: all three followers were taken.
    EXPECT_EQ(level.playerChain->actors.size(), 1u);
    EXPECT_EQ(level.ai.rammerActive, 0);
    // The arrested pedestrians walk free again.
    for (const Actor* bot : level.ai.bots)
    {
        EXPECT_EQ(bot->isFree, 1);
    }
}

} // namespace
