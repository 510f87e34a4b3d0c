/*
 * Checks how level objects become physics actors, from sizing a shape out of a model's box,
 * through the filled descriptor, to the actor that a PhysicsWorld makes, tags and lists. The plain
 * functions are tested with tables and single values, while the fixture builds objects on box
 * clumps and hands them to a world. A static object loses its model to the world, so a test that
 * makes one first takes that model off the fixture's list, or TearDown would destroy it a second
 * time. The random numbers are one shared sequence, so the test of the spawn chance seeds it again
 * before each object.
 */
#include "actors/ActorFixtures.h"
#include "level/LevelObject.h"
#include "physics/ObjectActorDesc.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Gives the exact bits of a float, so that a constant one rounding step off is told apart.
// EXPECT_FLOAT_EQ accepts a distance of up to four such steps. The memcpy reads the bits without
// breaking the aliasing rules.
std::uint32_t Bits(const float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

BBox Box(const V3d& inf, const V3d& sup)
{
    BBox box;
    box.inf = inf;
    box.sup = sup;
    return box;
}

TEST(SizeObjectShape, SizesEachShapeFromTheModelsBox)
{
    // The three sides are 40, 100 and 30, all different, so a mixed-up axis changes the result. As
    // a capsule the box gives radius 40 / 2 = 20 from its wider ground side and height 100 - 2 *
    // 20 = 60, since the two round ends take up 40 of the 100.
    const BBox box40x100x30 = Box(V3d{-20.0f, -50.0f, -15.0f}, V3d{20.0f, 50.0f, 15.0f});
    // With sides 30, 40 and 0 the diagonal is 50, so the dynamic sphere gets radius 25. The static
    // sphere looks at the ground sides only, 30 and 0, and gets 15; counting the height of 40
    // would give 20.
    const BBox flat30x40 = Box(V3d{0.0f, 0.0f, 0.0f}, V3d{30.0f, 40.0f, 0.0f});
    // A cube leaves nothing between the round ends: 40 - 2 * 20 = 0. The sizing still reports a
    // shape here; it is the making of the actor that refuses it, as the tests with a stub object
    // show.
    const BBox square40 = Box(V3d{0.0f, 0.0f, 0.0f}, V3d{40.0f, 40.0f, 40.0f});
    const struct
    {
        const char* what;
        BBox box;
        ObjShape shape;
        bool isStatic;
        bool hasShape;
        PhysicsShapeType type;
        PhysicsVec3 halfSizes;
        float radius;
        float height;
    } cases[] = {
        {"box",
         box40x100x30,
         SHAPE_BOX,
         false,
         true,
         PhysicsShapeType::Box,
         {20.0f, 50.0f, 15.0f},
         0.0f,
         0.0f},
        {"static box",
         box40x100x30,
         SHAPE_BOX,
         true,
         true,
         PhysicsShapeType::Box,
         {20.0f, 50.0f, 15.0f},
         0,
         0},
        {"cylinder", box40x100x30, SHAPE_CYLINDER, false, true, PhysicsShapeType::Capsule, {}, 20.0f, 60.0f},
        {"cylinder as tall as wide",
         square40,
         SHAPE_CYLINDER,
         false,
         true,
         PhysicsShapeType::Capsule,
         {},
         20.0f,
         0.0f},
        {"sphere: half the diagonal",
         flat30x40,
         SHAPE_SPHERE,
         false,
         true,
         PhysicsShapeType::Sphere,
         {},
         25.0f,
         0.0f},
        {"static sphere: half the wider side",
         flat30x40,
         SHAPE_SPHERE,
         true,
         true,
         PhysicsShapeType::Sphere,
         {},
         15.0f,
         0.0f},
        {"a value that names no shape",
         box40x100x30,
         static_cast<ObjShape>(7),
         false,
         false,
         PhysicsShapeType::Box,
         {},
         0.0f,
         0.0f},
        {"no shape", box40x100x30, SHAPE_NONE, true, false, PhysicsShapeType::Box, {}, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        const ObjectShapeSize size = SizeObjectShape(c.box, c.shape, c.isStatic);
        EXPECT_EQ(size.hasShape, c.hasShape) << c.what;
        // A refused shape is judged by hasShape alone. The type and sizes in its row are fillers
        // and are not compared.
        if (!c.hasShape)
        {
            continue;
        }
        EXPECT_EQ(size.type, c.type) << c.what;
        EXPECT_FLOAT_EQ(size.halfSizes.x, c.halfSizes.x) << c.what;
        EXPECT_FLOAT_EQ(size.halfSizes.y, c.halfSizes.y) << c.what;
        EXPECT_FLOAT_EQ(size.halfSizes.z, c.halfSizes.z) << c.what;
        EXPECT_FLOAT_EQ(size.radius, c.radius) << c.what;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.what;
    }
}

// Draws run from 0 to 32767, and 15 in 100 of that range is a little over 4915. So 4915 is the
// last value that spawns and 4916 the first that does not; the other two rows are the ends of the
// range.
TEST(PassesSpawnChance, FifteenInAHundredOfTheDrawnValues)
{
    const struct
    {
        int drawn;
        bool spawns;
    } cases[] = {{0, true}, {4915, true}, {4916, false}, {32767, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(PassesSpawnChance(c.drawn), c.spawns) << c.drawn;
    }
}

// Level objects on box models the test owns.
class ObjectActors : public ::testing::Test
{
protected:
    // Destroys the models still listed here. The worlds are locals of the test bodies, so they are
    // gone before this runs.
    void TearDown() override
    {
        for (Clump* model : models)
        {
            ClumpDestroy(model);
        }
    }

    // Builds an object with the fields that actor creation depends on: it always spawns, starts
    // awake, and has mass 10 and sound 3, and a test changes what it needs to. The returned
    // reference stays good when more objects are added, because the vector holds pointers and only
    // those move when it grows.
    LevelObject& AddObject(const V3d& low, const V3d& high, const ObjShape shape, const int id,
                           const V3d& position = V3d{})
    {
        Clump* model = fixtures::MakeBoxClump(low, high);
        models.push_back(model);
        objects.push_back(std::make_unique<LevelObject>());
        LevelObject& object = *objects.back();
        object.model = model;
        object.frame = ClumpGetFrame(model);
        object.matrix = FrameGetMatrix(object.frame);
        FrameTranslate(object.frame, &position, COMBINE_POSTCONCAT);
        object.shape = shape;
        object.id = id;
        object.soundId = 3;
        object.mass = 10.0f;
        // Keeps the random chance out of the tests that are not about it.
        object.alwaysSpawn = 1;
        object.startsAwake = 1;
        return object;
    }

    // A cube of side 40 around its own origin, so its box shape has half sizes of 20.
    LevelObject& AddCrate(const int id, const V3d& position = V3d{})
    {
        return AddObject(V3d{-20.0f, -20.0f, -20.0f}, V3d{20.0f, 20.0f, 20.0f}, SHAPE_BOX, id, position);
    }

    // The group has to be the same in three places: on the actor, on its first shape and as the
    // type in the user data. The ASSERT lines leave this helper only; the calling test goes on.
    static void ExpectTagged(const LevelObject& object, const std::uint32_t group, const std::uint32_t sound)
    {
        ASSERT_NE(object.physicsActor, nullptr);
        EXPECT_EQ(object.physicsActor->GetGroup(), group);
        EXPECT_EQ(object.physicsActor->GetShapes()[0]->GetGroup(), group);
        const PhysicsUserData* data = GetUserData(object.physicsActor);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->type, group);
        EXPECT_EQ(data->id, static_cast<std::uint32_t>(object.id));
        EXPECT_EQ(data->sound, sound);
    }

    std::vector<Clump*> models;
    std::vector<std::unique_ptr<LevelObject>> objects;
};

TEST_F(ObjectActors, ADynamicObjectGetsATaggedBodyAtItsPlaceTurnedByItsYaw)
{
    PhysicsWorld world;
    LevelObject& crate = AddCrate(0, V3d{100.0f, 30.0f, -40.0f});
    // The yaw is in degrees. A turn of 90 about y has the half angle 45, whose sine and cosine are
    // both 0.7071068, which gives the y and w expected below.
    crate.yaw = 90.0f;
    world.CreateDynamicActor(&crate);

    ExpectTagged(crate, GROUP_DYNAMIC, 3);
    // The list matters as much as the actor, since a world releases the actors it lists when it
    // ends.
    ASSERT_EQ(world.actors.size(), 1u);
    EXPECT_EQ(world.actors[0], crate.physicsActor);
    EXPECT_TRUE(crate.physicsActor->IsDynamic());
    EXPECT_FLOAT_EQ(crate.physicsActor->GetMass(), 10.0f);
    const PhysicsVec3 position = crate.physicsActor->GetGlobalPosition();
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_FLOAT_EQ(position.y, 30.0f);
    EXPECT_FLOAT_EQ(position.z, -40.0f);
    const PhysicsQuat turn = crate.physicsActor->GetGlobalOrientationQuat();
    EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.w, 0.7071068f, 1e-6f);
    EXPECT_FALSE(crate.physicsActor->IsSleeping());

    // A sound id of -1 (none) keeps its bits, so the sound list finds nothing for it.
    LevelObject& silent = AddCrate(1);
    silent.soundId = -1;
    silent.startsAwake = 0;
    world.CreateDynamicActor(&silent);
    ExpectTagged(silent, GROUP_DYNAMIC, 0xFFFFFFFFu);
    EXPECT_TRUE(silent.physicsActor->IsSleeping());
}

TEST_F(ObjectActors, TheDescriptorCarriesTheBodyRulesAndTheDoorHasNoBody)
{
    LevelObject& crate = AddCrate(0);
    ObjectActorDesc desc;
    ASSERT_TRUE(BuildDynamicActorDesc(crate, desc));
    // The actor part points at the body and the box inside the same ObjectActorDesc, so the struct
    // must stay alive and in place until the actor has been made from it.
    ASSERT_EQ(desc.actor.body, &desc.body);
    // The weight comes from the body's mass alone, so the density is 0 and the shape's own mass
    // stays at -1.
    EXPECT_FLOAT_EQ(desc.actor.density, 0.0f);
    EXPECT_FLOAT_EQ(desc.body.mass, 10.0f);
    // These bits are the float just below 0.4f, which is 0x3ECCCCCD. A plain float comparison
    // would accept either.
    EXPECT_EQ(Bits(desc.body.wakeUpCounter), 0x3ECCCCCCu);
    EXPECT_FLOAT_EQ(desc.body.angularDamping, 0.05f);
    EXPECT_FLOAT_EQ(desc.body.linearDamping, 0.0f);
    EXPECT_EQ(desc.body.solverIterationCount, 4u);
    EXPECT_EQ(desc.body.flags, 0x100u);
    ASSERT_EQ(desc.actor.shape, &desc.box);
    EXPECT_EQ(desc.box.shapeFlags, 8u);
    EXPECT_FLOAT_EQ(desc.box.mass, -1.0f);
    EXPECT_FLOAT_EQ(desc.box.dimensions.x, 20.0f);

    // The id alone makes this crate a door: it gets no body whatever its mass, and the descriptor
    // carries a density instead.
    LevelObject& door = AddCrate(RACE_DOOR_TYPE);
    door.mass = 5000.0f;
    door.startsAwake = 0;
    // A fresh descriptor, so that nothing filled in for the crate can pass for the door's.
    ObjectActorDesc doorDesc;
    ASSERT_TRUE(BuildDynamicActorDesc(door, doorDesc));
    EXPECT_EQ(doorDesc.actor.body, nullptr);
    EXPECT_FLOAT_EQ(doorDesc.actor.density, 100000.0f);

    // Put to sleep like any other; a bodiless actor takes no notice.
    PhysicsWorld world;
    world.CreateDynamicActor(&door);
    ASSERT_NE(door.physicsActor, nullptr);
    EXPECT_FALSE(door.physicsActor->IsDynamic());
    EXPECT_FALSE(door.physicsActor->IsSleeping());
}

// Four objects fail for four reasons, and each must end without an actor and without an entry in
// the world's list.
TEST_F(ObjectActors, ARefusedShapeOrAModelWithoutSizeMakesNoActor)
{
    PhysicsWorld world;
    // A cylinder in a cube of 40 becomes a capsule of radius 20 and height 0, which is refused.
    LevelObject& stub = AddObject(V3d{0.0f, 0.0f, 0.0f}, V3d{40.0f, 40.0f, 40.0f}, SHAPE_CYLINDER, 0);
    LevelObject& unshaped = AddCrate(0);
    unshaped.shape = static_cast<ObjShape>(7);
    LevelObject& hollow = AddCrate(0);
    // This clump has a frame but no geometry, so there is no box to size a shape from. The crate's
    // first model stays in the fixture's list and is still destroyed there.
    Clump* empty = ClumpCreate();
    ClumpSetFrame(empty, FrameCreate());
    models.push_back(empty);
    hollow.model = empty;
    hollow.frame = ClumpGetFrame(empty);
    hollow.matrix = FrameGetMatrix(hollow.frame);
    LevelObject& modelless = AddCrate(0);
    modelless.model = nullptr;
    modelless.frame = nullptr;
    modelless.matrix = nullptr;

    for (LevelObject* object : {&stub, &unshaped, &hollow, &modelless})
    {
        world.CreateDynamicActor(object);
        EXPECT_EQ(object->physicsActor, nullptr);
    }
    world.CreateDynamicActor(nullptr);
    EXPECT_TRUE(world.actors.empty());
    // For the hollow model the refusal already comes from the descriptor, before a scene is asked
    // for anything.
    ObjectActorDesc desc;
    EXPECT_FALSE(BuildDynamicActorDesc(hollow, desc));
}

TEST_F(ObjectActors, OnlyAnObjectThatDoesNotAlwaysSpawnDrawsItsChance)
{
    PhysicsWorld world;
    const unsigned int seed = 1234;
    // Learns the first two draws of the seed. Seeding again replays them, so the next draw
    // afterwards tells how many the creation took: first means none, second means exactly one.
    win::RandomSeed(seed);
    const int first = win::Random();
    const int second = win::Random();

    win::RandomSeed(seed);
    LevelObject& always = AddCrate(0);
    world.CreateDynamicActor(&always);
    EXPECT_NE(always.physicsActor, nullptr);
    EXPECT_EQ(win::Random(), first) << "an object that always spawns draws nothing";

    win::RandomSeed(seed);
    LevelObject& chance = AddCrate(0);
    chance.alwaysSpawn = 0;
    world.CreateDynamicActor(&chance);
    // Holds whether or not this seed's first draw passes, because the expected outcome is worked
    // out from the same number.
    EXPECT_EQ(chance.physicsActor != nullptr, PassesSpawnChance(first));
    EXPECT_EQ(win::Random(), second);
}

TEST_F(ObjectActors, AStaticObjectGetsABodilessActorWithItsRightRowNegatedAndDropsItsModel)
{
    PhysicsWorld world;
    LevelObject& wall = AddCrate(300, V3d{10.0f, 0.0f, 20.0f});
    const V3d up{0.0f, 1.0f, 0.0f};
    // The turn is combined in front of the frame's translation, so the wall spins about its own
    // origin and stays at 10, 0, 20.
    FrameRotate(wall.frame, &up, 90.0f, COMBINE_PRECONCAT);
    models.clear(); // dropped by the world

    // The descriptor is compared before the actor is created, because creation drops the model,
    // and wall.matrix belongs to that model's frame.
    ObjectActorDesc desc;
    ASSERT_TRUE(BuildStaticActorDesc(wall, desc));
    const Matrix& m = *wall.matrix;
    // The pose lists the rows right, up and at in turn. Only the first row changes its sign.
    const float expected[9] = {-m.right.x, -m.right.y, -m.right.z, m.up.x, m.up.y,
                               m.up.z,     m.at.x,     m.at.y,     m.at.z};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ(desc.actor.globalPose.rotation[i], expected[i]) << i;
    }
    EXPECT_EQ(desc.actor.body, nullptr);

    world.CreateStaticActor(&wall);
    // The sound is 0 although the object carries sound 3: a static object's own sound is not
    // passed on.
    ExpectTagged(wall, GROUP_STATIC, 0);
    EXPECT_FALSE(wall.physicsActor->IsDynamic());
    EXPECT_EQ(wall.GetClump(), nullptr);
    EXPECT_EQ(wall.GetMatrix(), nullptr);
    // The layer takes the negated basis as the proper rotation: a quarter turn about y.
    const PhysicsQuat turn = wall.physicsActor->GetGlobalOrientationQuat();
    // A quaternion and its negative describe the same turn, so only the sizes are compared.
    EXPECT_NEAR(std::abs(turn.y), 0.7071068f, 1e-5f);
    EXPECT_NEAR(std::abs(turn.w), 0.7071068f, 1e-5f);
    const PhysicsVec3 position = wall.physicsActor->GetGlobalPosition();
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.z, 20.0f);
}

