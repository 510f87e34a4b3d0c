/*
 * Tests the boxes that the physics world makes for actors and chain links, and the model bounds
 * they depend on for height. Small models are built from eight-cornered boxes and handed to the
 * world, which stores the new controller both in the object and in its own list. The tests then
 * read size, place, group and user data back from the controller. If no box can be made, the
 * object's pointer stays null and the list does not grow. One test moves an actor to see which
 * other controllers stop it.
 */
#include "actors/Actor.h"
#include "actors/ChainLink.h"
#include "physics/ClumpBounds.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace
{

// A box of the given corners as one atomic's geometry on frame.
Atomic* AddBoxAtomic(Clump* clump, Frame* frame, const V3d& low, const V3d& high)
{
    // Eight vertices and no triangles are enough, since the bounds are taken from vertex positions
    // alone.
    Geometry* geometry = GeometryCreate(8, 0, GEOMETRY_POSITIONS, 0);
    V3d* vertices = GeometryGetVertices(geometry);
    // The three low bits of i pick low or high for x, y and z, so all eight corners come up once:
    // i = 5 gives high x, low y and high z.
    for (int i = 0; i < 8; ++i)
    {
        vertices[i] =
            V3d{(i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z};
    }
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    // The atomic holds its own reference to the geometry, so this gives up only the one from
    // GeometryCreate.
    GeometryDestroy(geometry);
    AtomicSetFrame(atomic, frame);
    ClumpAddAtomic(clump, atomic);
    return atomic;
}

Clump* MakeStandingModel(const float height)
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    AddBoxAtomic(clump, ClumpGetFrame(clump), V3d{-10.0f, 0.0f, -10.0f}, V3d{10.0f, height, 10.0f});
    return clump;
}

// The group is kept in three places, the actor, its first shape and the user data, and all three
// must agree.
void ExpectTagged(const NxController* controller, const std::uint32_t group, const std::uint32_t id,
                  const std::uint32_t sound)
{
    const PhysicsActor* actor = controller->GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetGroup(), group);
    EXPECT_EQ(actor->GetShapes()[0]->GetGroup(), group);
    const auto* data = static_cast<const PhysicsUserData*>(actor->userData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->type, group);
    EXPECT_EQ(data->id, id);
    EXPECT_EQ(data->sound, sound);
}

class Controllers : public ::testing::Test
{
protected:
    void TearDown() override { ClumpDestroy(clump); }

    void PlaceActor(const float x, const float z, const float radius, const int kind)
    {
        actor.clump = clump;
        actor.frame = ClumpGetFrame(clump);
        actor.matrix = FrameGetMatrix(actor.frame);
        // The height of 7 is there to be ignored: the controller is expected at y = 90, half of
        // the model's 180, and not at 97.
        actor.matrix->pos = V3d{x, 7.0f, z};
        actor.radius = radius;
        actor.kind = kind;
    }

    PhysicsWorld world;
    Clump* clump = MakeStandingModel(180.0f);
    Actor actor{};
};

TEST_F(Controllers, AnActorOf180GetsAHalfHeight90BoxHeldAt85)
{
    PlaceActor(30.0f, -40.0f, 10.0f, 3);
    world.CreateActorController(&actor);
    ASSERT_NE(actor.controller, nullptr);
    EXPECT_FLOAT_EQ(actor.controllerHeight, 85.0f);
    const PhysicsVec3 position = actor.controller->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 30.0f);
    EXPECT_FLOAT_EQ(position.y, 90.0f);
    EXPECT_FLOAT_EQ(position.z, -40.0f);
    const PhysicsVec3 extents = actor.controller->GetExtents();
    // Extents are half sizes, so the box is 16 wide, 180 high and 16 deep, and its sides lie
    // within the actor's radius of 10.
    EXPECT_FLOAT_EQ(extents.x, 8.0f);
    EXPECT_FLOAT_EQ(extents.y, 90.0f);
    EXPECT_FLOAT_EQ(extents.z, 8.0f);
    ExpectTagged(actor.controller, GROUP_ACTOR, 3, 3);
    ASSERT_EQ(world.controllers.size(), 1u);
    EXPECT_EQ(world.controllers[0], actor.controller);
}

TEST_F(Controllers, ALinkOfSize12GetsA6By50By6BoxAtItsGrip)
{
    const Actor member{};
    ChainLink link(member, member, V3d{3.0f, 40.0f, -7.0f});
    link.size = 12.0f;
    world.CreateLinkController(&link);
    ASSERT_NE(link.controller, nullptr);
    const PhysicsVec3 position = link.controller->GetPosition();
    // The grip is the centre of the box and not its foot: at y = 40 with a half height of 50 it
    // reaches from -10 to 90.
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.y, 40.0f);
    EXPECT_FLOAT_EQ(position.z, -7.0f);
    const PhysicsVec3 extents = link.controller->GetExtents();
    // Half of the link's size of 12.
    EXPECT_FLOAT_EQ(extents.x, 6.0f);
    EXPECT_FLOAT_EQ(extents.y, 50.0f);
    EXPECT_FLOAT_EQ(extents.z, 6.0f);
    ExpectTagged(link.controller, GROUP_LINK, 0, 0);
    EXPECT_EQ(world.controllers.size(), 1u);
}

