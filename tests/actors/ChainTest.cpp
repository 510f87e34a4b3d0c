/*
 * Checks who belongs to a chain and what the chain works out from its members. Adding, detaching,
 * cutting, splitting and merging each have to leave n actors with n - 1 links and 2n - 1 points,
 * and a controller in the physics world for each link. The searches are checked against distances
 * set by hand: for an overstretched link, for a link near a spot and for the place a pursuer heads
 * for. The last fixture uses animated actors to see which clip the leader of a split chain changes
 * to. A chain does not own its actors, so the tests destroy the clumps themselves, after the
 * chains are gone.
 */
#include "ActorFixtures.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "actors/Vec3.h"
#include "physics/PhysicsWorld.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int CROWD = 8;

// Actors standing in a line behind each other along -z, all facing +z, in a world of their own so
// that every link controller made and released can be counted. Each actor has its own arm length,
// so a link's rest lengths tell which two actors it joins.
class ChainFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any chain is built, since links make their controllers through this pointer.
        // The actors themselves get none, so the number of controllers in the world is the number
        // of links.
        thePhysicsWorld = &world;
        for (int i = 0; i < CROWD; ++i)
        {
            clumps[i] = fixtures::MakeBoxClump(5.0f, 180.0f);
            // The arm lengths run from 20 to 27, one for each actor, and the hand heights do not
            // differ, so a link's rest lengths are the unshortened arms.
            fixtures::PlaceActor(actors[i], clumps[i], 0, V3d{0.0f, 0.0f, -30.0f * i}, 20.0f + i, 10.0f);
        }
    }
    void TearDown() override
    {
        // Both chains go while the pointer to the world is still set, and before the clumps of
        // their actors.
        chain.reset();
        split.reset();
        thePhysicsWorld = nullptr;
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
    }

    // Counts both chains, because links move from one to the other in a split or a merge while the
    // total in the world has to match at each step.
    std::size_t LinkCount() const
    {
        return (chain ? chain->links.size() : 0) + (split ? split->links.size() : 0);
    }

    // Compares the links with the actors as they stand in the chain now. A link left over from an
    // earlier order would carry the arm length of an actor that is no longer at that end.
    static void ExpectConsistent(const Chain& chain, const char* step)
    {
        const std::size_t n = chain.actors.size();
        ASSERT_GE(n, 1u) << step;
        EXPECT_EQ(chain.points.size(), 2 * n - 1) << step;
        EXPECT_EQ(chain.previousPoints.size(), 2 * n - 1) << step;
        // Has to stop here if the count is wrong, because the loop below indexes the links by
        // actor.
        ASSERT_EQ(chain.links.size(), n - 1) << step;
        for (std::size_t j = 0; j + 1 < n; ++j)
        {
            EXPECT_FLOAT_EQ(chain.links[j]->restA, chain.actors[j]->armLength) << step << " link " << j;
            EXPECT_FLOAT_EQ(chain.links[j]->restB, chain.actors[j + 1]->armLength) << step << " link " << j;
            EXPECT_NE(chain.links[j]->controller, nullptr) << step << " link " << j;
        }
    }

    PhysicsWorld world;
    Clump* clumps[CROWD] = {};
    Actor actors[CROWD]{};
    std::unique_ptr<Chain> chain = std::make_unique<Chain>();
    std::unique_ptr<Chain> split;
};

