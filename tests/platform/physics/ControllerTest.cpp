/*
 * Moves box controllers through small scenes of static boxes and other controllers, and checks
 * where they end up and which contacts are reported. Each case builds its own TestScene, adds
 * obstacles and a controller, moves it, then reads its position and the contacts collected in
 * world.hits. Those contacts pile up over moves until a test clears them. A controller's position
 * changes at once on a move or teleport, while its kinematic actor follows only when the manager's
 * updateControllers runs. Blocked controllers stop a skin width of 0.1 short of the obstacle.
 */
#include "TestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// An actor-sized controller: 5 units either side, 20 up and down, centred at y 20.
const PhysicsVec3 EXTENTS = Vec(5.0f, 20.0f, 5.0f);

// The wall takes only the part of the move that runs into it: of the 20 asked for in x, 9.9 is
// covered, while z gets its whole 10.
TEST(BoxController, SlidesAlongAWallItMeetsAtAnAngle)
{
    TestScene world;
    world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f)); // face at x = 15
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

    TestScene::Move(*controller, Vec(20.0f, 0.0f, 10.0f));

    const PhysicsVec3 p = controller->GetPosition();
    EXPECT_NEAR(p.x, 15.0f - 5.0f - 0.1f, 0.01f); // the skin width off the wall
    EXPECT_NEAR(p.z, 10.0f, 0.01f);               // the along-wall part is kept in full
    EXPECT_FLOAT_EQ(p.y, 20.0f);
}

TEST(BoxController, StopsInACornerWithoutJitter)
{
    TestScene world;
    world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f)); // face at x = 15
    world.AddStaticBox(Vec(0.0f, 20.0f, 20.0f), Vec(100.0f, 50.0f, 5.0f)); // face at z = 15
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

    PhysicsVec3 previous{};
    for (int frame = 0; frame < 30; ++frame)
    {
        TestScene::Move(*controller, Vec(3.0f, 0.0f, 2.0f));
        const PhysicsVec3 p = controller->GetPosition();
        // At 3 and 2 units a frame, x reaches its stop at 9.9 on the fourth move and z on the
        // fifth, so by frame 10 both have long settled. From there the comparison is exact: a
        // controller that was pushed out and pressed in again by turns would fail it even if it
        // stayed within the tolerance below.
        if (frame >= 10)
        {
            EXPECT_EQ(p.x, previous.x) << "frame " << frame;
            EXPECT_EQ(p.z, previous.z) << "frame " << frame;
        }
        previous = p;
    }
    EXPECT_NEAR(previous.x, 9.9f, 0.01f);
    EXPECT_NEAR(previous.z, 9.9f, 0.01f);
}

// The two heights lie on either side of the scene's step offset, so a change of that offset past
// 0.4 or 0.6 breaks one of the cases. The moves have no y part, so any height gained comes from
// the stepping alone.
TEST(BoxController, StepsUpOnlyWhatTheStepOffsetAllows)
{
    struct Case
    {
        float stepHeight;
        bool climbs;
    };
    for (const Case& c : {Case{0.4f, true}, Case{0.6f, false}})
    {
        TestScene world;
        // The box's bottom is at y 0; the step's top at the step height, its face at x = 10.
        world.AddStaticBox(Vec(60.0f, c.stepHeight - 10.0f, 0.0f), Vec(50.0f, 10.0f, 50.0f));
        NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

        for (int frame = 0; frame < 10; ++frame)
        {
            TestScene::Move(*controller, Vec(2.0f, 0.0f, 0.0f));
        }

        const PhysicsVec3 p = controller->GetPosition();
        if (c.climbs)
        {
            // Ten moves of 2 make 20, so climbing the step costs no forward distance.
            EXPECT_NEAR(p.x, 20.0f, 0.01f) << c.stepHeight;
            EXPECT_NEAR(p.y - 20.0f, c.stepHeight + 0.1f, 0.01f) << c.stepHeight; // on it, a skin above
        }
        else
        {
            EXPECT_NEAR(p.x, 10.0f - 5.0f - 0.1f, 0.01f) << c.stepHeight;
            EXPECT_FLOAT_EQ(p.y, 20.0f) << c.stepHeight;
        }
    }
}

