/*
 * Drives the AI manager through whole frames and single calls in a small staged scene, checking
 * which bots a frame serves and probes, how fast pursuers may run, which chain link a bot touches,
 * and what a reset or a chain's removal forgets. Tests place actors through the world's helpers,
 * call Update or one method, then read the public fields of bots and manager. GoogleTest builds a
 * new fixture for each test, so bots and chains do not carry over. The manager's static counters
 * outlive it: building a world sets lastServedBot to -1, but a test that reads frameCounter must
 * set it first.
 */
#include "AIFixtures.h"

#include "actors/ChainLink.h"
#include "ai/AIManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ai_fixtures::AIWorld;

constexpr float DT = 1.0f / 60.0f;
// Never written by a probe: a bot whose probe distance keeps it did not probe.
constexpr float NOT_PROBED = -1.0f;

// The world is a base class, so tests reach ai, world and playerChain by name. MakeWalker and
// Probed work as a pair: the first plants the marker in probeDistance, the second reads it and
// plants it again.
class Manager : public ::testing::Test, public AIWorld
{
protected:
    // A walker in PATROL with its target off to its right, so that every served frame turns it.
    Actor* MakeWalker(const int kind, const V3d& position, const int state = PATROL)
    {
        Actor* bot = MakeBot(kind, position, state);
        // Equal offsets in x and z put the target 45 degrees to the right of the +z facing, so a
        // single turn step already makes Heading differ from zero.
        bot->target = V3d{position.x + 300.0f, position.y, position.z + 300.0f};
        bot->probeDistance = NOT_PROBED;
        return bot;
    }

    // Reading re-arms the marker, so each call answers for the frames since the previous call.
    // Asking twice about one frame would give false the second time.
    static bool Probed(Actor* bot)
    {
        const bool probed = bot->probeDistance != NOT_PROBED;
        bot->probeDistance = NOT_PROBED;
        return probed;
    }
};

TEST_F(Manager, TheProbeBudgetRotatesThroughTheBots)
{
    Actor* bots[] = {MakeWalker(2, V3d{-100, 0, 0}), MakeWalker(2, V3d{0, 0, 0}),
                     MakeWalker(2, V3d{100, 0, 0})};
    // lastServedBot starts at -1, so the first frame begins at index 0 and ends on 1. The next
    // begins at (1 + 1) mod 3 = 2 and wraps round to 0, which leaves out bot 1.
    ai.Update(DT);
    EXPECT_TRUE(Probed(bots[0]));
    EXPECT_TRUE(Probed(bots[1]));
    EXPECT_FALSE(Probed(bots[2]));
    EXPECT_EQ(AIManager::lastServedBot, 1);

    ai.Update(DT);
    EXPECT_TRUE(Probed(bots[2]));
    EXPECT_TRUE(Probed(bots[0]));
    EXPECT_FALSE(Probed(bots[1]));
    EXPECT_EQ(AIManager::lastServedBot, 0);
}

TEST_F(Manager, ALoneBotProbesEveryFrameUnlessOnTheFrustumsEdge)
{
    Actor* bot = MakeWalker(2, V3d{0, 0, 0});
    // With one bot the rotation comes back to index 0 every time, so no frame may skip it.
    for (int frame = 0; frame < 3; ++frame)
    {
        ai.Update(DT);
        EXPECT_TRUE(Probed(bot)) << frame;
    }
    // At the far plane.
    bot->PlaceAt(V3d{0, 0, 500});
    // The camera stands at z = -500 with its far plane at 1000, so z = 500 puts the bot's box
    // across that plane, partly in view.
    ai.Update(DT);
    EXPECT_FALSE(Probed(bot));
}

