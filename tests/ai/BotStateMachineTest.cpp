/*
 * Drives bots through their state machine and checks when they change state, what a change does to
 * chains, and where they walk next. Tests place actors, chain points or timers by hand, then call
 * CheckTransitions, which decides on changes, or UpdateState, which acts within the state and runs
 * timers; Update does a whole frame. Bots share rammerActive, which lets one pursuer ram at a
 * time, and the manager's chain list. An arrest splits a tail off the player's chain into that
 * list, the pursuer comes to lead it, and a release or a merge removes it again.
 */
#include "AIFixtures.h"

#include "actors/ChainLink.h"
#include "ai/AIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using ai_fixtures::AIWorld;
using ai_fixtures::FiveAreasInARow;

constexpr float DT = 1.0f / 60.0f;

bool Same(const V3d& a, const V3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A world with the player's chain of three far off along +x (leader first, members behind it along
// -z), five areas in a row and the manager's frame time set.
class StateMachine : public AIWorld
{
public:
    StateMachine()
    {
        // At x = 3000 the chain is far outside the 500 within which a pursuer at the origin takes
        // up the chase, so none starts until a test moves something closer. Three members give two
        // links: links[0] behind the leader and links[1] before the last.
        MakePlayerChain({V3d{3000, 0, 0}, V3d{3000, 0, -40}, V3d{3000, 0, -80}});
        ai.pathfinder.LoadAreaText(FiveAreasInARow());
        ai.frameTime = DT;
    }

    // An AI chain of one pedestrian behind the bot, led by the bot, as an escort leads it.
    Chain* LeadChain(Actor* bot)
    {
        auto* chain = new Chain();
        const V3d position = bot->GetPosition();
        chain->StartWithLeader(MakeActor(2, V3d{position.x, position.y, position.z - 30}));
        ai.AddChain(chain);
        // The 1 puts the bot at the front, so the pedestrian that started the chain becomes
        // actors[1].
        chain->AddActor(bot, 1);
        bot->ledChain = chain;
        bot->arrestedChain = chain;
        return chain;
    }
};

TEST(BotTransitions, EachStateLeavesAtItsBoundaryAndNotBefore)
{
    using Arrange = std::function<void(StateMachine&, Actor&)>;
    const Arrange nothing = nullptr;
    // The limits differ in whether they are included. Starting a chase (under 500), giving up a
    // ram (over 150), ending a chase (over 20 seconds) and joining the tail (under 30, three radii
    // of 10) need the limit to be passed; a returning bot has already arrived at exactly its
    // radius.
    const struct
    {
        const char* name;
        int kind;
        int state;
        Arrange arrange;
        int expected;
    } cases[] = {
        {"a pursuer with the chain's head at exactly five sights", ACTOR_KIND_ARRESTER, PATROL,
         [](StateMachine& w, Actor&) {
             // Only the chain's stored head point is moved, not its leader: the range is measured
             // to points[0].
             w.playerChain->points[0] = V3d{500, 0, 0};
         },
         PATROL},
        {"a pursuer with the head just inside", ACTOR_KIND_ARRESTER, PATROL,
         [](StateMachine& w, Actor&) {
             w.playerChain->points[0] = V3d{499.99f, 0, 0};
         },
         PURSUIT},
        {"a walker never pursues", 2, PATROL,
         [](StateMachine& w, Actor&) {
             w.playerChain->points[0] = V3d{10, 0, 0};
         },
         PATROL},
        {"pursuit at exactly twenty seconds", ACTOR_KIND_ARRESTER, PURSUIT,
         [](StateMachine&, Actor& bot) { bot.stateTimer = 20.0f; }, PURSUIT},
        {"pursuit past twenty seconds", ACTOR_KIND_ARRESTER, PURSUIT,
         [](StateMachine&, Actor& bot) { bot.stateTimer = 20.01f; }, PATROL},
        {"ramming with the link at exactly 150", ACTOR_KIND_ARRESTER, RAM,
         [](StateMachine& w, Actor& bot)
         {
             bot.chasedLink = 0;
             w.playerChain->links[0]->position = V3d{150, 0, 0};
         },
         RAM},
        {"ramming with the link just past 150", ACTOR_KIND_ARRESTER, RAM,
         [](StateMachine& w, Actor& bot)
         {
             bot.chasedLink = 0;
             w.playerChain->links[0]->position = V3d{150.01f, 0, 0};
         },
         PURSUIT},
        {"ramming without a chased link", ACTOR_KIND_ARRESTER, RAM,
         [](StateMachine&, Actor& bot) { bot.chasedLink = -1; }, PURSUIT},
        {"a recruit with the tail at exactly three radii", 2, RECRUITED,
         [](StateMachine& w, Actor&) {
             w.playerChain->points.back() = V3d{30, 0, 0};
         },
         RECRUITED},
        {"a recruit with the tail just inside", 2, RECRUITED,
         [](StateMachine& w, Actor&) {
             w.playerChain->points.back() = V3d{29.99f, 0, 0};
         },
         RESUMING},
        {"dizzy with the timer at exactly 0", 2, DIZZY,
         [](StateMachine&, Actor& bot) { bot.stateTimer = 0.0f; }, DIZZY},
        {"an escort at exactly its radius from the last point", ACTOR_KIND_ARRESTER, ESCORT_CHAIN,
         [](StateMachine& w, Actor& bot)
         {
             w.LeadChain(&bot);
             bot.target = V3d{10, 0, 0};
         },
         ESCORT_CHAIN},
        {"a return at exactly its radius from the route", 2, RTN_PATROL,
         [](StateMachine&, Actor& bot) {
             bot.target = V3d{10, 0, 0};
         },
         PATROL},
        {"stalled with the timer run out", 2, STALLED,
         [](StateMachine&, Actor& bot) { bot.stateTimer = -0.01f; }, PATROL},
        {"a new bot", 2, RESUMING, nothing, RTN_PATROL},
    };
    for (const auto& c : cases)
    {
        StateMachine w;
        Actor* bot = w.MakeBot(c.kind, V3d{}, c.state);
        if (c.arrange)
        {
            c.arrange(w, *bot);
        }
        // The return value is true for rows that keep their state too, so it does not tell whether
        // a change took place.
        EXPECT_TRUE(w.ai.CheckTransitions(bot)) << c.name;
        EXPECT_EQ(bot->botState, c.expected) << c.name;
    }
}

TEST(BotTransitions, TheEscortsReleaseTimerRunsAndEndsTheEscort)
{
    StateMachine w;
    Actor* bot = w.MakeBot(ACTOR_KIND_ARRESTER, V3d{}, ESCORT_CHAIN);
    Chain* led = w.LeadChain(bot);
    // Fetched now because the release removes the chain, after which led must not be used to reach
    // the member.
    Actor* member = led->actors[1];
    member->escorted = 1;
    bot->path.push_back(V3d{700, 0, 0});
    // The limit of 1.5 must be passed: the first check finds exactly 1.5, keeps the escort and
    // adds a frame; the second finds about 1.517 and releases. Afterwards the timer reads -1.
    bot->releaseTimer = 1.5f;
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, ESCORT_CHAIN);
    EXPECT_FLOAT_EQ(bot->releaseTimer, 1.5f + DT);
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, PURSUIT);
    EXPECT_FLOAT_EQ(bot->releaseTimer, -1.0f);
    // Released: the member walks free and the chain is gone.
    EXPECT_EQ(bot->ledChain, nullptr);
    EXPECT_TRUE(w.ai.chains.empty());
    EXPECT_EQ(member->isFree, 1);
    EXPECT_EQ(member->escorted, 0);
    EXPECT_TRUE(bot->path.empty());
}