TEST_F(ObjectActors, ARefusedStaticStillDropsItsModelAndListsNothing)
{
    PhysicsWorld world;
    LevelObject& stub = AddObject(V3d{0.0f, 0.0f, 0.0f}, V3d{40.0f, 40.0f, 40.0f}, SHAPE_CYLINDER, 20);
    models.clear();
    // The model goes even though no actor comes of it, so a caller must not use the object's clump
    // after this call, whatever its outcome.
    world.CreateStaticActor(&stub);
    EXPECT_EQ(stub.physicsActor, nullptr);
    EXPECT_EQ(stub.GetClump(), nullptr);
    EXPECT_TRUE(world.actors.empty());
    world.CreateStaticActor(nullptr);
}

TEST_F(ObjectActors, AWorldWithoutASceneMakesNoActorsAndStillDropsStaticModels)
{
    // Only one SDK can live at a time. While this one does, the world below cannot make its own
    // and has no scene.
    PhysicsSDK* other = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    {
        PhysicsWorld world;
        ASSERT_FALSE(world.IsReady());
        LevelObject& crate = AddCrate(0);
        LevelObject& wall = AddCrate(1);
        // Takes off the wall's model only, the last one added. The crate is dynamic and keeps its
        // model, which TearDown destroys.
        models.pop_back();
        world.CreateDynamicActor(&crate);
        world.CreateStaticActor(&wall);
        EXPECT_EQ(crate.physicsActor, nullptr);
        EXPECT_EQ(wall.physicsActor, nullptr);
        EXPECT_EQ(wall.GetClump(), nullptr);
        EXPECT_TRUE(world.actors.empty());
    }
    other->Release();
}

TEST(YawOrientation, TurnsAboutTheNormalisedUpRowAndNotAtAllWithoutOne)
{
    // The axis has length 2 on purpose: used as it is, it would double y to about 1.414.
    const PhysicsQuat turn = YawOrientation(V3d{0.0f, 2.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(turn.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(turn.w, 0.7071068f, 1e-6f);
    // An axis of length zero cannot be normalised, so the answer is the quaternion that turns
    // nothing, with w at 1.
    const PhysicsQuat none = YawOrientation(V3d{}, 90.0f);
    EXPECT_FLOAT_EQ(none.w, 1.0f);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

} // namespace