// The operations run one after the other on the same chain, so a mistake in one also shows in the
// checks that follow it. The last argument of AddActor picks the end: 0 for the tail, any other
// value tried here, 1, for the front.
TEST_F(ChainFixture, EveryMembershipOperationKeepsPointsLinksAndControllersInStep)
{
    const auto check = [this](const char* step)
    {
        ExpectConsistent(*chain, step);
        if (split)
        {
            ExpectConsistent(*split, step);
        }
        // More controllers than links would mean that a removed link left its controller behind in
        // the world.
        EXPECT_EQ(world.controllers.size(), LinkCount()) << step;
    };

    chain->StartWithLeader(&actors[0]);
    check("start");
    for (int i = 1; i <= 4; ++i)
    {
        chain->AddActor(&actors[i], 0);
        check("add");
    }
    // The order is now 5, 0, 1, 2, 3, 4, and each former link index has moved up by one.
    chain->AddActor(&actors[5], 1);
    check("add at the front");
    EXPECT_EQ(chain->GetLeader(), &actors[5]);
    // The new leader stands first, then the grip behind the old leader, then the old leader.
    EXPECT_FLOAT_EQ(chain->points[0].z, actors[5].GetPosition().z);
    // The new grip belongs to the old leader: it lies one arm length of 20 behind actor 0, who
    // stands at 0, no matter that the new leader stands at -150.
    EXPECT_FLOAT_EQ(chain->points[1].z, -20.0f);
    EXPECT_FLOAT_EQ(chain->points[2].z, 0.0f);

    EXPECT_EQ(chain->DetachLast(), &actors[4]);
    EXPECT_EQ(actors[4].isFree, 1);
    check("detach");

    // Link 2 joins actors 1 and 2 in the order 5, 0, 1, 2, 3. Those behind it, 2 and 3, are thrown
    // out and marked as hit, while actor 1 in front of it stays and is not.
    chain->CutAtLink(chain->GetLink(2));
    check("cut");
    EXPECT_EQ(chain->actors.size(), 3u);
    EXPECT_EQ(actors[2].gotHit, 1);
    EXPECT_EQ(actors[3].gotHit, 1);
    EXPECT_EQ(actors[1].gotHit, 0);

    chain->AddActor(&actors[6], 0);
    chain->AddActor(&actors[7], 0);
    // The chain is 5, 0, 1, 6, 7 here, and link 1 joins actors 0 and 1. The part behind it comes
    // back as a new chain that the caller owns, led by actor 1.
    split.reset(chain->SplitAtLink(chain->GetLink(1)));
    ASSERT_TRUE(split);
    check("split");
    EXPECT_EQ(split->GetLeader(), &actors[1]);
    EXPECT_EQ(chain->actors.size(), 2u);

    chain->Merge(split.get());
    check("merge");
    EXPECT_EQ(chain->actors.size(), 5u);
    // The emptied chain keeps its leader, so it still satisfies the rule of at least one actor,
    // although the same actor is now a member of the other chain too.
    EXPECT_EQ(split->actors.size(), 1u);
}

TEST_F(ChainFixture, MembershipEdgeCases)
{
    chain->StartWithLeader(&actors[0]);
    // A leader cannot be detached: the call returns null and the chain keeps its one actor.
    EXPECT_EQ(chain->DetachLast(), nullptr);
    EXPECT_EQ(chain->actors.size(), 1u);
    EXPECT_EQ(chain->weakestLink, -1);

    // Set before the actors are added, because AddActor decides by the kind whether the new member
    // stays free.
    actors[3].kind = ACTOR_KIND_ARRESTER;
    for (int i = 1; i <= 3; ++i)
    {
        chain->AddActor(&actors[i], 0);
    }
    // A member added twice is not added again; a pursuer stays free in a chain.
    chain->AddActor(&actors[2], 0);
    EXPECT_EQ(chain->actors.size(), 4u);
    EXPECT_EQ(actors[2].isFree, 0);
    EXPECT_EQ(actors[3].isFree, 1);

    // A link of another chain changes nothing.
    Chain other;
    other.StartWithLeader(&actors[6]);
    other.AddActor(&actors[7], 0);
    // Both calls have to look the link up among the chain's own. Index 0 exists in both chains, so
    // a comparison by index would cut the wrong one.
    chain->CutAtLink(other.GetLink(0));
    EXPECT_EQ(chain->SplitAtLink(other.GetLink(0)), nullptr);
    EXPECT_EQ(chain->actors.size(), 4u);
    // Four actors have links 0 to 2, so 3 is the first index past the end. An index out of range
    // gives null and no access beyond the list.
    EXPECT_EQ(chain->GetLink(3), nullptr);
    EXPECT_EQ(chain->GetLink(-1), nullptr);

    // Split at link 0: the old leader is left alone, the rest walk off as a chain of three.
    split.reset(chain->SplitAtLink(chain->GetLink(0)));
    ASSERT_TRUE(split);
    EXPECT_EQ(chain->actors.size(), 1u);
    EXPECT_EQ(split->actors.size(), 3u);
    EXPECT_EQ(split->GetLeader(), &actors[1]);
    // The members of the new chain are free again, including those who were not while they walked
    // in the old one.
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(actors[i].isFree, 1) << i;
    }

    // Cut at the last link: one actor is thrown out.
    split->CutAtLink(split->GetLink(1));
    EXPECT_EQ(split->actors.size(), 2u);
    EXPECT_EQ(actors[3].gotHit, 1);
    EXPECT_EQ(actors[3].escorted, 0);
    other.DetachLast();
}

