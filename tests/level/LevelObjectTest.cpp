/*
 * Tests how a level object ties a model's frame to a physics actor, and how it is set up from
 * level data. Poses flow from the actor into the frame matrix through the two sync calls, while
 * Push acts the other way, from the object on the actor. The first test covers the turning of a
 * quaternion into a frame, the next ones a model paired with a body in a test scene, and the last
 * ones objects built from files in a temporary folder. In between, an object without actor or
 * model must take the same calls unharmed.
 */
#include "level/LevelObject.h"
#include "actors/ActorFixtures.h"
#include "platform/physics/TestScene.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

void ExpectVector(const V3d& actual, const V3d& expected, const char* what, const float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The cases below compare only right and pos; this check also catches a NaN or infinity in up and
// at.
bool IsFinite(const Matrix& m)
{
    const float values[] = {m.right.x, m.right.y, m.right.z, m.up.x,  m.up.y,  m.up.z,
                            m.at.x,    m.at.y,    m.at.z,    m.pos.x, m.pos.y, m.pos.z};
    for (const float value : values)
    {
        if (!std::isfinite(value))
        {
            return false;
        }
    }
    return true;
}

TEST(SetFrameFromPose, TurnsByTheOrientationAndAlwaysCarriesThePosition)
{
    const V3d noTurnRight{1.0f, 0.0f, 0.0f};
    const V3d quarterTurnRight{0.0f, 0.0f, -1.0f}; // +x turned 90 degrees about +y
    const struct
    {
        const char* what;
        // Given as x, y, z, w. A turn by an angle has w = cos(angle / 2) and the axis scaled by
        // sin(angle / 2), so 0.7071068 in both y and w is 90 degrees. The other cases have little
        // or no axis to normalize, and a w above 1 has no arc cosine, so a plain conversion could
        // give NaN.
        PhysicsQuat orientation;
        V3d right;
        // The tiny turn is about 0.0008 radians, which puts -0.0008 into right.z. A tolerance of
        // 2e-3 accepts the frame whether that turn is applied or dropped.
        float tolerance;
    } cases[] = {
        {"identity", {0.0f, 0.0f, 0.0f, 1.0f}, noTurnRight, 1e-6f},
        {"w = -1", {0.0f, 0.0f, 0.0f, -1.0f}, noTurnRight, 1e-6f},
        {"w rounded above 1", {0.0f, 0.0f, 0.0f, 1.0000001f}, noTurnRight, 1e-6f},
        {"90 degrees about +y", {0.0f, 0.7071068f, 0.0f, 0.7071068f}, quarterTurnRight, 1e-4f},
        {"a tiny turn", {0.0f, 0.0004f, 0.0f, 0.9999999f}, noTurnRight, 2e-3f},
        {"no axis left", {0.0f, 0.0f, 0.0f, 0.5f}, noTurnRight, 1e-6f},
    };
    for (const auto& c : cases)
    {
        Frame* frame = FrameCreate();
        // The frame starts off its target, so an old position that is kept or added to shows up:
        // added, it would read 19, 29, -21 instead of 10, 20, -30.
        const V3d offset{9.0f, 9.0f, 9.0f};
        FrameTranslate(frame, &offset, COMBINE_REPLACE);
        SetFrameFromPose(frame, c.orientation, PhysicsVec3{10.0f, 20.0f, -30.0f});
        const Matrix* matrix = FrameGetMatrix(frame);
        EXPECT_TRUE(IsFinite(*matrix)) << c.what;
        ExpectVector(matrix->right, c.right, c.what, c.tolerance);
        ExpectVector(matrix->pos, V3d{10.0f, 20.0f, -30.0f}, c.what);
        FrameDestroy(frame);
    }
    V3d axis;
    float degrees = 0.0f;
    // An arc cosine of 0.7071068 is the half angle, 45 degrees, so the full turn is 90. The angle
    // comes back in degrees, not radians.
    ASSERT_TRUE(QuaternionToAxisAngle(PhysicsQuat{0.0f, 0.7071068f, 0.0f, 0.7071068f}, axis, degrees));
    EXPECT_NEAR(degrees, 90.0f, 1e-3f);
    ExpectVector(axis, V3d{0.0f, 1.0f, 0.0f}, "axis");
}

// The model stands unturned at the origin while its body is at (100, 50, 0) with a quarter turn,
// so the matrix alone tells whether a pose was copied.
class LevelObjectWithActor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object.model = clump;
        object.frame = ClumpGetFrame(clump);
        // This points at the frame's own matrix, so what a sync writes to the frame can be read
        // here without fetching it again.
        object.matrix = FrameGetMatrix(object.frame);
        object.physicsActor = scene.AddBodyBox(Vec(100.0f, 50.0f, 0.0f), Vec(5.0f, 5.0f, 5.0f), 10.0f);
        object.physicsActor->SetGlobalOrientationQuat(PhysicsQuat{0.0f, 0.7071068f, 0.0f, 0.7071068f});
    }
    void TearDown() override { ClumpDestroy(clump); }

    TestScene scene;
    Clump* clump = fixtures::MakeBoxClump(5.0f, 10.0f);
    LevelObject object;
};