TEST(BotTransitions, OneChangeAFrameWithTheHitFirst)
{
    StateMachine w;
    Actor* bot = w.MakeBot(2, V3d{}, PATROL);
    // Both flags are up. The hit is served first and leaves recruited standing, so the next check
    // still recruits the bot, even with its dizzy time of 4 not run out, and then clears the flag.
    bot->gotHit = 1;
    bot->recruited = 1;
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, DIZZY);
    EXPECT_FLOAT_EQ(bot->stateTimer, 4.0f);
    EXPECT_EQ(bot->recruited, 1);
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, RECRUITED);
    EXPECT_EQ(bot->recruited, 0);

    // On its flank point while another bot rams: it waits, and the chase time is not looked at.
    Actor* pursuer = w.MakeBot(ACTOR_KIND_ARRESTER, V3d{0, 0, 200}, PURSUIT);
    pursuer->target = pursuer->GetPosition();
    pursuer->stateTimer = 25.0f;
    w.ai.rammerActive = 1;
    w.ai.CheckTransitions(pursuer);
    EXPECT_EQ(pursuer->botState, PURSUIT);
}

TEST(BotTransitions, OneBotRamsAtATime)
{
    const struct
    {
        const char* name;
        std::function<void(StateMachine&, Actor&)> leave;
        int left;
    } cases[] = {
        {"hit", [](StateMachine&, Actor& bot) { bot.gotHit = 1; }, DIZZY},
        {"the link lost", [](StateMachine&, Actor& bot) { bot.chasedLink = -1; }, PURSUIT},
        {"an arrest",
         [](StateMachine& w, Actor& bot) { bot.PlaceAt(w.playerChain->links[1]->GetPosition()); },
         ARREST_CHAIN},
    };
    for (const auto& c : cases)
    {
        StateMachine w;
        Actor* first = w.MakeBot(ACTOR_KIND_ARRESTER, V3d{2900, 0, 0}, PURSUIT);
        Actor* second = w.MakeBot(ACTOR_KIND_ARRESTER, V3d{3100, 0, 0}, PURSUIT);
        // Standing on its own target means the pursuer has reached its flank point, from which it
        // rams if no other bot does. The first one checked takes the turn, so the order of the two
        // calls matters.
        first->target = first->GetPosition();
        second->target = second->GetPosition();
        w.ai.CheckTransitions(first);
        w.ai.CheckTransitions(second);
        EXPECT_EQ(first->botState, RAM) << c.name;
        EXPECT_EQ(second->botState, PURSUIT) << c.name;

        // A link is named so that the -1 expected later shows the exit clearing it; the second row
        // sets -1 itself, as its reason to leave.
        first->chasedLink = 0;
        c.leave(w, *first);
        w.ai.CheckTransitions(first);
        EXPECT_EQ(first->botState, c.left) << c.name;
        EXPECT_EQ(w.ai.rammerActive, 0) << c.name;
        EXPECT_EQ(first->chasedLink, -1) << c.name;
        w.ai.CheckTransitions(second);
        EXPECT_EQ(second->botState, RAM) << c.name;
    }
}