TEST_F(ChainFixture, MergeTakesTheWholeOtherChainAndResumesEveryone)
{
    chain->StartWithLeader(&actors[0]);
    Chain other;
    other.StartWithLeader(&actors[1]);
    actors[1].kind = ACTOR_KIND_ARRESTER;
    for (int i = 2; i <= 5; ++i)
    {
        other.AddActor(&actors[i], 0);
    }
    for (Actor& actor : actors)
    {
        // Puts everyone in the same known state first, so that the resuming state below can only
        // come from the merge, the members of the receiving chain included.
        actor.botState = 0;
    }
    chain->Merge(&other);
    EXPECT_EQ(chain->actors.size(), 6u);
    ASSERT_EQ(other.actors.size(), 1u);
    EXPECT_EQ(other.GetLeader(), &actors[1]);
    EXPECT_TRUE(other.links.empty());
    for (int i = 0; i <= 5; ++i)
    {
        EXPECT_EQ(actors[i].botState, ACTOR_BOT_STATE_RESUMING) << i;
        // This holds for actor 1 too, an arrester who led the other chain: a merge takes away the
        // freedom that AddActor leaves to an arrester.
        EXPECT_EQ(actors[i].isFree, 0) << i;
    }
    // The other chain has no links left, so each controller in the world has to belong to the
    // merged chain.
    EXPECT_EQ(world.controllers.size(), chain->links.size());
}

// An attribute counts 1 as the strong one, 0 as the weak one and 0.5 otherwise, so a chain of one
// shows the leader's own values. Without links there is no weakest one, which is told by -1.
TEST_F(ChainFixture, AveragesAndTheWeakestLink)
{
    actors[0].strongAttribute = SPEED;
    actors[0].weakAttribute = STRENGTH;
    chain->StartWithLeader(&actors[0]);
    EXPECT_FLOAT_EQ(chain->averageSpeed, 1.0f);
    EXPECT_FLOAT_EQ(chain->averageStrength, 0.0f);
    EXPECT_FLOAT_EQ(chain->averageManoeuvrability, 0.5f);
    EXPECT_FLOAT_EQ(chain->averageAttraction, 0.5f);
    EXPECT_FLOAT_EQ(chain->averageStability, 0.5f);
    EXPECT_FLOAT_EQ(chain->averageInvincibility, 0.5f);
    EXPECT_EQ(chain->weakestLink, -1);

    for (int i = 1; i <= 3; ++i)
    {
        chain->AddActor(&actors[i], 0);
    }
    // The second and third link tie at 0.25, and the first of them has to win, index 1.
    const float strengths[] = {0.5f, 0.25f, 0.25f};
    for (int j = 0; j < 3; ++j)
    {
        // Written straight into the links, so the chain does not notice until RecomputeAttributes
        // is called.
        chain->links[j]->strength = strengths[j];
    }
    chain->RecomputeAttributes();
    EXPECT_EQ(chain->weakestLink, 1);
    for (ChainLink* link : chain->links)
    {
        link->invincible = 1;
    }
    chain->RecomputeAttributes();
    // With all links invincible there is none to prefer, and the answer falls back to 0 and not to
    // -1, which stands for a chain without links.
    EXPECT_EQ(chain->weakestLink, 0);

    for (int i = 1; i <= 3; ++i)
    {
        actors[i].kind = 2;
    }
    chain->RecomputeAttributes();
    // Three members of kind 2 are not enough; the fourth, the leader, tips it, so the limit is
    // strictly more than three and the leader counts.
    EXPECT_EQ(chain->moreThanThreeKind2, 0);
    actors[0].kind = 2;
    chain->RecomputeAttributes();
    EXPECT_EQ(chain->moreThanThreeKind2, 1);

    actors[0].kind = ACTOR_KIND_ARRESTER;
    actors[0].weakAttribute = MANOEUVRABILITY;
    chain->RecomputeAttributes();
    // A leading arrester gets full manoeuvrability whatever the members have, and even though it
    // is the leader's own weak attribute.
    EXPECT_FLOAT_EQ(chain->averageManoeuvrability, 1.0f);
}