// The two angles lie on either side of the slope limit. The controller's front edge starts at x 5
// and the moves add up to 40, enough to reach the slope at x 20 and go well up it if it can be
// climbed.
TEST(BoxController, ClimbsAGentleSlopeButNotASteepOne)
{
    struct Case
    {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{30.0f, true}, Case{50.0f, false}})
    {
        TestScene world;
        const float a = c.degrees * 3.14159265f / 180.0f;
        // A plank turned about z; its top face rises towards +x and crosses the controller's bottom
        // (y 0) at x 20.
        const float rotation[9] = {std::cos(a), std::sin(a), 0.0f, -std::sin(a), std::cos(a),
                                   0.0f,        0.0f,        0.0f, 1.0f};
        // The plank's own y and x axes after the turn, equal to the second and first three numbers
        // of the rotation.
        const PhysicsVec3 up = Vec(-std::sin(a), std::cos(a), 0.0f);
        const PhysicsVec3 along = Vec(std::cos(a), std::sin(a), 0.0f);
        // Starts at the crossing point (20, 0), goes half the plank's thickness down from its top
        // face and 50 up along it. At 30 degrees that gives about (68.3, 16.3). The plank is 100
        // long either way, so its top face also runs on for 50 below the crossing point and the
        // controller meets the face, not an end.
        const PhysicsVec3 centre =
            Vec(20.0f - 10.0f * up.x + 50.0f * along.x, 0.0f - 10.0f * up.y + 50.0f * along.y, 0.0f);
        // The group has to be given to reach the rotation argument; 3 is one of the groups that
        // block.
        world.AddStaticBox(centre, Vec(100.0f, 10.0f, 50.0f), 3, rotation);
        NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

        for (int frame = 0; frame < 20; ++frame)
        {
            TestScene::Move(*controller, Vec(2.0f, 0.0f, 0.0f));
        }

        const PhysicsVec3 p = controller->GetPosition();
        if (c.climbs)
        {
            EXPECT_GT(p.y, 25.0f) << c.degrees;
        }
        else
        {
            EXPECT_NEAR(p.y, 20.0f, 0.01f) << c.degrees;
            // The front edge is 5 ahead of the centre, so a controller held at the foot of the
            // slope stays near x 15.
            EXPECT_LT(p.x, 20.0f) << c.degrees;
        }
    }
}

TEST(BoxController, CollidesWithGroupsZeroToThreeAndPassesThroughLinks)
{
    for (std::uint32_t group = 0; group <= 4; ++group)
    {
        const bool blocks = group != 4;
        {
            TestScene world;
            PhysicsActor* wall = world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f), group);
            NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);
            TestScene::Move(*controller, Vec(20.0f, 0.0f, 0.0f));
            // A blocked controller stops at 9.9 and a free one reaches 20, so 10 tells them apart.
            EXPECT_EQ(controller->GetPosition().x < 10.0f, blocks) << "shape group " << group;
            // Stops the test on a wrong count, as the check below reads the first entry.
            ASSERT_EQ(world.hits.shapeHits.size(), blocks ? 1u : 0u) << "shape group " << group;
            if (blocks)
            {
                EXPECT_EQ(world.hits.shapeHits[0].shape, wall->GetShapes()[0]);
            }
        }
        {
            // Another controller, met where its live box stands (it was never updated into the scene).
            TestScene world;
            NxController* other = world.AddController(Vec(100.0f, 20.0f, 0.0f), EXTENTS, group);
            // The live box now spans x 15 to 25 while the actor is still at 100. A move tested
            // against the actor would run its full 20.
            other->SetPosition(Vec(20.0f, 20.0f, 0.0f));
            NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);
            TestScene::Move(*controller, Vec(20.0f, 0.0f, 0.0f));
            EXPECT_EQ(controller->GetPosition().x < 10.0f, blocks) << "controller group " << group;
            ASSERT_EQ(world.hits.controllerHits.size(), blocks ? 1u : 0u) << "controller group " << group;
            if (blocks)
            {
                EXPECT_NEAR(controller->GetPosition().x, 9.9f, 0.01f);
                EXPECT_EQ(world.hits.controllerHits[0].other, other);
            }
        }
    }
}

TEST(BoxController, ControllersBlockEachOtherWhereTheirLatestMoveLeftThem)
{
    TestScene world;
    NxController* mover = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);
    NxController* other = world.AddController(Vec(20.0f, 20.0f, 100.0f), EXTENTS);
    // Brings both kinematic boxes to the starting positions, so that the one at z 100 is known to
    // be out of date after the next move.
    world.manager.updateControllers();

    // Within one frame: the other controller walks into the mover's way; its kinematic box stays
    // behind at z 100 until the next update, and does not block.
    TestScene::Move(*other, Vec(0.0f, 0.0f, -100.0f));
    TestScene::Move(*mover, Vec(30.0f, 0.0f, 0.0f));
    EXPECT_NEAR(mover->GetPosition().x, 20.0f - 10.0f - 0.1f, 0.01f);
    EXPECT_EQ(other->GetActor()->GetGlobalPosition().z, 100.0f);

    // At x 9.9 the mover's side is at 14.9, a skin width from the x 15 face of both the other's
    // live box at z 0 and its kinematic box at z 100. Sliding along them must not cost any of the
    // move.
    TestScene::Move(*mover, Vec(0.0f, 0.0f, 100.0f));
    EXPECT_NEAR(mover->GetPosition().z, 100.0f, 0.01f);
}