TEST(BotArrest, ATouchedLinkSplitsOffTheTailForThePursuerToLead)
{
    StateMachine w;
    Chain* player = w.playerChain.get();
    Actor* last = player->actors[2];
    // Touching links[1] cuts between the second and third member: the player keeps two and the
    // last one leads a chain of its own.
    Actor* bot = w.MakeBot(ACTOR_KIND_ARRESTER, player->links[1]->GetPosition(), PURSUIT);
    w.ai.CheckTransitions(bot);

    ASSERT_EQ(w.ai.chains.size(), 1u);
    Chain* arrested = w.ai.chains[0];
    EXPECT_EQ(bot->botState, ARREST_CHAIN);
    EXPECT_EQ(bot->arrestedChain, arrested);
    // The pursuer's probe rays skip this shape; otherwise the very actor it walks toward would
    // count as an obstacle.
    EXPECT_EQ(bot->ignoredShape, AIWorld::ShapeOf(*last));
    EXPECT_EQ(player->actors.size(), 2u);
    EXPECT_EQ(arrested->GetLeader(), last);
    EXPECT_EQ(last->isFree, 0);
    EXPECT_EQ(last->botState, RESUMING);

    // Not yet at the arrested chain's head: it goes on walking there.
    const V3d head = arrested->GetHeadPoint();
    // Three radii of 10 is the limit and does not yet count as arrived; 29.9 does, and the bot
    // then takes the lead from the pedestrian.
    bot->PlaceAt(V3d{head.x - 30.0f, head.y, head.z});
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, ARREST_CHAIN);
    bot->PlaceAt(V3d{head.x - 29.9f, head.y, head.z});
    w.ai.CheckTransitions(bot);
    EXPECT_EQ(bot->botState, ESCORT_CHAIN);
    EXPECT_EQ(arrested->GetLeader(), bot);
    EXPECT_EQ(bot->ledChain, arrested);
    EXPECT_EQ(last->escorted, 1);
    ASSERT_GE(bot->path.size(), 2u);
    EXPECT_TRUE(Same(bot->path.front(), bot->GetPosition()));
    EXPECT_TRUE(Same(bot->target, bot->path.front()));
}

