/*
 * Checks the moving side of a chain: its thrust and boost, the rope that pulls the members along
 * behind the leader, and the values a link takes from the two actors it joins. A chain keeps its
 * points in the order actor, grip, actor, so actor i is at point 2 * i and the grip of link i at 2
 * * i + 1. StepRope moves the points and the controllers, while the actors' frames follow when
 * SyncToController is called. Links get their controllers through the global thePhysicsWorld,
 * which therefore has to be set before a chain is built and stay set until the chain is gone.
 */
#include "ActorFixtures.h"

#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "physics/PhysicsWorld.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

// Covers the rise, the fall and the end of the fall, where the thrust has to become exactly 0.
TEST(ChainThrust, BuildsUpInASecondAndHalvesInAThirdOfOne)
{
    Chain chain;
    int frames = 0;
    // The bound of 1000 frames ends the loop if the thrust stops rising short of 1, and the counts
    // below then fail.
    while (chain.thrust < 1.0f && frames < 1000)
    {
        chain.Accelerate(FRAME);
        ++frames;
        // The last step may overshoot 1 by at most the length of one frame.
        EXPECT_LE(chain.thrust, 1.0f + FRAME);
    }
    EXPECT_GE(frames, 60);
    // Sixty steps of 1/60 may add up to slightly less than 1 in floating point, in which case one
    // more frame is needed.
    EXPECT_LE(frames, 61);

    chain.thrust = 1.0f;
    frames = 0;
    while (chain.thrust > 0.5f)
    {
        chain.Decelerate(FRAME);
        ++frames;
    }
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    // Once below 0.001 the thrust must have been set to exactly 0, with no tiny remainder, and a
    // further call must keep it there.
    while (chain.thrust >= 0.001f)
    {
        chain.Decelerate(FRAME);
    }
    EXPECT_EQ(chain.thrust, 0.0f);
    chain.Decelerate(FRAME);
    EXPECT_EQ(chain.thrust, 0.0f);
}

TEST(ChainBoost, DrainsWhileMovingAndRefillsOtherwise)
{
    // Moving with the button held drains 1 per second: 1.0 - 0.25 = 0.75. Otherwise it refills by
    // two thirds per second: 0.3 seconds give 0.2. Both ends are clamped: 0.1 - 0.25 stops at 0,
    // and 0.9 + 0.2 stops at 1. A thrust of 0.005 already counts as standing still.
    const struct
    {
        float energy;
        float thrust;
        bool pressed;
        float dt;
        float energyAfter;
        bool result;
    } cases[] = {
        {1.0f, 0.5f, true, 0.25f, 0.75f, true},
        {0.1f, 0.5f, true, 0.25f, 0.0f, false},
        {0.0f, 0.005f, true, 0.3f, 0.2f, true}, // held while standing still
        {0.9f, 0.0f, false, 0.3f, 1.0f, true},
    };
    for (const auto& c : cases)
    {
        Chain chain;
        chain.boostEnergy = c.energy;
        chain.thrust = c.thrust;
        EXPECT_EQ(chain.UpdateBoost(c.dt, c.pressed), c.result) << c.energy;
        EXPECT_NEAR(chain.boostEnergy, c.energyAfter, 1e-6f) << c.energy;
        // The flag follows the button and not the energy: in the second case it is 1 although the
        // call returned false because nothing was left.
        EXPECT_EQ(chain.boosting, c.pressed ? 1 : 0);
    }
}

// Two or more actors with real controllers in an empty world, standing at rest lengths behind a
// leader that faces +z.
class RopeFixture : public ::testing::Test
{
protected:
    void SetUp() override { thePhysicsWorld = &world; }
    void TearDown() override
    {
        // The chain goes first, while the world its link controllers were made in is still
        // reachable; the clumps follow when no chain refers to their actors any more.
        chain.reset();
        thePhysicsWorld = nullptr;
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
    }

    // Neighbours stand two arm lengths apart, so each pair of points starts at its rest length.
    // With arms of 20 the actors stand at 0, -40 and -80 and the grips at -20 and -60. Without
    // withControllers the actors get no controllers, but the links still do as long as
    // thePhysicsWorld is set.
    void Line(const int count, const float arm = 20.0f, const bool withControllers = true)
    {
        for (int i = 0; i < count; ++i)
        {
            clumps[i] = fixtures::MakeBoxClump(5.0f, 180.0f);
            fixtures::PlaceActor(actors[i], clumps[i], 0, V3d{0.0f, 0.0f, -2.0f * arm * i}, arm, 5.0f);
            if (withControllers)
            {
                world.CreateActorController(&actors[i]);
            }
        }
        chain->StartWithLeader(&actors[0]);
        for (int i = 1; i < count; ++i)
        {
            // The 0 appends the actor at the tail, so actors[0] stays the leader.
            chain->AddActor(&actors[i], 0);
        }
    }