// The arms tilt by the arctangent of the height difference over both arm lengths together: 10 / 40
// gives 14.036 degrees, so one arm stands at 90 - 14.036 and the other at -90 - 14.036. With no
// arms and no difference both lengths are 0, and the level angles have to come out instead of a
// NaN.
TEST_F(ChainFixture, ArmAnglesFromHandHeightsAndArmLengths)
{
    const struct
    {
        const char* why;
        float handA;
        float handB;
        float arm;
        float angleA;
        float angleB;
    } cases[] = {
        {"equal hands", 50.0f, 50.0f, 20.0f, 90.0f, -90.0f},
        {"hands 10 apart", 60.0f, 50.0f, 20.0f, 75.96376f, -104.03624f},
        {"no arms at equal heights", 50.0f, 50.0f, 0.0f, 90.0f, -90.0f},
    };
    for (const auto& c : cases)
    {
        // A new chain for each case, since the angles are worked out from the heights and arms set
        // just above, at the time the actors join.
        Chain pair;
        actors[0].handHeight = c.handA;
        actors[1].handHeight = c.handB;
        actors[0].armLength = c.arm;
        actors[1].armLength = c.arm;
        pair.StartWithLeader(&actors[0]);
        pair.AddActor(&actors[1], 0);
        EXPECT_NEAR(actors[0].nodeRotations[Actor::ArmNodeA(0)].z, c.angleA, 1e-3f) << c.why;
        // The last member's other arm is set to 0 by its own (odd) turn: the B setter.
        EXPECT_NEAR(actors[1].nodeRotations[Actor::ArmNodeA(0)].z, c.angleB, 1e-3f) << c.why;
        EXPECT_EQ(actors[1].nodeRotations[Actor::ArmNodeB(0)].z, 0.0f) << c.why;
        pair.DetachLast();
    }
}

// Distances are measured between the frames of neighbours, so PlaceAt is enough to stretch a link.
// Exactly 150 is still allowed. In the last case both links are too long, 151 and 249, and the
// first is returned rather than the longer one.
TEST_F(ChainFixture, OverstretchIsStrictlyBeyond150In3D)
{
    chain->StartWithLeader(&actors[0]);
    chain->AddActor(&actors[1], 0);
    chain->AddActor(&actors[2], 0);
    const struct
    {
        float second;
        float third;
        int expected;
    } cases[] = {
        {-150.0f, -300.0f, -1}, {-150.01f, -300.0f, 0}, {-100.0f, -250.01f, 1}, {-151.0f, -400.0f, 0}};
    for (const auto& c : cases)
    {
        actors[1].PlaceAt(0.0f, 0.0f, c.second);
        actors[2].PlaceAt(0.0f, 0.0f, c.third);
        const ChainLink* found = chain->FindOverstretchedLink();
        EXPECT_EQ(found, c.expected < 0 ? nullptr : chain->GetLink(c.expected)) << c.second << " " << c.third;
    }
    // Height counts too.
    actors[1].PlaceAt(0.0f, 100.0f, -120.0f);
    actors[2].PlaceAt(0.0f, 100.0f, -240.0f);
    EXPECT_EQ(chain->FindOverstretchedLink(), chain->GetLink(0));
}