TEST(BotArrest, TheEscortHeadsForTheFartherPenOrTheFarthestAreaThereIs)
{
    const std::string fiveAreas = FiveAreasInARow();
    // Ids count from 0, so cutting the text before id=3 leaves three areas. If the marker were not
    // found, substr would keep the whole text and the row would test five.
    const std::string threeAreas = fiveAreas.substr(0, fiveAreas.find("id=3"));
    // The fifth area reduced to two corners: it has no centroid to head for.
    const std::string fourthFarthest = fiveAreas.substr(0, fiveAreas.find("id=4")) +
                                       "id=4\npolygon=700,0,-100;900,0,-100\nn=3\np=700,0,0\nr=150\n";
    // The distance is measured from the head of the player's chain, not from the bot, which stands
    // at 0 in all rows. With centroids at 400 and 800, a head at 600 is 200 from both and the
    // fifth area wins the tie; a head at 900 is 500 from the third and 100 from the fifth, so the
    // third is chosen. Without a usable fifth area the farthest centroid is taken.
    const struct
    {
        const char* name;
        std::string areas;
        float headX;
        bool escorts;
        float destinationX;
    } cases[] = {
        {"the fifth area, farther", fiveAreas, 0.0f, true, 800.0f},
        {"the fifth area, as far as the third", fiveAreas, 600.0f, true, 800.0f},
        {"the third area, farther", fiveAreas, 900.0f, true, 400.0f},
        {"three areas: the farthest", threeAreas, 0.0f, true, 400.0f},
        {"no fifth centroid: the farthest", fourthFarthest, 0.0f, true, 600.0f},
        {"no areas: let go at once", "", 0.0f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        StateMachine w;
        w.ai.pathfinder.LoadAreaText(c.areas);
        Actor* bot = w.MakeBot(ACTOR_KIND_ARRESTER, V3d{}, ARREST_CHAIN);
        Chain* arrested = new Chain();
        // At 10 from the bot the member is within the limit of 30, so the single check below
        // already reaches the handover.
        Actor* member = w.MakeActor(2, V3d{0, 0, 10});
        arrested->StartWithLeader(member);
        w.ai.AddChain(arrested);
        bot->arrestedChain = arrested;
        w.playerChain->points[0] = V3d{c.headX, 0, 0};

        w.ai.CheckTransitions(bot);
        if (c.escorts)
        {
            EXPECT_EQ(bot->botState, ESCORT_CHAIN) << c.name;
            ASSERT_FALSE(bot->path.empty()) << c.name;
            EXPECT_FLOAT_EQ(bot->path.back().x, c.destinationX) << c.name;
            EXPECT_FLOAT_EQ(bot->path.back().z, 0.0f) << c.name;
        }
        else
        {
            EXPECT_EQ(bot->botState, RTN_PATROL) << c.name;
            EXPECT_TRUE(w.ai.chains.empty()) << c.name;
            EXPECT_EQ(bot->ledChain, nullptr) << c.name;
            EXPECT_EQ(member->isFree, 1) << c.name;
            EXPECT_EQ(member->escorted, 0) << c.name;
        }
    }
}

TEST(BotArrest, ARecruitedLeaderBringsItsArrestedChainIntoThePlayers)
{
    StateMachine w;
    Chain* player = w.playerChain.get();
    Actor* pursuer = w.MakeBot(ACTOR_KIND_ARRESTER, player->links[0]->GetPosition(), PURSUIT);
    Actor* leader = player->actors[1];
    w.ai.AddBot(leader);
    w.ai.CheckTransitions(pursuer);
    ASSERT_EQ(pursuer->botState, ARREST_CHAIN);
    Chain* arrested = pursuer->arrestedChain;
    ASSERT_EQ(arrested->actors.size(), 2u);
    // Far from the arrested chain's head, so the pursuer cannot take the lead before the leader is
    // recruited away.
    pursuer->PlaceAt(V3d{-2000, 0, 0});

    // What the pick-up rule does when the player's leader touches the arrested chain's leader.
    leader->isFree = 1;
    leader->recruited = 1;
    leader->ledChain = arrested;
    w.ai.CheckTransitions(leader);
    EXPECT_EQ(leader->botState, RECRUITED);
    // With the chain's leader recruited, the pursuer gives up the arrest although the chain still
    // exists; the chain goes only when the leader reaches the player's tail and both members join.
    w.ai.CheckTransitions(pursuer);
    EXPECT_EQ(pursuer->botState, RTN_PATROL);

    leader->PlaceAt(player->GetTailPoint());
    w.ai.CheckTransitions(leader);
    EXPECT_EQ(leader->botState, RESUMING);
    EXPECT_EQ(player->actors.size(), 3u);
    EXPECT_TRUE(w.ai.chains.empty());
    EXPECT_EQ(leader->ledChain, nullptr);
    EXPECT_EQ(pursuer->arrestedChain, nullptr);
    for (const Actor* member : player->actors)
    {
        EXPECT_EQ(member->isFree, 0);
    }
}

TEST(BotRoutes, ANewBotWalksFromWhereItStandsToTheNearestPointOfItsRoute)
{
    StateMachine w;
    WaypointPath route;
    // All three equally near: the first wins. It lies outside every area, so no portals come between.
    route.points = {V3d{100, 0, 200}, V3d{300, 0, 0}, V3d{-100, 0, 0}};
    w.ai.SetRoutes({route});
    Actor* bot = w.MakeBot(2, V3d{100, 45, 0}, RESUMING);
    w.ai.Update(DT);
    EXPECT_EQ(bot->botState, RTN_PATROL);
    // Route point 0 is where it walks now; the index already names the point to take after it.
    EXPECT_EQ(bot->waypointIndex, 1);
    // It stood on its first path point, so it took the next one at its own height.
    EXPECT_TRUE(Same(bot->target, V3d{100, 45, 200}));
    EXPECT_TRUE(bot->path.empty());
}

TEST(BotRoutes, ABotWithoutAUsableRouteStaysWhereItStarted)
{
    const struct
    {
        const char* name;
        std::vector<WaypointPath> routes;
        int routeIndex;
    } cases[] = {
        {"a route number past the routes", {WaypointPath{{V3d{500, 0, 0}}}}, 3},
        {"no route", {WaypointPath{{V3d{500, 0, 0}}}}, NO_ROUTE},
        {"an empty route", {WaypointPath{}}, 0},
        {"no routes at all", {}, 0},
    };
    for (const auto& c : cases)
    {
        StateMachine w;
        w.ai.SetRoutes(c.routes);
        const V3d home{40, 0, 20};
        Actor* bot = w.MakeBot(2, home, RESUMING);
        bot->routeIndex = c.routeIndex;
        // Getting from RESUMING through RTN_PATROL to PATROL takes more than one frame, and the
        // remaining frames show that the target then stays put.
        for (int frame = 0; frame < 5; ++frame)
        {
            w.ai.Update(DT);
        }
        EXPECT_EQ(bot->botState, PATROL) << c.name;
        EXPECT_EQ(bot->waypointIndex, 0) << c.name;
        EXPECT_TRUE(Same(bot->target, home)) << c.name;
    }
}

// A bot whose left whisker meets another character right beside it: every probing step is blocked.
class BlockedBot : public StateMachine
{
public:
    explicit BlockedBot(const int state)
    {
        bot = MakeBot(2, V3d{}, state, 2.0f);
        MakeActor(2, V3d{-3.5f, 0, 9}, 3.75f);
        // The target at (100, 100) in x and z differs from route point 1 at (500, 500), so a
        // patrol entered anew, which would head for that point, shows in the target.
        bot->target = V3d{100, 0, 100};
        bot->waypointIndex = 1;
        WaypointPath route;
        route.points = {V3d{0, 0, 500}, V3d{500, 0, 500}};
        ai.SetRoutes({route});
    }

    Actor* bot = nullptr;
};

TEST(BotStall, ABlockedStepStandsTheBotStillAndItWalksOnAsItWas)
{
    BlockedBot w(PATROL);
    w.ai.UpdateState(w.bot);
    EXPECT_EQ(w.bot->botState, STALLED);
    EXPECT_FLOAT_EQ(w.bot->stateTimer, 2.0f);
    EXPECT_FLOAT_EQ(w.bot->speedFactor, 0.0f);
    EXPECT_TRUE(Same(w.bot->target, V3d{100, 0, 100})); // no exit: the target stays

    // One long frame takes the timer from 2 to about -0.01, below 0, and the next check lets the
    // bot go.
    w.ai.frameTime = 2.01f;
    w.ai.UpdateState(w.bot);
    w.ai.CheckTransitions(w.bot);
    EXPECT_EQ(w.bot->botState, PATROL);
    EXPECT_FLOAT_EQ(w.bot->stateTimer, 0.0f);
    // No entry either: the target is not the route's point 1.
    EXPECT_TRUE(Same(w.bot->target, V3d{100, 0, 100}));
    EXPECT_EQ(w.bot->waypointIndex, 1);
}

TEST(BotStall, AStalledEscortKeepsLeadingItsChain)
{
    BlockedBot w(ESCORT_CHAIN);
    Chain* led = w.LeadChain(w.bot);
    w.bot->path.push_back(V3d{700, 0, 0});
    w.ai.UpdateState(w.bot);
    EXPECT_EQ(w.bot->botState, STALLED);
    EXPECT_EQ(w.bot->ledChain, led);
    w.ai.frameTime = 2.01f;
    w.ai.UpdateState(w.bot);
    w.ai.CheckTransitions(w.bot);
    // The stall ends in PATROL, not ESCORT_CHAIN, yet the bot remains leader and its chain stays
    // in the manager's list.
    EXPECT_EQ(w.bot->botState, PATROL);
    EXPECT_EQ(w.bot->ledChain, led);
    ASSERT_EQ(w.ai.chains.size(), 1u);
    EXPECT_EQ(led->GetLeader(), w.bot);
    // The chain goes with the bot's references when it is removed.
    EXPECT_TRUE(w.ai.RemoveChain(led));
    EXPECT_EQ(w.bot->ledChain, nullptr);
    EXPECT_EQ(w.bot->arrestedChain, nullptr);
}

} // namespace