    // Looks at y too, although the ropes here lie flat, since a division by a zero length would
    // spoil all three components.
    static bool AllFinite(const Chain& chain)
    {
        for (const V3d& p : chain.points)
        {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            {
                return false;
            }
        }
        return true;
    }

    // Declared before the chain, so that it is destroyed after it.
    PhysicsWorld world;
    Clump* clumps[4] = {};
    Actor actors[4]{};
    std::unique_ptr<Chain> chain = std::make_unique<Chain>();
};

// At full thrust and an average speed of 0.5, a step of 0.02 seconds covers 10, that is 500 per
// second. A boost with energy left doubles it to 20, and without energy it has no effect. An
// arrester as leader covers 7 and gets nothing from the boost.
TEST_F(RopeFixture, MovePaceDependsOnTheLeaderAndTheBoost)
{
    const struct
    {
        int kind;
        bool boosting;
        float energy;
        float distance;
    } cases[] = {{ACTOR_KIND_ARRESTER, true, 1.0f, 7.0f},
                 {0, true, 0.5f, 20.0f},
                 {0, true, 0.0f, 10.0f},
                 {0, false, 1.0f, 10.0f}};
    Line(1);
    for (const auto& c : cases)
    {
        actors[0].kind = c.kind;
        chain->thrust = 1.0f;
        chain->averageSpeed = 0.5f;
        chain->boosting = c.boosting ? 1 : 0;
        chain->boostEnergy = c.energy;
        // Taken anew for each case, because the controller keeps the distance of the earlier ones.
        const float before = actors[0].controller->GetPosition().z;
        chain->Move(0.02f);
        EXPECT_NEAR(actors[0].controller->GetPosition().z - before, c.distance, 1e-3f) << c.kind;
        // Point 0 follows the frame, which moves only at the sync.
        EXPECT_EQ(chain->points[0].z, actors[0].GetPosition().z);
    }
}

TEST_F(RopeFixture, AChainAtRestLengthsStaysPut)
{
    Line(4);
    // A copy, since StepRope changes the points in place.
    const std::vector<V3d> before = chain->points;
    const PhysicsVec3 member = actors[3].controller->GetPosition();
    chain->StepRope(FRAME);
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(chain->points[i].x, before[i].x, 1e-4f) << i;
        EXPECT_NEAR(chain->points[i].z, before[i].z, 1e-4f) << i;
    }
    // Actor 3 reaches its place through its controller, which is why the tolerance is wider than
    // for the points.
    EXPECT_NEAR(actors[3].controller->GetPosition().z, member.z, 1e-3f);
    // The grips' controllers stand at their hand-hold points.
    EXPECT_NEAR(chain->links[0]->controller->GetPosition().z, -20.0f, 1e-4f);
}

TEST_F(RopeFixture, StretchedAndCompressedPairsGoBackToRestAndTheLeaderNeverMoves)
{
    // The grip is at -20 and the arm is 20 long, so the last point belongs at -40. Starting at -52
    // the pair is 32 long and has to shrink; at -30 it is 10 long and has to grow.
    for (const float start : {-52.0f, -30.0f})
    {
        chain = std::make_unique<Chain>();
        // The actors have no controllers here, so the result comes from the constraints alone.
        Line(2, 20.0f, false);
        chain->points[2].z = start;
        // Both positions are set alike, so that the displaced point has no motion since the last
        // step that could add to the correction.
        chain->previousPoints[2].z = start;
        const V3d leader = chain->points[0];
        chain->SolveRopeConstraints();
        EXPECT_EQ(chain->points[0].z, leader.z) << start;
        // Correcting the last pair also shifts the grip a little, and the pair with the leader
        // shifts it back. Both pairs are at rest only after the solver has settled them together.
        EXPECT_NEAR(chain->points[1].z, -20.0f, 1e-4f) << start;
        EXPECT_NEAR(chain->points[2].z, -40.0f, 1e-4f) << start;
        for (Clump*& clump : clumps)
        {
            ClumpDestroy(clump);
            // Cleared so that TearDown does not destroy the same clump a second time.
            clump = nullptr;
        }
    }
}