TEST_F(LevelObjectWithActor, ASleepingActorLeavesTheFrameUnlessThePoseIsCopiedAlways)
{
    object.physicsActor->PutToSleep();
    object.SyncFromPhysics();
    ExpectVector(object.matrix->pos, V3d{}, "asleep");
    ExpectVector(object.matrix->right, V3d{1.0f, 0.0f, 0.0f}, "asleep");

    object.SyncFromPhysicsAlways();
    ExpectVector(object.matrix->pos, V3d{100.0f, 50.0f, 0.0f}, "always");
    ExpectVector(object.matrix->right, V3d{0.0f, 0.0f, -1.0f}, "always");

    // The frame already holds (100, 50, 0) from the copy above. The awake actor needs a new place,
    // or the check could not tell whether SyncFromPhysics did anything.
    object.physicsActor->WakeUp(OBJECT_WAKE_COUNTER);
    object.physicsActor->SetGlobalPosition(Vec(-40.0f, 60.0f, 5.0f));
    object.SyncFromPhysics();
    ExpectVector(object.matrix->pos, V3d{-40.0f, 60.0f, 5.0f}, "awake");
}

TEST_F(LevelObjectWithActor, APushWakesTheActorAndMovesItAlongTheImpulse)
{
    // The actor is put to sleep first; if it were still awake, the check after the push would
    // prove nothing.
    object.physicsActor->PutToSleep();
    object.Push(V3d{100.0f, 0.0f, 0.0f});
    EXPECT_FALSE(object.physicsActor->IsSleeping());
    scene.StepFrames(1);
    // The body starts at x = 100, so this asks for more than 0.1 of movement within a single step.
    EXPECT_GT(object.physicsActor->GetGlobalPosition().x, 100.1f);
}

TEST(LevelObject, WithoutAnActorOrAModelNothingMovesOrBreaks)
{
    Clump* clump = fixtures::MakeBoxClump(5.0f, 10.0f);
    LevelObject object;
    object.model = clump;
    object.frame = ClumpGetFrame(clump);
    object.matrix = FrameGetMatrix(object.frame);
    object.Push(V3d{1.0f, 2.0f, 3.0f});
    object.SyncFromPhysics();
    object.SyncFromPhysicsAlways();
    ExpectVector(object.matrix->pos, V3d{}, "no actor");
    object.DropClump();
    EXPECT_EQ(object.GetClump(), nullptr);
    EXPECT_EQ(object.GetPosition(), nullptr);
    // With the clump dropped there is no matrix left, so moving and turning must do nothing, and a
    // second DropClump must cope with finding no clump.
    object.MoveTo(V3d{1.0f, 1.0f, 1.0f});
    object.RotateYaw(30.0f);
    object.DropClump();

    LevelObject unmade;
    EXPECT_FALSE(unmade.InitDynamic(nullptr, 0, nullptr, V3d{}, 0.0f, 0, 1));
    EXPECT_EQ(unmade.GetMatrix(), nullptr);
    EXPECT_EQ(unmade.GetUp(), nullptr);
    EXPECT_EQ(unmade.GetAt(), nullptr);
}

class LevelObjectFiles : public ::testing::Test
{
protected:
    // The properties and model files are looked up by relative path, so the folder must be entered
    // before an object is initialized.
    void SetUp() override { folder.Enter(); }
    TempDirectory folder;
};