TEST(BoxController, ReportsEachTouchedShapeOnceWithTheRequestedMove)
{
    TestScene world;
    PhysicsActor* wallX = world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f));
    PhysicsActor* wallZ = world.AddStaticBox(Vec(0.0f, 20.0f, 20.0f), Vec(100.0f, 50.0f, 5.0f));
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

    // Into the corner: the slide meets both walls, then presses on them again.
    const PhysicsVec3 move = Vec(30.0f, 0.0f, 40.0f);
    // The move is 50 long with direction (0.6, 0, 0.8). Both hits must carry these values,
    // although the slide cuts the move into shorter pieces with other directions.
    TestScene::Move(*controller, move);

    ASSERT_EQ(world.hits.shapeHits.size(), 2u);
    int metX = 0;
    int metZ = 0;
    for (const ControllerShapeHit& hit : world.hits.shapeHits)
    {
        metX += hit.shape == wallX->GetShapes()[0] ? 1 : 0;
        metZ += hit.shape == wallZ->GetShapes()[0] ? 1 : 0;
        EXPECT_EQ(hit.controller, controller);
        EXPECT_FLOAT_EQ(hit.length, 50.0f);
        EXPECT_FLOAT_EQ(hit.dir.x, 0.6f);
        EXPECT_FLOAT_EQ(hit.dir.y, 0.0f);
        EXPECT_FLOAT_EQ(hit.dir.z, 0.8f);
    }
    EXPECT_EQ(metX, 1);
    EXPECT_EQ(metZ, 1);

    // A controller that keeps walking into a wall reports it on every move.
    world.hits.shapeHits.clear();
    TestScene::Move(*controller, Vec(1.0f, 0.0f, 0.0f));
    TestScene::Move(*controller, Vec(1.0f, 0.0f, 0.0f));
    // One report for each of the two moves, from the x wall; the z wall is just as near, but these
    // moves do not head for it.
    EXPECT_EQ(world.hits.shapeHits.size(), 2u);
}

TEST(BoxController, ShortAndZeroMoves)
{
    TestScene world;
    world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f));
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

    // Well under the minimum distance, in free space: moved in full.
    TestScene::Move(*controller, Vec(0.05f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(controller->GetPosition().x, 0.05f);

    // Pressed against the wall, a zero move reports nothing and moves nothing.
    TestScene::Move(*controller, Vec(30.0f, 0.0f, 0.0f));
    world.hits.shapeHits.clear();
    const PhysicsVec3 before = controller->GetPosition();
    // A value that Move would not return here, so that the 0 below shows it was written.
    std::uint32_t flags = 99;
    controller->Move(Vec(0.0f, 0.0f, 0.0f), 15, 0.1f, flags, 1.0f);
    const PhysicsVec3 after = controller->GetPosition();
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(world.hits.shapeHits.empty());
    // Exact, since even a small correction of the skin distance would make a resting controller
    // creep.
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    // A zero move has no direction, and dividing it by its length of 0 would give NaN, which would
    // then stay in the smoothed position.
    EXPECT_FALSE(std::isnan(controller->GetFilteredPosition().x));
}

TEST(BoxController, SetPositionTeleportsAndTheKinematicBoxFollowsOnUpdate)
{
    TestScene world;
    world.AddStaticBox(Vec(20.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 100.0f));
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), EXTENTS);

    // Into the wall: no collision, no report.
    const PhysicsVec3 target = Vec(18.25f, 21.5f, -3.75f);
    // At x 18.25 the box overlaps the wall, which spans 15 to 25, and the teleport still succeeds.
    EXPECT_TRUE(controller->SetPosition(target));
    EXPECT_TRUE(world.hits.shapeHits.empty());
    const PhysicsVec3 p = controller->GetPosition();
    const PhysicsVec3 f = controller->GetFilteredPosition();
    EXPECT_EQ(p.x, target.x);
    EXPECT_EQ(p.y, target.y);
    EXPECT_EQ(p.z, target.z);
    // The filtered position jumps along with the real one instead of easing towards it.
    EXPECT_EQ(f.x, target.x);
    EXPECT_EQ(f.y, target.y);
    EXPECT_EQ(f.z, target.z);

    // The kinematic box stays until the manager updates it.
    EXPECT_EQ(controller->GetActor()->GetGlobalPosition().x, 0.0f);
    world.manager.updateControllers();
    EXPECT_EQ(controller->GetActor()->GetGlobalPosition().x, target.x);
    EXPECT_EQ(controller->GetActor()->GetGlobalPosition().z, target.z);
}

TEST(BoxController, RefusesExtentsThatAreNotAboveZero)
{
    TestScene world;
    // One bad component is enough, tried in x, y and z in turn. NaN compares false with
    // everything, so a check for "zero or less" would let it in; the extents have to be required
    // to be above zero.
    for (const PhysicsVec3& extents : {Vec(0.0f, 1.0f, 1.0f), Vec(1.0f, -1.0f, 1.0f), Vec(1.0f, 1.0f, NAN)})
    {
        BoxControllerDesc desc;
        desc.extents = extents;
        EXPECT_EQ(world.manager.createController(world.scene, desc), nullptr);
    }
    // A refused controller must not be left in the manager's list.
    EXPECT_EQ(world.manager.getNbControllers(), 0u);
}

} // namespace
