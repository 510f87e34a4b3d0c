/*
 * Exercises a physics scene through TestScene and checks what callers can observe: positions,
 * contact reports, ray hits and sleep. Tests build a small world, advance it with Step or
 * StepFrames or move a controller, then read the actors and the recorders. Expected numbers follow
 * from the sizes and positions in the test, so changing one of those or a helper's default shifts
 * them too. Where gravity would disturb a measurement, the world is made without it.
 */
#include "TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

// Returning true from OnHit lets the query go on past a hit, which the test with several actors
// along one ray relies on.
class RayCollector : public RaycastReport
{
public:
    bool OnHit(const RaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }

    // Searches by actor, so no test depends on the order of the hits. The pointer is good only
    // until hits changes.
    const RaycastHit* Find(const PhysicsActor* actor) const
    {
        for (const RaycastHit& hit : hits)
        {
            if (hit.shape->GetActor() == actor)
            {
                return &hit;
            }
        }
        return nullptr;
    }

    std::vector<RaycastHit> hits;
};

// The direction is passed on as given; callers use unit vectors, so a hit's distance comes out in
// world units.
PhysicsRay Ray(const PhysicsVec3& origin, const PhysicsVec3& direction)
{
    PhysicsRay ray;
    ray.orig = origin;
    ray.dir = direction;
    return ray;
}

TEST(PhysicsScene, StepsInEqualSubstepsOfAtMostTheMaximumAndAtMostEight)
{
    struct Case
    {
        float dt;
        std::uint32_t substeps;
    };
    // 0.02 s is 1.2 maximum steps and rounds up to 2; 5 s would need 300 and is cut to 8. The
    // iteration count of 1 set below does not hold these to one substep.
    const Case cases[] = {{0.0f, 0}, {1.0f / 60.0f, 1}, {1.0f / 144.0f, 1}, {0.02f, 2}, {0.1f, 6}, {5.0f, 8}};
    for (const Case& c : cases)
    {
        TestScene world;
        world.scene->SetTiming(0.016666668f, 1, TIMESTEP_VARIABLE);
        world.Step(c.dt);
        float maxTimestep = 0.0f;
        std::uint32_t iterations = 0;
        int method = 0;
        // No case expects 99, so a GetTiming that leaves the value unwritten fails.
        std::uint32_t substeps = 99;
        world.scene->GetTiming(maxTimestep, iterations, method, &substeps);
        EXPECT_EQ(substeps, c.substeps) << c.dt;
        EXPECT_EQ(maxTimestep, 0.016666668f);
        EXPECT_EQ(iterations, 1u);
        EXPECT_EQ(method, TIMESTEP_VARIABLE);
    }
}