// The error in length is shared by weight: the later point weighs 20, the earlier one what the
// caller passes. Stretched by 2 with a weight of 2, the later point moves 2 * 20 / 22 = 1.82 and
// the earlier one 0.18. A weight of 0 pins the earlier point, as for the leader, and the later one
// takes the whole 2.
TEST(ChainRopePair, TheLaterPointTakes20SharesAndTheEarlier2)
{
    const struct
    {
        const char* why;
        float laterX;
        float rest;
        float earlierWeight;
        float earlierAfter;
        float laterAfter;
    } cases[] = {
        {"stretched", 12.0f, 10.0f, 2.0f, 2.0f * 2.0f / 22.0f, 12.0f - 2.0f * 20.0f / 22.0f},
        {"stretched from the leader", 12.0f, 10.0f, 0.0f, 0.0f, 10.0f},
        {"at rest", 10.0f, 10.0f, 2.0f, 0.0f, 10.0f},
        {"compressed", 8.0f, 10.0f, 2.0f, -2.0f * 2.0f / 22.0f, 8.0f + 2.0f * 20.0f / 22.0f},
        {"coincident", 0.0f, 10.0f, 2.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Both points have the same height, so the correction has no vertical part and y must come
        // out exactly as it went in. Points that coincide give no direction to push along and are
        // left where they are.
        V3d earlier{0.0f, 5.0f, 0.0f};
        V3d later{c.laterX, 5.0f, 0.0f};
        Chain::ConstrainPair(earlier, later, c.rest, c.earlierWeight);
        EXPECT_NEAR(earlier.x, c.earlierAfter, 1e-5f) << c.why;
        EXPECT_NEAR(later.x, c.laterAfter, 1e-5f) << c.why;
        EXPECT_EQ(earlier.y, 5.0f) << c.why;
        EXPECT_EQ(later.y, 5.0f) << c.why;
    }
}

TEST_F(RopeFixture, CoincidentPointsAndLongStallsGiveNoNaN)
{
    // Without arms the hand-hold point sits on the leader, and the member stands on it too.
    Line(3, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        chain->StepRope(FRAME);
        ASSERT_TRUE(AllFinite(*chain)) << frame;
        // The fixture's fourth actor is not in the chain and has no controller; syncing it does
        // nothing.
        for (Actor& actor : actors)
        {
            actor.SyncToController();
        }
    }
    // Point 4 belongs to the third actor. Its shift to 30 reads as speed, which a step of three
    // seconds would carry very far.
    chain->points[4].x = 30.0f; // moved since the last step, then a three-second stall
    chain->StepRope(3.0f);
    EXPECT_TRUE(AllFinite(*chain));
    for (int i = 0; i < 3; ++i)
    {
        const PhysicsVec3 p = actors[i].controller->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << i;
        // The members are turned along the rope, so a rope of zero length could also spoil the
        // facing.
        EXPECT_TRUE(std::isfinite(actors[i].matrix->at.x)) << i;
    }
}

// With a single point there is no pair to solve. The thrust of 0.4 still has to reach the actor as
// its speed factor, while its controller stays put: StepRope does not move the leader, Move does.
TEST_F(RopeFixture, AOneActorChainOnlySetsItsPace)
{
    Line(1);
    chain->thrust = 0.4f;
    const PhysicsVec3 before = actors[0].controller->GetPosition();
    chain->StepRope(FRAME);
    EXPECT_FLOAT_EQ(actors[0].speedFactor, 0.4f);
    EXPECT_EQ(actors[0].controller->GetPosition().z, before.z);
    EXPECT_EQ(actors[0].controller->GetPosition().y, before.y);
}

TEST_F(RopeFixture, RopeStepsWithoutLinkOrMemberControllersAreHarmless)
{
    // Has to come before Line, because a link asks for its controller when it is made.
    thePhysicsWorld = nullptr;
    Line(3, 20.0f, false);
    // Pulls the last point 20 beyond its rest place at -80, so that the step has something to
    // correct.
    chain->points[4].z = -100.0f;
    chain->StepRope(FRAME);
    chain->SyncLinks();
    EXPECT_TRUE(AllFinite(*chain));
    EXPECT_EQ(chain->links[0]->controller, nullptr);
    // The members stay where their frames are.
    EXPECT_FLOAT_EQ(actors[2].GetPosition().z, -80.0f);
}

// The rope wants the member at -40, and the wall lies in between. The point may run ahead, but the
// body has to stay on its own side: the limit of -75 is 5 short of the wall's centre at -70.
TEST_F(RopeFixture, AMemberHeldBackByAWallStaysBehindItsPoint)
{
    Line(2);
    // A wall between the member and the place the rope pulls it to.
    BoxShapeDesc box;
    box.dimensions = PhysicsVec3{200.0f, 200.0f, 5.0f};
    ActorDesc desc;
    desc.shape = &box;
    desc.globalPose.position = PhysicsVec3{0.0f, 90.0f, -70.0f};
    PhysicsActor* wall = world.scene->CreateActor(desc);
    ASSERT_NE(wall, nullptr);
    wall->GetShapes()[0]->SetGroup(3);
    wall->SetGroup(3);
    world.actors.push_back(wall);

    actors[1].controller->SetPosition(PhysicsVec3{0.0f, actors[1].controllerHeight, -100.0f});
    // The order matters: the controller is put at -100, the sync carries that to the frame, and
    // the point is then read from the frame. Setting the previous point alike starts the member
    // without speed.
    actors[1].SyncToController();
    chain->points[2] = actors[1].GetPosition();
    chain->previousPoints[2] = chain->points[2];

    for (int frame = 0; frame < 5; ++frame)
    {
        chain->StepRope(FRAME);
        world.UpdateControllers();
        // The frame is read back after the controllers were updated, so it shows where the wall
        // stopped the body and not where the rope wanted it.
        actors[1].SyncToController();
        EXPECT_LT(actors[1].GetPosition().z, -75.0f) << frame;
        EXPECT_GT(chain->points[2].z, actors[1].GetPosition().z) << frame;
    }
}

// Hands more than 3 apart in height, in either direction, shorten both rest lengths to nine
// tenths: 20 becomes 18 and 30 becomes 27; exactly 3 does not. The size is the shorter rest length
// less the radius, 18 - 5 = 13, and at least 3. Strength starts at 0.5 and gains 0.25 for each
// strong STRENGTH and loses 0.25 for each weak one. Invincibility needs one actor with it as the
// strong attribute; as a weak attribute it has no effect.
TEST(ChainLinkParameters, RestLengthsSizeStrengthAndInvincibility)
{
    const struct
    {
        const char* why;
        float handA, handB, armA, armB, radiusA, radiusB;
        ActorAttribute strongA, weakA, strongB, weakB;
        float restA, restB, size, strength;
        int invincible;
    } cases[] = {
        {"hands 5 apart", 55, 50, 20, 30, 5, 5, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL, 18, 27, 13, 0.5f, 0},
        {"hands exactly 3 apart", 53, 50, 20, 30, 5, 5, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL, 20, 30, 15, 0.5f,
         0},
        {"hands 3.0001 below", 50, 53.0001f, 20, 20, 5, 5, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL, 18, 18, 13,
         0.5f, 0},
        {"bodies wider than reach", 50, 50, 20, 20, 25, 25, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL, 20, 20, 3,
         0.5f, 0},
        {"long arms", 50, 50, 40, 40, 10, 10, NEUTRAL, NEUTRAL, NEUTRAL, NEUTRAL, 40, 40, 30, 0.5f, 0},
        {"both strong", 50, 50, 40, 30, 10, 10, STRENGTH, NEUTRAL, STRENGTH, SPEED, 40, 30, 20, 1.0f, 0},
        {"both weak", 50, 50, 20, 20, 5, 5, SPEED, STRENGTH, SPEED, STRENGTH, 20, 20, 15, 0.0f, 0},
        {"one strong", 50, 50, 20, 20, 5, 5, STRENGTH, SPEED, SPEED, NEUTRAL, 20, 20, 15, 0.75f, 0},
        {"weak invincibility", 50, 50, 20, 20, 5, 5, SPEED, INVINCIBILITY, NEUTRAL, NEUTRAL, 20, 20, 15, 0.5f,
         0},
        {"strong invincibility", 50, 50, 20, 20, 5, 5, NEUTRAL, NEUTRAL, INVINCIBILITY, NEUTRAL, 20, 20, 15,
         0.5f, 1},
    };
    for (const auto& c : cases)
    {
        Actor a{};
        Actor b{};
        a.handHeight = c.handA;
        b.handHeight = c.handB;
        a.armLength = c.armA;
        b.armLength = c.armB;
        a.radius = c.radiusA;
        b.radius = c.radiusB;
        a.strongAttribute = c.strongA;
        a.weakAttribute = c.weakA;
        b.strongAttribute = c.strongB;
        b.weakAttribute = c.weakB;
        const ChainLink link(a, b, V3d{1.0f, 2.0f, 3.0f});
        EXPECT_NEAR(link.restA, c.restA, 1e-4f) << c.why;
        EXPECT_NEAR(link.restB, c.restB, 1e-4f) << c.why;
        EXPECT_NEAR(link.size, c.size, 1e-4f) << c.why;
        EXPECT_FLOAT_EQ(link.strength, c.strength) << c.why;
        EXPECT_EQ(link.invincible, c.invincible) << c.why;
    }
}

TEST(ChainLinkController, WithoutOneTheHandHoldPointStands)
{
    // The link refers to the same actor at both ends, which will do here because only the
    // hand-hold point passed in matters. Syncing must not overwrite it, and the getter has to hand
    // it out in place of a controller's position.
    const Actor a{};
    ChainLink link(a, a, V3d{4.0f, 5.0f, 6.0f});
    link.SyncFromController();
    V3d out{};
    link.GetControllerPosition(out);
    EXPECT_EQ(link.position.x, 4.0f);
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.y, 5.0f);
    EXPECT_EQ(out.z, 6.0f);
}

} // namespace