TEST_F(Manager, HeldBotsAndWalkersOutOfViewAreLeftAlone)
{
    Actor* held = MakeWalker(2, V3d{0, 0, 0});
    held->isFree = 0;
    Actor* outside = MakeWalker(2, V3d{5000, 0, 0});
    // A non-zero timer shows whether the skipped walker's state ran at all: it must still read 1.5
    // after the frame.
    outside->stateTimer = 1.5f;
    Actor* onEdge = MakeWalker(2, V3d{0, 0, 500}, RTN_PATROL);
    onEdge->path.push_back(V3d{0, 0, 900});
    // As far outside the view as the walker, but of the arresting kind, which is served wherever
    // it stands.
    Actor* pursuer = MakeWalker(ACTOR_KIND_ARRESTER, V3d{-5000, 0, 0});

    ai.Update(DT);
    const struct
    {
        const char* name;
        Actor* bot;
        bool served;
        bool probed;
    } cases[] = {
        {"held in a chain", held, false, false},
        {"a walker out of view", outside, false, false},
        {"a walker on the frustum's edge", onEdge, true, false},
        {"a pursuer out of view", pursuer, true, true},
    };
    for (const auto& c : cases)
    {
        // Actors start facing +z, a heading of 0, so any other heading means the bot was served
        // and turned toward its target.
        EXPECT_EQ(Heading(*c.bot) != 0.0f, c.served) << c.name;
        EXPECT_EQ(Probed(c.bot), c.probed) << c.name;
    }
    EXPECT_EQ(outside->botState, PATROL);
    EXPECT_FLOAT_EQ(outside->stateTimer, 1.5f);
    EXPECT_FLOAT_EQ(ControllerPosition(*outside).x, 5000.0f);
    // The held and hidden bots took none of the budget of three: both served bots probed, and the
    // last of them is the last served.
    EXPECT_EQ(AIManager::lastServedBot, 3);
}

TEST(ManagerSpeeds, PursuersAfterTheChainRunWithItsSpeedAndNobodyBelowEighty)
{
    // The expected values fit 800 times the average speed with a floor of 80: 0.25 gives 200,
    // while 0.05 would give 40 and is raised to 80. A patrolling arrester and a pursuer of another
    // kind stay at 80 whatever the chain's speed.
    const struct
    {
        int kind;
        int state;
        float averageSpeed;
        float expected;
    } cases[] = {
        {ACTOR_KIND_ARRESTER, PURSUIT, 0.25f, 200.0f},
        {ACTOR_KIND_ARRESTER, PURSUIT, 0.05f, 80.0f},
        {ACTOR_KIND_ARRESTER, RAM, 0.25f, 200.0f},
        {ACTOR_KIND_ARRESTER, PATROL, 0.25f, 80.0f},
        {2, PURSUIT, 0.25f, 80.0f},
    };
    for (const auto& c : cases)
    {
        // A rig for each case keeps bots and chains apart. Its scope must end before the next
        // begins, since the destructor sets the global thePhysicsWorld to null.
        AIWorld rig;
        rig.MakePlayerChain({V3d{3000, 0, 0}, V3d{3000, 0, -40}});
        rig.playerChain->averageSpeed = c.averageSpeed;
        Actor* bot = rig.MakeBot(c.kind, V3d{}, c.state);
        rig.ai.Update(DT);
        EXPECT_FLOAT_EQ(bot->maxSpeed, c.expected) << c.kind << " " << c.state << " " << c.averageSpeed;
    }
}

TEST_F(Manager, ALinkIsTouchedOnlyStrictlyWithinReachAndInLinkOrder)
{
    MakePlayerChain({V3d{0, 0, 0}, V3d{0, 0, -40}, V3d{0, 0, -80}});
    ChainLink* first = playerChain->links[0];
    ChainLink* second = playerChain->links[1];
    first->position = V3d{10, 0, 0};
    second->position = V3d{0, 0, 0};
    Actor* bot = MakeBot(ACTOR_KIND_ARRESTER, V3d{1, 0, 0}, PURSUIT);
    // With the default radius of 10 this is 15 plus twice the link's size.
    const float reach = 1.5f * bot->radius + 2.0f * second->size;
    EXPECT_EQ(ai.FindTouchedLink(bot), first); // nearer to the second, but the first comes first

    // Moved far off, the first link can no longer win by order, so the cases below measure the
    // second alone.
    first->position = V3d{5000, 0, 0};
    // Distance counts in the ground plane only: a height difference of 900 neither prevents a
    // touch just inside the reach nor makes one at exactly the reach.
    const struct
    {
        V3d position;
        bool touched;
    } cases[] = {
        {{reach, 0, 0}, false},
        {{reach - 0.01f, 0, 0}, true},
        {{reach - 0.01f, 900, 0}, true},
        {{0, -900, -reach}, false},
    };
    for (const auto& c : cases)
    {
        bot->PlaceAt(c.position);
        EXPECT_EQ(ai.FindTouchedLink(bot), c.touched ? second : nullptr)
            << c.position.x << " " << c.position.z;
    }
}