// At least three links have to lie less than 50 from the spot. Of those the one with the least
// strength is returned, and without three of them the result is -1.
TEST_F(ChainFixture, ALinkNearCountsOnlyWhereThreeBunchUp)
{
    chain->StartWithLeader(&actors[0]);
    for (int i = 1; i <= 4; ++i)
    {
        chain->AddActor(&actors[i], 0);
    }
    const auto place = [this](const float x0, const float x1, const float x2, const float x3)
    {
        const float xs[] = {x0, x1, x2, x3};
        for (int j = 0; j < 4; ++j)
        {
            // The heights are 500 apart, so the search could not find three links close together
            // unless it measured the distance on the ground alone.
            chain->links[j]->position = V3d{xs[j], 500.0f * j, 0.0f};
            chain->links[j]->strength = 0.5f;
        }
    };
    place(0.0f, 10.0f, 100.0f, 200.0f);
    EXPECT_EQ(chain->FindLinkNear(0.0f, 0.0f, 0.0f), -1);
    place(0.0f, 10.0f, 50.0f, 200.0f);
    EXPECT_EQ(chain->FindLinkNear(0.0f, 0.0f, 0.0f), -1); // exactly 50 away does not count
    place(0.0f, 10.0f, 49.0f, 200.0f);
    EXPECT_EQ(chain->FindLinkNear(0.0f, 0.0f, 0.0f), 0); // ties keep the first
    // Link 2 is among the three near ones and now the weakest, so it wins over the earlier ones.
    chain->links[2]->strength = 0.25f;
    EXPECT_EQ(chain->FindLinkNear(0.0f, 0.0f, 0.0f), 2);
}

TEST_F(ChainFixture, PursuitTargetStaysFiniteWhateverTheNeighboursFace)
{
    chain->StartWithLeader(&actors[0]);
    chain->AddActor(&actors[1], 0);
    V3d position;
    V3d side;
    V3d along;

    // Same facing: the side is the facing turned a quarter.
    chain->GetPursuitTarget(V3d{}, position, side, along);
    EXPECT_NEAR(side.x, 1.0f, 1e-5f);
    EXPECT_NEAR(side.z, 0.0f, 1e-5f);
    EXPECT_NEAR(along.z, 1.0f, 1e-5f);
    // The target lies at the link itself; side and along only describe the directions there.
    EXPECT_FLOAT_EQ(position.z, chain->links[0]->position.z);

    // Opposite facings cancel: the front neighbour's facing is handed out.
    actors[1].Turn(180.0f);
    chain->GetPursuitTarget(V3d{}, position, side, along);
    EXPECT_TRUE(std::isfinite(along.x) && std::isfinite(along.y) && std::isfinite(along.z));
    EXPECT_NEAR(along.z, 1.0f, 1e-5f);
    EXPECT_NEAR(side.z, 1.0f, 1e-5f);
}

// Four animated actors hand in hand, all running, as a chain of the game's holds them.
class AnimatedChain : public ::testing::Test
{
protected:
    static constexpr int MEMBERS = 4;
    static constexpr int NODES = 30;

    void SetUp() override
    {
        folder.Enter();
        // The clips are written once, before the first Build, as each Build loads them again. They
        // are made for the same number of nodes as the clumps.
        fixtures::WriteClips("MODELS/KIND3/", NODES, 3, 1.0f);
        thePhysicsWorld = &world;
    }

    void TearDown() override
    {
        Dismantle();
        thePhysicsWorld = nullptr;
    }