TEST_F(LevelObjectFiles, ADynamicObjectTakesItsTypesPropertiesAndStandsTurnedAtItsPlace)
{
    // Type 7 is listed twice and the first entry wins: CYLINDER, mass 30, sound 4. The type 1 line
    // ahead of it shows that the search goes by type, not by place.
    folder.Write("DATA/DYNOBJ_PROPERTIES.txt", "1 BOX 9 9\n7 CYLINDER 30 4\n7 SPHERE 5 2\n");
    World* world = WorldCreate();
    LevelObject object;
    ASSERT_TRUE(object.InitDynamic(world, 7, fixtures::MakeBoxClump(5.0f, 10.0f), V3d{100.0f, 0.0f, 100.0f},
                                   90.0f, 0, 1));
    EXPECT_EQ(object.id, 7);
    EXPECT_EQ(object.shape, SHAPE_CYLINDER);
    EXPECT_FLOAT_EQ(object.mass, 30.0f);
    EXPECT_EQ(object.soundId, 4);
    EXPECT_FLOAT_EQ(object.yaw, 90.0f);
    EXPECT_EQ(object.startsAwake, 0);
    EXPECT_EQ(object.alwaysSpawn, 1);
    // InitDynamic puts the clump into the world but makes no body for it; physicsActor is still
    // null afterwards.
    EXPECT_EQ(object.physicsActor, nullptr);
    EXPECT_EQ(ClumpGetWorld(object.GetClump()), world);
    ExpectVector(*object.GetPosition(), V3d{100.0f, 0.0f, 100.0f}, "position");
    ExpectVector(object.matrix->right, V3d{0.0f, 0.0f, -1.0f}, "right turned about up");
    ExpectVector(*object.GetUp(), V3d{0.0f, 1.0f, 0.0f}, "up");

    // An unlisted type, and one whose shape word is not exact, get no shape and no sound of another type.
    folder.Write("DATA/DYNOBJ_PROPERTIES.txt", "1 box 9 9\n");
    LevelObject unlisted;
    ASSERT_TRUE(unlisted.InitDynamic(world, 2, fixtures::MakeBoxClump(5.0f, 10.0f), V3d{}, 0.0f, 0, 1));
    EXPECT_EQ(unlisted.shape, SHAPE_NONE);
    EXPECT_FLOAT_EQ(unlisted.mass, 0.0f);
    EXPECT_EQ(unlisted.soundId, -1);
    // The first file listed type 1 with the exact word BOX. Getting SHAPE_NONE now shows that the
    // file is read again and not remembered from the earlier call.
    LevelObject lowerCase;
    ASSERT_TRUE(lowerCase.InitDynamic(world, 1, fixtures::MakeBoxClump(5.0f, 10.0f), V3d{}, 0.0f, 0, 1));
    EXPECT_EQ(lowerCase.shape, SHAPE_NONE);
    EXPECT_EQ(lowerCase.soundId, 9);

    // Each clump leaves the world before it is destroyed, and the world goes last, when it holds
    // none of them.
    for (LevelObject* placed : {&object, &unlisted, &lowerCase})
    {
        WorldRemoveClump(world, placed->GetClump());
        ClumpDestroy(placed->GetClump());
    }
    WorldDestroy(world);
}

TEST_F(LevelObjectFiles, AStaticObjectKeepsThePoseOfItsModelFileAndStaysOutOfTheWorld)
{
    Clump* clump = fixtures::MakeBoxClump(5.0f, 10.0f);
    const V3d up{0.0f, 1.0f, 0.0f};
    const V3d place{300.0f, 4.0f, -20.0f};
    FrameRotate(ClumpGetFrame(clump), &up, 30.0f, COMBINE_REPLACE);
    // Moving after the turn leaves the position at exactly place; in the other order the turn
    // would swing the position about the origin.
    FrameTranslate(ClumpGetFrame(clump), &place, COMBINE_POSTCONCAT);
    // Copied by value, because the clump and its frame are destroyed before the comparison.
    const Matrix written = *FrameGetMatrix(ClumpGetFrame(clump));
    ASSERT_TRUE(ClumpWrite(clump, folder.Write("models/stall.dff", "").c_str()));
    ClumpDestroy(clump);

    LevelObject object;
    // Only the bare file name is passed; InitStatic finds it under models/, where the clump was
    // written.
    ASSERT_TRUE(object.InitStatic(300, "stall.dff", SHAPE_BOX));
    EXPECT_EQ(object.id, 300);
    EXPECT_EQ(object.GetShape(), SHAPE_BOX);
    EXPECT_EQ(ClumpGetWorld(object.GetClump()), nullptr);
    ExpectVector(object.matrix->pos, written.pos, "position");
    ExpectVector(object.matrix->right, written.right, "right");
    object.DropClump();

    LevelObject missing;
    EXPECT_FALSE(missing.InitStatic(1, "missing.dff", SHAPE_BOX));
    EXPECT_EQ(missing.GetClump(), nullptr);
    EXPECT_EQ(missing.GetPosition(), nullptr);
}

} // namespace