TEST_F(Manager, AResetForgetsTheRammerAndKeepsTheProgramWideCounters)
{
    Actor* rammer = MakeBot(ACTOR_KIND_ARRESTER, V3d{}, RAM);
    // MakeBot only assigns botState; entering the state is what claims the rammer slot.
    ai.EnterState(rammer);
    ASSERT_EQ(ai.rammerActive, 1);
    MakePlayerChain({V3d{0, 0, 0}});
    ai.Clear();
    EXPECT_EQ(ai.rammerActive, 0);
    EXPECT_EQ(ai.playerChain, nullptr);
    EXPECT_TRUE(ai.bots.empty());
    EXPECT_EQ(ai.physicsWorld, nullptr);
    EXPECT_EQ(ai.camera, nullptr);
    // Clear has already zeroed the flag, so it is raised by hand to show that Init resets it too.
    ai.rammerActive = 1;
    ai.Init("no-such-area-list.txt", &world, camera);
    EXPECT_EQ(ai.rammerActive, 0);

    // Four bots: the budget of three ends on the third.
    for (int i = 0; i < 4; ++i)
    {
        MakeWalker(2, V3d{-100.0f + 50.0f * i, 0, 0});
    }
    ai.Update(DT);
    ASSERT_EQ(AIManager::lastServedBot, 2);
    ai.Clear();
    ai.Init("no-such-area-list.txt", &world, camera);
    // With two bots the next frame starts at (2 + 1) mod 2 = 1, so it ends on 0.
    MakeWalker(2, V3d{0, 0, 0});
    MakeWalker(2, V3d{50, 0, 0});
    ai.Update(DT);
    EXPECT_EQ(AIManager::lastServedBot, 0);

    // The log frame comes every twentieth update of the program, resets or not.
    AIManager::frameCounter = 0;
    for (int i = 0; i < 7; ++i)
    {
        ai.Update(DT);
    }
    // The later updates run with no bots, world or camera and are still counted: 7 + 12 = 19, and
    // the twentieth wraps the counter to 0.
    ai.Clear();
    for (int i = 0; i < 12; ++i)
    {
        ai.Update(DT);
    }
    EXPECT_EQ(AIManager::frameCounter, 19);
    ai.Update(DT);
    EXPECT_EQ(AIManager::frameCounter, 0);
}