TEST(PhysicsScene, ALongFrameSimulatesOnlyEightMaximumSteps)
{
    TestScene world;
    PhysicsActor* body = world.AddBodyBox(Vec(0.0f, 1000.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 10.0f);
    world.Step(5.0f); // the first frame after a load

    // Eight steps of 1/60 s under gravity fall about 4.9 units; five real seconds would be 6000.
    const float fallen = 1000.0f - body->GetGlobalPosition().y;
    // Adding gravity to the velocity before each move gives 490.5 / 3600 * (1 + 2 + ... + 8) =
    // 4.905; exact motion over 8/60 s gives 4.36. The range admits both and shuts out seven steps
    // or nine.
    EXPECT_GT(fallen, 4.0f);
    EXPECT_LT(fallen, 5.5f);
}

TEST(PhysicsScene, ReportsTheStartOfATouchOnceForFlaggedPairsOnly)
{
    TestScene world;
    // The floor's top is at y = 0, so the crate falls 20 units in about 0.29 s, well within the
    // 120 frames. Floor and crate are in groups 3 and 2, a pair that TestScene flags.
    PhysicsActor* floor = world.AddStaticBox(Vec(0.0f, -10.0f, 0.0f), Vec(500.0f, 10.0f, 500.0f));
    PhysicsActor* crate = world.AddBodyBox(Vec(0.0f, 30.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 10.0f);
    // Group 4 against statics carries no flag.
    PhysicsActor* unflagged = world.AddBodyBox(Vec(100.0f, 30.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 10.0f, 4);

    // A bodiless door standing in the floor: two bodiless actors never touch.
    world.AddStaticBox(Vec(200.0f, 40.0f, 0.0f), Vec(2.0f, 50.0f, 40.0f), 2);

    // Reports arrive inside FetchResults, not inside Simulate.
    for (int frame = 0; frame < 120 && world.contacts.pairs.empty(); ++frame)
    {
        // Spelled out instead of calling Step, because the recorder is checked between the two
        // calls. The loop ends at the first report, so the list is empty whenever Simulate starts.
        world.scene->Simulate(1.0f / 60.0f);
        EXPECT_TRUE(world.contacts.pairs.empty());
        world.scene->FetchResults(RIGID_BODY_FINISHED, true);
    }
    world.StepFrames(120); // lands and rests
    EXPECT_EQ(world.contacts.CountPair(floor, crate), 1);
    EXPECT_EQ(world.contacts.CountPair(floor, unflagged), 0);
    // The total also covers the door: it overlaps the floor and their groups are flagged, so only
    // its lack of a body keeps it from being reported.
    EXPECT_EQ(world.contacts.pairs.size(), 1u);

    // Lifted and dropped again: a new touch.
    crate->SetGlobalPosition(Vec(0.0f, 40.0f, 0.0f));
    // The crate may be asleep by now; waking it makes sure that it drops.
    crate->WakeUp(0.4f);
    world.StepFrames(120);
    EXPECT_EQ(world.contacts.CountPair(floor, crate), 2);
}

// Without gravity, a shift of the trolley along x can come only from the controller's box.
TEST(PhysicsScene, ControllerBoxesStopBodiesButNeverWakeOrShoveThem)
{
    for (const bool asleep : {true, false})
    {
        TestScene world(0.0f);
        PhysicsActor* trolley = world.AddBodyBox(Vec(0.0f, 20.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 50.0f);
        if (asleep)
        {
            trolley->PutToSleep();
        }
        NxController* chain = world.AddController(Vec(-40.0f, 20.0f, 0.0f), Vec(5.0f, 20.0f, 5.0f));
        world.StepFrames(2);
        world.contacts.pairs.clear();

        // Up against the trolley, then the kinematic box follows.
        TestScene::Move(*chain, Vec(30.0f, 0.0f, 0.0f));
        // The faces are 25 units apart (-35 to -10), less than the 30 asked for, so the move meets
        // the trolley.
        EXPECT_EQ(world.hits.shapeHits.size(), 1u);
        world.manager.updateControllers();
        const PhysicsVec3 before = trolley->GetGlobalPosition();
        world.StepFrames(30);

        EXPECT_EQ(world.contacts.CountPair(chain->GetActor(), trolley), 1) << asleep;
        if (asleep)
        {
            EXPECT_TRUE(trolley->IsSleeping());
        }
        EXPECT_NEAR(trolley->GetGlobalPosition().x, before.x, 0.01f) << asleep;
    }

    // An awake body thrown at a controller's box bounces off it.
    TestScene world(0.0f);
    NxController* wall = world.AddController(Vec(50.0f, 20.0f, 0.0f), Vec(5.0f, 50.0f, 50.0f));
    world.manager.updateControllers();
    // AddBodyBox takes no starting velocity, so the descriptors are filled here. They hold
    // pointers to box and body, which must live until CreateActor returns.
    BoxShapeDesc box;
    box.dimensions = Vec(5.0f, 5.0f, 5.0f);
    BodyDesc body;
    body.mass = 10.0f;
    body.linearVelocity = Vec(300.0f, 0.0f, 0.0f);
    ActorDesc desc;
    desc.globalPose.position = Vec(0.0f, 20.0f, 0.0f);
    desc.body = &body;
    desc.shape = &box;
    PhysicsActor* thrown = world.scene->CreateActor(desc);
    world.StepFrames(60);
    // The wall's face is at 45 and the thrown box has a half size of 5, so its centre may reach
    // 40, with 0.5 of slack. Unhindered it would travel 300 units in these 60 frames.
    EXPECT_LT(thrown->GetGlobalPosition().x, 45.0f - 5.0f + 0.5f);
    EXPECT_EQ(wall->GetActor()->GetGlobalPosition().x, 50.0f);
}

TEST(PhysicsScene, RaysReportEveryHitAlongThemInTheirGroupMask)
{
    TestScene world(0.0f);
    // The mask 0x1e has bits 1 to 4 set. The box of group 0 at x = 200 is therefore passed over,
    // while the one of group 2 behind it is still found.
    PhysicsActor* near = world.AddStaticBox(Vec(100.0f, 50.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 3);
    PhysicsActor* far = world.AddStaticBox(Vec(300.0f, 50.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 2);
    PhysicsActor* unmasked = world.AddStaticBox(Vec(200.0f, 50.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 0);
    NxController* link = world.AddController(Vec(0.0f, 50.0f, 0.0f), Vec(6.0f, 50.0f, 6.0f), 4);
    world.manager.updateControllers();

    RayCollector collector;
    world.scene->RaycastAllShapes(Ray(Vec(0.0f, 50.0f, 0.0f), Vec(1.0f, 0.0f, 0.0f)), collector,
                                  RAYCAST_ALL_SHAPES, 0x1e, FLT_MAX, 0xffffffff, nullptr);

    EXPECT_EQ(collector.hits.size(), 3u);
    ASSERT_NE(collector.Find(near), nullptr);
    ASSERT_NE(collector.Find(far), nullptr);
    ASSERT_NE(collector.Find(link->GetActor()), nullptr);
    EXPECT_EQ(collector.Find(unmasked), nullptr);
    EXPECT_FLOAT_EQ(collector.Find(near)->distance, 90.0f);
    EXPECT_FLOAT_EQ(collector.Find(far)->distance, 290.0f);
    // The ray starts inside the link's box.
    EXPECT_EQ(collector.Find(link->GetActor())->distance, 0.0f);
}

TEST(PhysicsScene, RaysMeetCapsulesAndSpheresOnTheirSurface)
{
    TestScene world(0.0f);
    CapsuleShapeDesc capsule;
    capsule.radius = 10.0f;
    capsule.height = 40.0f;
    SphereShapeDesc sphere;
    sphere.radius = 15.0f;
    const ShapeDesc* shapes[] = {&capsule, &sphere};
    // The capsule's cap centres lie at y = -20 and 20. Level with the upper one the ray meets the
    // surface at 100 - 10; the sphere gives 100 - 15.
    const float expected[] = {90.0f, 85.0f};
    for (int i = 0; i < 2; ++i)
    {
        ActorDesc desc;
        // Both actors stay in one world; 300 units along z keep the first out of the second ray.
        desc.globalPose.position = Vec(100.0f, 0.0f, 300.0f * float(i));
        desc.shape = shapes[i];
        PhysicsActor* actor = world.scene->CreateActor(desc);
        ASSERT_NE(actor, nullptr);
        actor->GetShapes()[0]->SetGroup(2);
        RayCollector collector;
        // Level with the capsule's cap centre: the cap, not the cylinder, is met.
        const float y = i == 0 ? 20.0f : 0.0f;
        world.scene->RaycastAllShapes(Ray(Vec(0.0f, y, 300.0f * float(i)), Vec(1.0f, 0.0f, 0.0f)), collector,
                                      RAYCAST_ALL_SHAPES, 0x1e, FLT_MAX, 0, nullptr);
        ASSERT_EQ(collector.hits.size(), 1u) << i;
        EXPECT_NEAR(collector.hits[0].distance, expected[i], 1.0e-3f) << i;
    }
}

// Gravity is on, so a body that was asleep in name only would fall during the 60 frames. The exact
// comparisons demand that it does not move at all.
TEST(PhysicsScene, PutToSleepFreezesABodyAndWakeUpWithAnImpulseMovesIt)
{
    TestScene world;
    PhysicsActor* crate = world.AddBodyBox(Vec(5.0f, 300.0f, 7.0f), Vec(10.0f, 10.0f, 10.0f), 20.0f);
    crate->PutToSleep();
    EXPECT_TRUE(crate->IsSleeping());
    world.StepFrames(60);
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_EQ(crate->GetGlobalPosition().y, 300.0f);
    EXPECT_EQ(crate->GetGlobalPosition().x, 5.0f);

    crate->WakeUp(0.4f);
    // An impulse is mass times velocity change, so 20 * 200 gives 200 units a second, or 3.33
    // units in one frame. Acting at the box's centre, it adds no spin.
    crate->AddForceAtLocalPos(Vec(20.0f * 200.0f, 0.0f, 0.0f), Vec(0.0f, 0.0f, 0.0f), FORCE_MODE_IMPULSE);
    EXPECT_FALSE(crate->IsSleeping());
    world.Step(1.0f / 60.0f);
    // A velocity change of 200 along x.
    EXPECT_NEAR(crate->GetGlobalPosition().x, 5.0f + 200.0f / 60.0f, 0.05f);

    // Harmless on a bodiless actor.
    PhysicsActor* wall = world.AddStaticBox(Vec(0.0f, 0.0f, 0.0f), Vec(1.0f, 1.0f, 1.0f));
    wall->PutToSleep();
    wall->WakeUp(0.4f);
    EXPECT_FALSE(wall->IsSleeping());
}

// No step runs between the teleport and the controller's move, so the move has to meet the door at
// its new pose straight away.
TEST(PhysicsScene, ATeleportedDoorBlocksAtOnceAndReadsBackExactly)
{
    TestScene world;
    BoxShapeDesc box;
    box.dimensions = Vec(2.0f, 50.0f, 40.0f);
    ActorDesc desc;
    desc.globalPose.position = Vec(500.0f, 50.0f, 0.0f);
    desc.density = 100000.0f;
    desc.shape = &box;
    PhysicsActor* door = world.scene->CreateActor(desc);
    ASSERT_NE(door, nullptr);
    door->GetShapes()[0]->SetGroup(2);
    door->PutToSleep();
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 0.0f), Vec(5.0f, 20.0f, 5.0f));

    const PhysicsVec3 closed = Vec(20.333f, 50.0f, 0.1f);
    door->SetGlobalPosition(closed);
    const PhysicsVec3 read = door->GetGlobalPosition();
    EXPECT_EQ(read.x, closed.x);
    EXPECT_EQ(read.y, closed.y);
    EXPECT_EQ(read.z, closed.z);

    TestScene::Move(*controller, Vec(30.0f, 0.0f, 0.0f));
    // Door centre less its half size, the controller's half size and the skin: 20.333 - 2 - 5 -
    // 0.1 = 13.233, well short of the 30 asked for.
    EXPECT_NEAR(controller->GetPosition().x, 20.333f - 2.0f - 5.0f - 0.1f, 0.01f);
}

TEST(PhysicsScene, StaticsStandWhereTheirModelFramePutsThem)
{
    // The engine's frame for a yaw of 30 degrees, rows right, up, at; the static gets the right row
    // negated, as the level load passes it.
    const float a = 30.0f * 3.14159265f / 180.0f;
    const PhysicsVec3 right = Vec(std::cos(a), 0.0f, -std::sin(a));
    const PhysicsVec3 up = Vec(0.0f, 1.0f, 0.0f);
    const PhysicsVec3 at = Vec(std::sin(a), 0.0f, std::cos(a));
    // Right, up and at form a proper rotation, but with right negated the rows are a mirror image
    // (determinant -1), which no quaternion can express. A box is symmetric, so it fills the same
    // space without the mirroring, and the checks below expect the rotation of the frame before
    // the negation.
    const float rotation[9] = {-right.x, -right.y, -right.z, up.x, up.y, up.z, at.x, at.y, at.z};
    TestScene world;
    const PhysicsVec3 origin = Vec(100.0f, 0.0f, 50.0f);
    const PhysicsVec3 half = Vec(40.0f, 10.0f, 5.0f);
    PhysicsActor* wall = world.AddStaticBox(origin, half, 3, rotation);

    const PhysicsQuat q = wall->GetGlobalOrientationQuat();
    // Each model corner placed by the frame must be a corner of the static's box.
    for (const float sx : {-1.0f, 1.0f})
    {
        for (const float sz : {-1.0f, 1.0f})
        {
            const float lx = sx * half.x;
            const float lz = sz * half.z;
            const PhysicsVec3 model =
                Vec(origin.x + lx * right.x + lz * at.x, 0.0f, origin.z + lx * right.z + lz * at.z);
            // Rotate (lx, 0, lz) by q.
            const float tx = 2.0f * (q.y * lz);
            const float ty = 2.0f * (q.z * lx - q.x * lz);
            const float tz = 2.0f * (-q.y * lx);
            // This is v + w * t + q x t with t = 2 * (q x v); y is left out, as a yaw keeps
            // heights. For the corner (40, 5), q is (0, 0.2588, 0, 0.9659), so tx = 2.59, tz =
            // -20.71 and wx = 40 + 2.5 - 5.36 = 37.14, which equals 40 * 0.866 + 5 * 0.5.
            const float wx = lx + q.w * tx + (q.y * tz - q.z * ty);
            const float wz = lz + q.w * tz + (q.x * ty - q.y * tx);
            EXPECT_NEAR(origin.x + wx, model.x, 1.0e-3f);
            EXPECT_NEAR(origin.z + wz, model.z, 1.0e-3f);
        }
    }

    // And a ray meets its long face where the frame put it.
    RayCollector collector;
    const PhysicsVec3 face = Vec(origin.x - 20.0f * at.x, 0.0f, origin.z - 20.0f * at.z);
    world.scene->RaycastAllShapes(Ray(face, at), collector, RAYCAST_ALL_SHAPES, 0x1e, FLT_MAX, 0, nullptr);
    ASSERT_EQ(collector.hits.size(), 1u);
    EXPECT_NEAR(collector.hits[0].distance, 20.0f - half.z, 1.0e-3f);
}

// Refusal shows as a null return from CreateActor. A box may have a side of zero but not a
// negative one, whereas a capsule of zero height and a sphere of zero radius are both turned down.
TEST(PhysicsScene, RefusesTheDescriptorsTheGameRelieson)
{
    TestScene world;
    BoxShapeDesc flat;
    flat.dimensions = Vec(10.0f, 0.0f, 10.0f);
    BoxShapeDesc negative;
    negative.dimensions = Vec(10.0f, -1.0f, 10.0f);
    BoxShapeDesc badGroup;
    badGroup.dimensions = Vec(1.0f, 1.0f, 1.0f);
    badGroup.group = 32;
    CapsuleShapeDesc flatCapsule;
    flatCapsule.radius = 20.0f;
    flatCapsule.height = 0.0f;
    SphereShapeDesc point;
    point.radius = 0.0f;
    struct Case
    {
        const ShapeDesc* shape;
        bool accepted;
    };
    const Case cases[] = {{&flat, true},         {&negative, false}, {&badGroup, false},
                          {&flatCapsule, false}, {&point, false},    {nullptr, false}};
    for (const Case& c : cases)
    {
        ActorDesc desc;
        desc.shape = c.shape;
        EXPECT_EQ(world.scene->CreateActor(desc) != nullptr, c.accepted);
    }
    // Reuses the flat box that was accepted above, so the bad coordinate is the only ground for
    // refusal. The same goes for the body without a mass below.
    ActorDesc notFinite;
    notFinite.shape = &flat;
    notFinite.globalPose.position.x = NAN;
    EXPECT_EQ(world.scene->CreateActor(notFinite), nullptr);
    BodyDesc massless;
    ActorDesc noMass;
    noMass.shape = &flat;
    noMass.body = &massless;
    EXPECT_EQ(world.scene->CreateActor(noMass), nullptr);
}

TEST(PhysicsScene, ABoxOfZeroThicknessStillCollides)
{
    TestScene world;
    PhysicsActor* plate = world.AddStaticBox(Vec(0.0f, 0.0f, 0.0f), Vec(200.0f, 0.0f, 200.0f));
    PhysicsActor* crate = world.AddBodyBox(Vec(0.0f, 30.0f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 10.0f);
    world.StepFrames(90);
    EXPECT_NEAR(crate->GetGlobalPosition().y, 10.0f, 0.5f);
    EXPECT_EQ(world.contacts.CountPair(plate, crate), 1);

    // Stands beyond the plate's edge at z = 200, so the two halves of the test do not mix.
    PhysicsActor* sign = world.AddStaticBox(Vec(20.0f, 20.0f, 300.0f), Vec(0.0f, 20.0f, 20.0f));
    (void)sign;
    NxController* controller = world.AddController(Vec(0.0f, 20.0f, 300.0f), Vec(5.0f, 5.0f, 5.0f));
    TestScene::Move(*controller, Vec(40.0f, 0.0f, 0.0f));
    // The sign is a plane at x = 20 and the controller's half size is 5, so its centre has to stop
    // before 15.
    EXPECT_LT(controller->GetPosition().x, 15.0f);
}

TEST(PhysicsScene, ABodyAtRestFallsAsleep)
{
    TestScene world;
    world.AddStaticBox(Vec(0.0f, -10.0f, 0.0f), Vec(500.0f, 10.0f, 500.0f));
    PhysicsActor* crate = world.AddBodyBox(Vec(0.0f, 10.5f, 0.0f), Vec(10.0f, 10.0f, 10.0f), 10.0f);
    int frames = 0;
    // The limit turns a body that stays awake into a failed check instead of an endless loop.
    while (!crate->IsSleeping() && frames < 600)
    {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    // It rests for the wake counter (0.4 s, 24 frames) before it sleeps, and sleeps soon after.
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 90);
    EXPECT_NEAR(crate->GetGlobalPosition().y, 10.0f, 0.1f);
}

} // namespace
