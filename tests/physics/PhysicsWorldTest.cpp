/*
 * Checks the life of a PhysicsWorld: what its constructor sets up, how it steps and reports its
 * timing, how it keeps its controllers, and in which order it lets everything go. The worlds share
 * state with the whole process, namely the single SDK, the random sequence, the system clock and
 * the pointer thePhysicsWorld. The tests therefore end each world before another is made, seed the
 * sequence again and put the clock back. A world that got no SDK is covered too, and its calls
 * must return without effect.
 */
#include "physics/PhysicsWorld.h"
#include "physics/ContactReport.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "platform/physics/PhysicsTestHooks.h"
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The gravity needs an exact comparison: 0xC3F54001 is the float one step beyond -490.5, and
// EXPECT_FLOAT_EQ would take the two for equal.
std::uint32_t Bits(const float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A controller made as the game makes them, listed in the world, with its user data.
NxController* AddController(PhysicsWorld& world, const float x, const std::uint32_t group)
{
    BoxControllerDesc desc;
    desc.position.x = x;
    desc.position.y = 90.0f;
    desc.slopeLimit = 0.70710677f;
    desc.callback = &theControllerHitReport;
    desc.extents.x = 8.0f;
    desc.extents.y = 90.0f;
    desc.extents.z = 8.0f;
    NxController* controller = world.controllerManager.createController(world.scene, desc);
    // The group goes on the shape, on the actor and into the user data, the same three places that
    // level objects use.
    controller->GetActor()->GetShapes()[0]->SetGroup(group);
    controller->GetActor()->SetGroup(std::uint16_t(group));
    // Made with new and handed over: the world frees it together with the controller, so a
    // controller made here must be left to the world.
    PhysicsUserData* data = new PhysicsUserData();
    data->type = group;
    controller->GetActor()->userData = data;
    world.controllers.push_back(controller);
    return controller;
}

class NoHits : public RaycastReport
{
public:
    // Any call is a failure, since without a scene there is nothing to hit.
    bool OnHit(const RaycastHit& hit) override
    {
        ADD_FAILURE() << "a world without a scene reported a hit at " << hit.distance;
        return true;
    }
};

// Several seeds in a row, so that a seed set in a neighbouring second is told apart.
std::vector<int> RandomRun()
{
    std::vector<int> run;
    run.reserve(4);
    for (int i = 0; i < 4; ++i)
    {
        run.push_back(win::Random());
    }
    return run;
}

// Leaves the shared sequence four draws past the seed, so take the values under test before
// calling this for comparison.
std::vector<int> RunForSeed(const unsigned int seed)
{
    win::RandomSeed(seed);
    return RandomRun();
}

TEST(PhysicsWorld, InitSetsUpTheSceneAsTheGameNeedsIt)
{
    // The clock is read on both sides of the constructor, because the second may change in
    // between.
    win::SYSTEMTIME before{};
    win::GetSystemTime(&before);
    PhysicsWorld world;
    // Drawn straight after the constructor, before anything else can take numbers from the
    // sequence it seeded.
    const std::vector<int> drawn = RandomRun();
    win::SYSTEMTIME after{};
    win::GetSystemTime(&after);

    ASSERT_TRUE(world.IsReady());
    ASSERT_NE(world.sdk, nullptr);
    EXPECT_EQ(Bits(world.gravity.y), 0xC3F54001u);
    EXPECT_EQ(world.gravity.x, 0.0f);
    EXPECT_EQ(world.gravity.z, 0.0f);
    EXPECT_EQ(Bits(world.scene->GetGravity().y), 0xC3F54001u);

    // Only a dynamic object with a dynamic object, a character or a static reports touches.
    for (std::uint16_t a = 0; a <= 4; ++a)
    {
        // All 25 ordered pairs are read, so a flag set for a pair in one order only would show.
        // Groups 0 and 4 must stay without a flag even against a dynamic object.
        for (std::uint16_t b = 0; b <= 4; ++b)
        {
            const bool flagged =
                (a == GROUP_DYNAMIC && b >= 1 && b <= 3) || (b == GROUP_DYNAMIC && a >= 1 && a <= 3);
            EXPECT_EQ(world.sdk->GetActorGroupPairFlags(a, b), flagged ? NOTIFY_ON_START_TOUCH : 0u)
                << a << b;
        }
    }
    EXPECT_EQ(world.sdk->GetParameter(2), 0.0196f);
    EXPECT_EQ(world.sdk->GetParameter(3), 0.0225f);
    EXPECT_EQ(world.sdk->GetParameter(56), -2.0f);
    const PhysicsMaterial* material = world.scene->GetMaterialFromIndex(0);
    EXPECT_EQ(material->GetRestitution(), 0.01f);
    EXPECT_EQ(material->GetStaticFriction(), 1.0f);
    EXPECT_EQ(material->GetDynamicFriction(), 1.0f);

    // The descriptor's timing until the play frame sets its own; no step taken yet.
    float maxTimestep = 0.0f;
    std::uint32_t iterations = 0;
    int method = -1;
    // Starts at a value that no unstepped world reports, so the 0 below must have been written by
    // GetTiming.
    std::uint32_t substeps = 99;
    world.GetTiming(maxTimestep, iterations, method, &substeps);
    EXPECT_EQ(maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(iterations, 8u);
    EXPECT_EQ(method, TIMESTEP_FIXED);
    EXPECT_EQ(substeps, 0u);

    // Seeded from the seconds of the clock.
    if (before.wSecond == after.wSecond)
    {
        EXPECT_EQ(drawn, RunForSeed(before.wSecond));
    }
}

TEST(PhysicsWorld, EveryNewWorldSeedsTheRandomNumbersFromTheSecondsOfTheSystemTime)
{
    // The two ends of the range of seconds and one value between them.
    for (const int second : {0, 37, 59})
    {
        win::SYSTEMTIME fixed;
        fixed.wYear = 2030;
        fixed.wSecond = static_cast<win::WORD>(second);
        win::test::SetSystemTime([fixed]() { return fixed; });
        // Puts the sequence in a known other state. A world that did not seed would go on from
        // 12345 and give a different run.
        win::RandomSeed(12345);
        const PhysicsWorld world;
        const std::vector<int> drawn = RandomRun();
        EXPECT_EQ(drawn, RunForSeed(static_cast<unsigned int>(second))) << second;
    }
    // The clock hook outlives the test, so the real clock has to be put back.
    win::test::SetSystemTime(nullptr);
}

TEST(PhysicsWorld, StepsAndReportsItsSubsteps)
{
    PhysicsWorld world;
    NxController* controller = AddController(world, 0.0f, GROUP_ACTOR);
    // Moves the controller only. Its actor follows once a substep has been taken, so the two
    // differ until then.
    controller->SetPosition(PhysicsVec3{40.0f, 85.0f, 0.0f});
    world.SetTiming(0.016666668f, 1, TIMESTEP_VARIABLE);

    // A frame that takes no substep leaves the kinematic box where it was.
    world.Step(0.0f);
    float maxTimestep = 0.0f;
    std::uint32_t iterations = 0;
    int method = 0;
    std::uint32_t substeps = 99;
    world.GetTiming(maxTimestep, iterations, method, &substeps);
    EXPECT_EQ(substeps, 0u);
    EXPECT_EQ(controller->GetActor()->GetGlobalPosition().x, 0.0f);

    // A thirtieth of a second holds two steps of the sixtieth set above, hence two substeps.
    world.Step(1.0f / 30.0f);
    world.GetTiming(maxTimestep, iterations, method, &substeps);
    EXPECT_EQ(substeps, 2u);
    world.UpdateControllers();
    EXPECT_EQ(controller->GetActor()->GetGlobalPosition().x, 40.0f);
}

TEST(PhysicsWorld, RemoveControllerIgnoresNullAndReleasesOneNotListed)
{
    PhysicsWorld world;
    NxController* first = AddController(world, 0.0f, GROUP_LINK);
    NxController* second = AddController(world, 50.0f, GROUP_LINK);
    world.RemoveController(nullptr);
    EXPECT_EQ(world.controllers.size(), 2u);

    world.RemoveController(first);
    ASSERT_EQ(world.controllers.size(), 1u);
    EXPECT_EQ(world.controllers[0], second);
    // The manager keeps its own count, so this shows that the controller was released and not just
    // taken off the list.
    EXPECT_EQ(world.controllerManager.getNbControllers(), 1u);

    // Made through the manager but never listed: released, and the list stays as it is.
    BoxControllerDesc desc;
    desc.extents = PhysicsVec3{6.0f, 50.0f, 6.0f};
    NxController* unlisted = world.controllerManager.createController(world.scene, desc);
    unlisted->GetActor()->userData = new PhysicsUserData();
    world.RemoveController(unlisted);
    EXPECT_EQ(world.controllers.size(), 1u);
    EXPECT_EQ(world.controllerManager.getNbControllers(), 1u);
}

TEST(PhysicsWorld, ReleasesEverythingItListsAndThenTheSdk)
{
    // Held by pointer so that the world can be ended between the start and the stop of the trace.
    auto world = std::make_unique<PhysicsWorld>();
    thePhysicsWorld = world.get();
    AddController(*world, 0.0f, GROUP_ACTOR);
    AddController(*world, 50.0f, GROUP_LINK);
    BoxShapeDesc box;
    box.dimensions = PhysicsVec3{10.0f, 10.0f, 10.0f};
    BodyDesc body;
    body.mass = 10.0f;
    ActorDesc desc;
    desc.shape = &box;
    desc.body = &body;
    PhysicsActor* crate = world->scene->CreateActor(desc);
    crate->userData = new PhysicsUserData{GROUP_DYNAMIC, 7, 3};
    // The actor came straight from the scene, so it is listed by hand; the world releases what its
    // lists hold.
    world->actors.push_back(crate);
    world->Step(0.5f);

    // Every user datum, controller, actor, the scene and the SDK go (the sanitizer sees any leak), in
    // that order: what a controller or an actor leaves in the scene is gone before the scene.
    physics_test::StartReleaseTrace();
    world.reset();
    physics_test::StopReleaseTrace();
    EXPECT_EQ(physics_test::ReleaseTrace(),
              (std::vector<std::string>{"releaseController", "releaseController", "releaseActor",
                                        "releaseScene", "release"}));
    EXPECT_EQ(thePhysicsWorld, nullptr);
    // A second SDK can be made only when the first is gone, so success here confirms the release.
    PhysicsSDK* next = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    next->Release();
}

TEST(PhysicsWorld, AWorldWithoutAnSdkSaysSoAndDoesNothing)
{
    // Another SDK still lives, so the world's own cannot be made.
    PhysicsSDK* other = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Records what the seed yields, then sets it again. If the world below seeded or drew
    // anything, the run after it would differ.
    win::RandomSeed(4242);
    const std::vector<int> expected = RandomRun();
    win::RandomSeed(4242);
    {
        PhysicsWorld world;
        EXPECT_FALSE(world.IsReady());
        EXPECT_EQ(world.sdk, nullptr);
        EXPECT_EQ(world.scene, nullptr);
        // The gravity is set even when there is no SDK to give it to.
        EXPECT_EQ(Bits(world.gravity.y), 0xC3F54001u);
        world.SetTiming(0.016666668f, 1, TIMESTEP_VARIABLE);
        world.Step(1.0f / 60.0f);
        float maxTimestep = 1.0f;
        std::uint32_t iterations = 1;
        int method = 1;
        std::uint32_t substeps = 1;
        world.GetTiming(maxTimestep, iterations, method, &substeps);
        EXPECT_EQ(substeps, 0u);
        world.UpdateControllers();
        world.RemoveController(nullptr);
        BoxControllerDesc desc;
        desc.extents = PhysicsVec3{6.0f, 50.0f, 6.0f};
        EXPECT_EQ(world.controllerManager.createController(world.scene, desc), nullptr);
        NoHits noHits;
        PhysicsRay ray;
        // Gives the ray a real direction, so that the count of 0 comes from the absent scene and
        // not from an empty ray.
        ray.dir.x = 1.0f;
        EXPECT_EQ(world.RaycastAllShapes(ray, noHits, RAYCAST_ALL_SHAPES, 0x1e, 1.0f, 0, nullptr), 0u);
    }
    // No new seed.
    EXPECT_EQ(RandomRun(), expected);
    other->Release();
}

} // namespace