TEST_F(Manager, RemovingAChainClearsEveryReferenceToItAndFreesWhatIsLeft)
{
    MakePlayerChain({V3d{0, 0, 0}, V3d{0, 0, -40}});
    Chain* chains[3] = {};
    Actor* members[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        members[i] = MakeActor(2, V3d{300.0f * i, 0, 500});
        chains[i] = new Chain();
        chains[i]->StartWithLeader(members[i]);
        chains[i]->AddActor(MakeActor(3, V3d{300.0f * i, 0, 460}), 0);
        ai.AddChain(chains[i]);
        EXPECT_EQ(members[i]->isFree, 0);
        EXPECT_EQ(members[i]->botState, RESUMING);
    }
    EXPECT_EQ(ai.FindChainOfActor(members[2]), chains[2]);
    // The player's chain is held apart from the list that AddChain fills, so its leader is not
    // found there.
    EXPECT_EQ(ai.FindChainOfActor(playerChain->GetLeader()), nullptr);

    Actor* arrestsFirst = MakeBot(ACTOR_KIND_ARRESTER, V3d{-500, 0, 0}, ARREST_CHAIN);
    arrestsFirst->arrestedChain = chains[0];
    Actor* arrestsLast = MakeBot(ACTOR_KIND_ARRESTER, V3d{500, 0, 0}, ARREST_CHAIN);
    arrestsLast->arrestedChain = chains[2];
    Actor* leadsFirst = MakeBot(2, V3d{0, 0, 900}, PATROL);
    leadsFirst->ledChain = chains[0];

    // Broken down to its leader before its pursuer came: the leader walks free again.
    chains[0]->DetachLast();
    // Removal must clear arrestedChain and ledChain in the bots that point to this chain and leave
    // other references alone. The list closes up, so the third chain moves to index 1.
    EXPECT_TRUE(ai.RemoveChain(chains[0]));
    EXPECT_FALSE(ai.RemoveChain(chains[0]));
    ASSERT_EQ(ai.chains.size(), 2u);
    EXPECT_EQ(ai.chains[1], chains[2]);
    EXPECT_EQ(arrestsLast->arrestedChain, chains[2]);
    EXPECT_EQ(arrestsFirst->arrestedChain, nullptr);
    EXPECT_EQ(leadsFirst->ledChain, nullptr);
    EXPECT_EQ(members[0]->isFree, 1);

    // Merged into the player's chain, the leader left behind stays held there.
    playerChain->Merge(chains[2]);
    // Merge has handed the members to the player's chain, so removal must not set this leader free
    // as it did the first one.
    EXPECT_TRUE(ai.RemoveChain(chains[2]));
    EXPECT_EQ(members[2]->isFree, 0);
    EXPECT_TRUE(playerChain->ContainsActor(members[2]));
    EXPECT_EQ(arrestsLast->arrestedChain, nullptr);

    // Both pursuers go back to their routes at their next check.
    EXPECT_TRUE(ai.CheckTransitions(arrestsFirst));
    EXPECT_EQ(arrestsFirst->botState, RTN_PATROL);
    EXPECT_TRUE(ai.CheckTransitions(arrestsLast));
    EXPECT_EQ(arrestsLast->botState, RTN_PATROL);
}

TEST_F(Manager, AddsOnlyRealBotsAndLogsEveryStateByItsWord)
{
    ai.AddBot(nullptr);
    ai.AddChain(nullptr);
    EXPECT_TRUE(ai.bots.empty());
    EXPECT_TRUE(ai.chains.empty());

    // The index is the state's number; 9 to 12 have no word of their own and share NO_STATE.
    const char* words[] = {"PATROL",    "PURSUIT",      "RAM",          "FLANK", "RTN_PATROL",
                           "RECRUITED", "ARREST_CHAIN", "ESCORT_CHAIN", "DIZZY", "NO_STATE",
                           "NO_STATE",  "NO_STATE",     "NO_STATE"};
    for (int state = 0; state < 13; ++state)
    {
        EXPECT_STREQ(GetBotStateWord(state), words[state]) << state;
    }

    Actor* bot = MakeBot(2, V3d{}, RECRUITED);
    ai.log.enabled = 1;
    ai.LogBotState(0); // only escorted bots are logged
    bot->escorted = 1;
    ai.LogBotState(0);
    // Index 7 lies past the single bot and must add nothing, so the first and last matches in the
    // log below are the same entry.
    ai.LogBotState(7);
    const std::string log = folder.Read("AIManager.html");
    EXPECT_NE(log.find("bot = 0, size = 1RECRUITED"), std::string::npos) << log;
    EXPECT_EQ(log.find("bot = 0, size = 1RECRUITED"), log.rfind("bot = 0"));
    EXPECT_TRUE(ai.logText.empty());
}

TEST_F(Manager, AStateThatDoesNotExistIsNotRun)
{
    Actor* bot = MakeBot(2, V3d{}, 12);
    // A pending hit gives the check something to react to, yet numbers on both sides of the range,
    // 12 and -1, must return false. State 12 also stays as it was.
    bot->gotHit = 1;
    EXPECT_FALSE(ai.CheckTransitions(bot));
    EXPECT_EQ(bot->botState, 12);
    bot->botState = -1;
    EXPECT_FALSE(ai.CheckTransitions(bot));
}

} // namespace