    // A split changes the chain for good, so each case builds its own set of actors, clumps and
    // chain.
    void Build()
    {
        for (int i = 0; i < MEMBERS; ++i)
        {
            // Clears what the last case left behind, such as the animation state and the flags set
            // by the split.
            actors[i] = Actor{};
            clumps[i] = fixtures::MakeAnimatedClump(NODES);
            fixtures::PlaceActor(actors[i], clumps[i], 3, V3d{0.0f, 0.0f, -30.0f * i});
            actors[i].animated = 1;
            actors[i].LoadAnimations("MODELS/KIND3/");
        }
        chain = std::make_unique<Chain>();
        chain->StartWithLeader(&actors[0]);
        for (int i = 1; i < MEMBERS; ++i)
        {
            chain->AddActor(&actors[i], 0);
        }
        for (Actor& actor : actors)
        {
            actor.SetAnimState(ANIM_CHAIN_RUN);
            // Runs the blend into the running clip to its end, so that a blend seen after the
            // split was started by the split. The limit of 100 frames, about 1.7 seconds, keeps a
            // blend that does not finish from hanging the test.
            for (int frame = 0; frame < 100 && actor.blending != 0; ++frame)
            {
                actor.UpdateAnimation(1.0f / 60.0f);
            }
        }
    }

    // The reverse order of Build: the chain first, then the models, then the clumps. It may run
    // twice, at the end of a case and again in TearDown, which is why the pointers are cleared.
    void Dismantle()
    {
        chain.reset();
        for (int i = 0; i < MEMBERS; ++i)
        {
            actors[i].ReleaseModel();
            ClumpDestroy(clumps[i]);
            clumps[i] = nullptr;
        }
    }

    TempDirectory folder;
    PhysicsWorld world;
    Clump* clumps[MEMBERS] = {};
    Actor actors[MEMBERS]{};
    std::unique_ptr<Chain> chain;
};

TEST_F(AnimatedChain, ASplitChainIsLedAtARunAndALoneActorWalks)
{
    struct Case
    {
        int link;
        std::size_t members;
        int leaderState;
    };
    // Splitting at link 0 leaves actors 1 to 3 in the new chain, which runs on; splitting at link
    // 2 leaves actor 3 alone, who drops to a walk.
    const Case cases[] = {{0, 3, ANIM_CHAIN_RUN}, {2, 1, ANIM_WALK}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        Build();
        ASSERT_EQ(actors[0].animated, 1);
        std::unique_ptr<Chain> split(chain->SplitAtLink(chain->GetLink(c.link)));
        ASSERT_TRUE(split);
        ASSERT_EQ(split->actors.size(), c.members);
        const Actor* leader = split->GetLeader();
        EXPECT_EQ(leader, &actors[c.link + 1]);
        EXPECT_EQ(leader->animState, c.leaderState);
        // The state alone could be set without a clip behind it, so the clip being blended to is
        // compared as well.
        EXPECT_EQ(InterpolatorGetAnimation(leader->blendTo),
                  c.leaderState == ANIM_CHAIN_RUN ? leader->chainRunClip : leader->walkClip);
        // The split chain refers to actors that Dismantle releases next, so it has to go before
        // them.
        split.reset();
        Dismantle();
    }
}

TEST(Vec3Helpers, AddSetAndExactEquality)
{
    V3d out;
    // The numbers have exact binary forms, so the sums 1.5, 0 and 4 can be compared without a
    // tolerance. The equality has none: a difference of 0.0001 in z is enough to make it false.
    Vec3Add(out, 1.0f, 2.0f, 3.0f, 0.5f, -2.0f, 1.0f);
    EXPECT_TRUE(Vec3Equal(out.x, out.y, out.z, 1.5f, 0.0f, 4.0f));
    Vec3Set(out, 7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(Vec3Equal(out.x, out.y, out.z, 7.0f, 8.0f, 9.0001f));
}

} // namespace