TEST_F(Controllers, ARefusedBoxOrAModelWithoutSizeMakesNothing)
{
    // No width.
    PlaceActor(0.0f, 0.0f, 0.0f, 1);
    world.CreateActorController(&actor);
    EXPECT_EQ(actor.controller, nullptr);

    // No vertices at all.
    Clump* empty = ClumpCreate();
    ClumpSetFrame(empty, FrameCreate());
    Actor hollow{};
    hollow.clump = empty;
    hollow.frame = ClumpGetFrame(empty);
    hollow.matrix = FrameGetMatrix(hollow.frame);
    // The radius is a valid one, so only the missing vertices can be the reason for the refusal.
    hollow.radius = 10.0f;
    world.CreateActorController(&hollow);
    EXPECT_EQ(hollow.controller, nullptr);
    ClumpDestroy(empty);

    // No model.
    Actor bodiless{};
    bodiless.radius = 10.0f;
    world.CreateActorController(&bodiless);
    EXPECT_EQ(bodiless.controller, nullptr);

    const Actor member{};
    ChainLink link(member, member, V3d{});
    link.size = 0.0f;
    world.CreateLinkController(&link);
    EXPECT_EQ(link.controller, nullptr);
    // A refused controller must not be left in the list as a null entry either.
    EXPECT_TRUE(world.controllers.empty());
}

TEST_F(Controllers, ActorsWalkThroughGripsButNotThroughOtherActors)
{
    PlaceActor(0.0f, 0.0f, 10.0f, 0);
    world.CreateActorController(&actor);
    ASSERT_NE(actor.controller, nullptr);

    const Actor member{};
    // The grip lies right in the way: its box covers z from 24 to 36 at the height of the actor's
    // centre, and the actor walks from 0 to 60.
    ChainLink grip(member, member, V3d{0.0f, 90.0f, 30.0f});
    grip.size = 12.0f;
    world.CreateLinkController(&grip);
    actor.MoveForward(60.0f);
    EXPECT_NEAR(actor.controller->GetPosition().z, 60.0f, 1e-3f);

    Clump* otherModel = MakeStandingModel(180.0f);
    Actor other{};
    other.clump = otherModel;
    other.frame = ClumpGetFrame(otherModel);
    other.matrix = FrameGetMatrix(other.frame);
    other.matrix->pos = V3d{0.0f, 0.0f, 100.0f};
    other.radius = 10.0f;
    world.CreateActorController(&other);
    actor.MoveForward(60.0f);
    // Unhindered, the actor would get from 60 to 120. Both boxes are 8 deep on each side of their
    // centres, so it has to stop at least 16 short of the other one at 100, at 84 or less.
    EXPECT_LT(actor.controller->GetPosition().z, 100.0f - 16.0f + 1e-3f);
    ClumpDestroy(otherModel);
}

TEST(ClumpBounds, TheBoxLiesInTheModelsOwnSpaceWhereverItStands)
{
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    Frame* arm = FrameCreate();
    FrameAddChild(root, arm);
    ClumpSetFrame(clump, root);
    const V3d offset{30.0f, 0.0f, 0.0f};
    FrameTranslate(arm, &offset, COMBINE_REPLACE);
    AddBoxAtomic(clump, root, V3d{-10.0f, 0.0f, -5.0f}, V3d{10.0f, 180.0f, 5.0f});
    // The arm is shifted by 30, so this part ends at x = 32 and widens the box only on that side;
    // in y and z it lies inside the first part.
    AddBoxAtomic(clump, arm, V3d{-2.0f, 100.0f, -2.0f}, V3d{2.0f, 120.0f, 2.0f});
    // A part without geometry adds nothing.
    Atomic* bare = AtomicCreate();
    AtomicSetFrame(bare, root);
    ClumpAddAtomic(clump, bare);

    const auto expectBox = [](const BBox& box, const char* where)
    {
        EXPECT_NEAR(box.inf.x, -10.0f, 1e-3f) << where;
        EXPECT_NEAR(box.sup.x, 32.0f, 1e-3f) << where;
        EXPECT_NEAR(box.inf.y, 0.0f, 1e-3f) << where;
        EXPECT_NEAR(box.sup.y, 180.0f, 1e-3f) << where;
        EXPECT_NEAR(box.inf.z, -5.0f, 1e-3f) << where;
        EXPECT_NEAR(box.sup.z, 5.0f, 1e-3f) << where;
    };
    expectBox(GetClumpBounds(clump), "at the origin");
    const V3d away{500.0f, -20.0f, 77.0f};
    const V3d up{0.0f, 1.0f, 0.0f};
    FrameRotate(root, &up, 63.0f, COMBINE_POSTCONCAT);
    // The root is turned by 63 degrees and then moved. Bounds taken along the world's axes would
    // change with that, but those in the model's own space must stay the same.
    FrameTranslate(root, &away, COMBINE_POSTCONCAT);
    expectBox(GetClumpBounds(clump), "moved and turned");

    Clump* empty = ClumpCreate();
    ClumpSetFrame(empty, FrameCreate());
    // Without a single vertex the result is no real box, so a caller has to ask IsUsableBounds
    // before taking a size from it.
    EXPECT_FALSE(IsUsableBounds(GetClumpBounds(empty)));
    EXPECT_TRUE(IsUsableBounds(GetClumpBounds(clump)));
    ClumpDestroy(empty);
    ClumpDestroy(clump);
}

} // namespace
