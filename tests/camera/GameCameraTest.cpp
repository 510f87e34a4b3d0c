/*
 * Drives the game camera on top of the engine and checks where it ends up: the position it keeps
 * and the matrix of its engine frame. Cameras are made from small positions files, then placed
 * directly, sent after a stand, hung behind a leader or turned, often followed by a look at a
 * target. State carries over between calls: a look reads the position back from the frame, and a
 * look without direction falls back on the view before it. The order of calls, and in some tables
 * the order of rows, therefore matters.
 */
#include "CameraFixtures.h"

#include "actors/Vec3.h"
#include "platform/engine/EngineTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using camera_test::CameraMatrix;
using camera_test::MakeCamera;
using camera_test::PositionsText;

namespace
{

// A small valid tour for tests about other things, as the reader refuses a file without one. Its
// first position is also where a new camera stands.
const std::vector<V3d> TOUR_POSITIONS = {V3d{0.0f, 400.0f, 0.0f}, V3d{1.0f, 400.0f, 0.0f}};
const std::vector<V3d> TOUR_LOOKS = {V3d{0.0f, 0.0f, 100.0f}, V3d{1.0f, 0.0f, 100.0f}};

std::unique_ptr<GameCamera> MakeCameraWithStands(const std::vector<V3d>& stands)
{
    return MakeCamera(PositionsText(stands, TOUR_POSITIONS, TOUR_LOOKS));
}

void ExpectVector(const V3d& actual, const V3d& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

bool IsFinite(const V3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

V3d Normalized(const V3d& v)
{
    V3d out;
    V3dNormalize(&out, &v);
    return out;
}

TEST(GameCamera, StartsWithItsRastersAndJoinsTheWorldAtTheFirstTourPoint)
{
    const std::unique_ptr<GameCamera> camera = MakeCameraWithStands({V3d{1000.0f, 400.0f, 0.0f}});
    ASSERT_TRUE(camera->IsLoaded());
    Camera* engineCamera = camera->GetRwCamera();
    ASSERT_NE(engineCamera, nullptr);
    EXPECT_EQ(RasterGetWidth(CameraGetRaster(engineCamera)), 1024);
    EXPECT_EQ(RasterGetHeight(CameraGetZRaster(engineCamera)), 768);
    World* world = WorldCreate();
    camera->AddToWorld(world, 10.0f, 10000.0f);
    EXPECT_EQ(WorldGetNumCameras(world), 1);
    EXPECT_FLOAT_EQ(CameraGetNearClipPlane(engineCamera), 10.0f);
    EXPECT_FLOAT_EQ(CameraGetFarClipPlane(engineCamera), 10000.0f);
    ExpectVector(CameraMatrix(*camera).pos, TOUR_POSITIONS[0], "at the first tour position point");
    // The engine camera belongs to the GameCamera, which outlives this world, so it is taken out
    // before the world is destroyed.
    WorldRemoveCamera(world, engineCamera);
    WorldDestroy(world);

    // Without a z buffer there is no z raster.
    TempDirectory folder;
    // The positions are read during construction, so the file must be written and the folder
    // entered first.
    folder.Write(GameCamera::POSITIONS_PATH, PositionsText({V3d{}}, TOUR_POSITIONS, TOUR_LOOKS));
    folder.Enter();
    const GameCamera noDepth(640, 480, 0);
    EXPECT_EQ(CameraGetZRaster(noDepth.GetRwCamera()), nullptr);
}

TEST(GameCamera, AMissingOrUnusablePositionsFileIsReportedAndLeavesACameraThatStaysPut)
{
    // In the last row one stand is complete, then two tour positions are promised and one is
    // given, so entry 1, counted from 0, is missing.
    const struct
    {
        const char* why;
        const char* text; // null: no file
        const char* reason;
    } cases[] = {
        {"no file", nullptr, "the file cannot be opened"},
        {"no stand", "0 1 0 0 0 1 0 0 100", "the count of stands"},
        {"a tour cut short", "1 0 400 0 2 0 0 0", "the tour positions end at entry 1"},
    };
    for (const auto& c : cases)
    {
        TempDirectory folder;
        if (c.text != nullptr)
        {
            folder.Write(GameCamera::POSITIONS_PATH, c.text);
        }
        folder.Enter();
        testing::internal::CaptureStderr();
        GameCamera camera(1024, 768, 1);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(camera.IsLoaded()) << c.why;
        EXPECT_EQ(output.rfind("Error: Cannot read the camera positions in DATA/CAMERA_POSITIONS.txt: ", 0),
                  0u)
            << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;

        // Nothing to follow and no tour: every operation is safe and the camera stays put.
        EXPECT_NE(camera.GetRwCamera(), nullptr) << c.why;
        EXPECT_EQ(camera.FindNearestStand(V3d{}), nullptr) << c.why;
        camera.SetStandHeightsByChain(5);
        camera.SetStandHeightsHigh();
        camera.SetPosition(V3d{5.0f, 6.0f, 7.0f});
        camera.LookAt(V3d{5.0f, 6.0f, 100.0f});
        camera.FollowToStand(V3d{}, 0.1f, 1.0f);
        EXPECT_FALSE(camera.transitionRunning) << c.why;
        EXPECT_EQ(camera.RunIntroTour(0.1f, 0), 0) << c.why;
        ExpectVector(CameraMatrix(camera).pos, V3d{5.0f, 6.0f, 7.0f}, c.why);
    }
}

TEST(GameCamera, StandHeightsFollowTheChainsLengthOrTheHighMode)
{
    // A fractional count: three stands, and three heights written.
    const std::unique_ptr<GameCamera> camera = MakeCamera("3.5 0 0 0 10 0 0 20 0 0 1 0 0 0 1 0 0 100");
    ASSERT_TRUE(camera->IsLoaded());
    ASSERT_EQ(camera->GetStands().size(), 3u);
    // One member or fewer gives 400; from two on the heights fit 400 + 50 a member: 2 gives 500, 3
    // gives 550, 20 gives 1400.
    const struct
    {
        int members;
        float height;
    } cases[] = {{-1, 400.0f}, {0, 400.0f}, {1, 400.0f}, {2, 500.0f}, {3, 550.0f}, {20, 1400.0f}};
    for (const auto& c : cases)
    {
        camera->SetStandHeightsByChain(c.members);
        for (const CameraStand& stand : camera->GetStands())
        {
            EXPECT_FLOAT_EQ(stand.y, c.height) << c.members << " members";
        }
        // High mode overwrites the chain heights, and the next round's chain call overwrites them
        // in turn: heights are set outright, not added up.
        camera->SetStandHeightsHigh();
        for (const CameraStand& stand : camera->GetStands())
        {
            EXPECT_FLOAT_EQ(stand.y, 1100.0f) << "high after " << c.members << " members";
        }
    }
}

TEST(GameCamera, TheNearestStandIsTheFirstOfTheNearestWithin50000In3D)
{
    const std::unique_ptr<GameCamera> camera = MakeCameraWithStands(
        {V3d{0.0f, 400.0f, 500.0f}, V3d{100.0f, 400.0f, 0.0f}, V3d{-100.0f, 400.0f, 0.0f}});
    // In the first row the stands are 500, 100 and 100 away, so the earlier of the two ties wins.
    // In the fourth, stand 1 is exactly 50000 away and fails the strict test, leaving stand 0 as
    // the fallback; in the fifth it is about 56569 away, though neither 40000 leg alone is too
    // long.
    const struct
    {
        const char* why;
        V3d leader;
        std::size_t expected;
    } cases[] = {
        {"two equally near: the first of them", V3d{0.0f, 400.0f, 0.0f}, 1},
        {"one nearest", V3d{-90.0f, 400.0f, 10.0f}, 2},
        {"all farther than 50000: stand 0", V3d{60000.0f, 400.0f, 0.0f}, 0},
        {"exactly 50000 is not nearer: stand 0", V3d{50100.0f, 400.0f, 0.0f}, 0},
        {"40000 across and 40000 down is beyond 50000", V3d{40100.0f, -39600.0f, 0.0f}, 0},
        {"the height shifts every distance alike", V3d{-90.0f, -5000.0f, 10.0f}, 2},
    };
    for (const auto& c : cases)
    {
        // Compares addresses: the result points into the camera's own stands, so a copy with equal
        // coordinates would fail.
        EXPECT_EQ(camera->FindNearestStand(c.leader), &camera->GetStands()[c.expected]) << c.why;
    }
}

class Following : public testing::Test
{
protected:
    void SetUp() override
    {
        // Two stands on opposite sides, so the leader's side decides which one is nearest.
        camera = MakeCameraWithStands({STAND, V3d{-1000.0f, 400.0f, 0.0f}});
        camera->SetPosition(V3d{0.0f, 400.0f, 0.0f});
        camera->LookAt(LEADER);
    }

    // One play frame of follow mode: follow, then look at the leader.
    void Step(const V3d& leader, const float speed)
    {
        // The follow step advances by the angle of the view from the previous look; the look then
        // aims from the new place. This is why SetUp looks at the leader once before the first
        // step.
        camera->FollowToStand(leader, DT, speed);
        camera->LookAt(leader);
    }

    // Level with the stand, so the view is 90 degrees from straight down: t grows by 0.1125 a frame.
    static constexpr V3d STAND{1000.0f, 400.0f, 0.0f};
    static constexpr V3d LEADER{2000.0f, 400.0f, 0.0f};
    static constexpr float DT = 0.1f;
    std::unique_ptr<GameCamera> camera;
};

// Placing comes before advancing: frame 9 places at t = 0.9, then t reaches 9 x 0.1125 = 1.0125,
// the transition ends and t returns to 0. The camera thus stops short of the stand.
TEST_F(Following, ATransitionStopsShortOfTheStandAndTheNextOneStartsWhereItEnded)
{
    Step(LEADER, 1.0f);
    EXPECT_TRUE(camera->transitionRunning);
    ExpectVector(camera->GetPosition(), V3d{0.0f, 400.0f, 0.0f}, "the first frame places at t = 0");
    EXPECT_NEAR(camera->transitionParameter, 0.1125f, 1e-5f);
    for (int frame = 2; frame <= 8; ++frame)
    {
        Step(LEADER, 1.0f);
        EXPECT_TRUE(camera->transitionRunning) << frame;
        EXPECT_NEAR(camera->transitionParameter, 0.1125f * static_cast<float>(frame), 1e-5f) << frame;
    }
    const float beforeLast = camera->GetPosition().x;
    Step(LEADER, 1.0f);
    EXPECT_FALSE(camera->transitionRunning) << "t reached 1 in frame 9";
    EXPECT_FLOAT_EQ(camera->transitionParameter, 0.0f);
    const V3d stoppedAt = camera->GetPosition();
    EXPECT_TRUE(Vec3NotEqual(stoppedAt, STAND));
    EXPECT_GT(stoppedAt.x, beforeLast);
    EXPECT_LT(stoppedAt.x, STAND.x);

    // The next frame starts a shorter transition from where the camera stopped.
    Step(LEADER, 1.0f);
    EXPECT_TRUE(camera->transitionRunning);
    ExpectVector(camera->GetPosition(), stoppedAt, "the new transition starts in place");
    Step(LEADER, 1.0f);
    EXPECT_GT(camera->GetPosition().x, stoppedAt.x);
    EXPECT_LT(camera->GetPosition().x, STAND.x);
}

TEST_F(Following, WithoutSpeedOrWithTheViewStraightDownTheCameraHoldsStill)
{
    for (int frame = 0; frame < 20; ++frame)
    {
        Step(LEADER, 0.0f);
    }
    EXPECT_TRUE(camera->transitionRunning);
    EXPECT_FLOAT_EQ(camera->transitionParameter, 0.0f);
    ExpectVector(camera->GetPosition(), V3d{0.0f, 400.0f, 0.0f}, "speed 0");

    // Straight above the leader the view has no angle from straight down: t stalls.
    const V3d below{0.0f, 0.0f, 0.0f};
    // Cleared by hand so that the next follow builds a transition from the new place instead of
    // going on with the old one.
    camera->transitionRunning = false;
    camera->SetPosition(V3d{0.0f, 1000.0f, 0.0f});
    camera->LookAt(below);
    for (int frame = 0; frame < 20; ++frame)
    {
        Step(below, 1.0f);
        ASSERT_TRUE(IsFinite(camera->GetAt()));
    }
    EXPECT_FLOAT_EQ(camera->transitionParameter, 0.0f);
    ExpectVector(camera->GetPosition(), V3d{0.0f, 1000.0f, 0.0f}, "straight down");
}

TEST_F(Following, ANewNearestStandEndsTheTransitionInThatFrameAndTheNextHeadsForIt)
{
    Step(LEADER, 1.0f);
    Step(LEADER, 1.0f);
    ASSERT_TRUE(camera->transitionRunning);
    const V3d otherSide{-2000.0f, 400.0f, 0.0f};
    // The nearest stand is now the one at x = -1000, 1000 from this leader against 3000 for the
    // other, so the running transition heads for the wrong stand and is dropped.
    Step(otherSide, 1.0f);
    EXPECT_FALSE(camera->transitionRunning);
    const float turnedAt = camera->GetPosition().x;
    Step(otherSide, 1.0f);
    // Two steps are needed: the first builds the new transition and places at its start, the
    // second moves along it.
    Step(otherSide, 1.0f);
    EXPECT_TRUE(camera->transitionRunning);
    EXPECT_LT(camera->GetPosition().x, turnedAt);
}

TEST_F(Following, PlacementClampsItsParameterToTheTransition)
{
    camera->LookAt(LEADER); // reads the position back from the frame
    camera->BuildTransition(STAND);
    // Values below 0 give the start and values above 1 the stand: -0.5 acts as 0 and 1.7 as 1. At
    // t = 1 the stand is reached exactly, unlike in the follow steps, which end before placing
    // there.
    const struct
    {
        float t;
        V3d expected;
    } cases[] = {
        {-0.5f, V3d{0.0f, 400.0f, 0.0f}}, {0.0f, V3d{0.0f, 400.0f, 0.0f}}, {1.0f, STAND}, {1.7f, STAND}};
    for (const auto& c : cases)
    {
        camera->PlaceOnTransition(c.t);
        ExpectVector(camera->GetPosition(), c.expected, "t " + std::to_string(c.t));
        ExpectVector(CameraMatrix(*camera).pos, c.expected, "frame at t " + std::to_string(c.t));
    }
}

TEST(GameCamera, ChaseHangsAboveAndBehindTheLeaderAtAnUnboundedDistance)
{
    const std::unique_ptr<GameCamera> camera = MakeCameraWithStands({V3d{}});
    const V3d leader{100.0f, 0.0f, 100.0f};
    const V3d facing{0.0f, 0.0f, 2.0f};
    // The distance starts at 500 and shrinks by 1000 per unit of time held: 0.25 leaves 250, so z
    // = 100 - 250 = -150; 1.0 leaves -500, so z = 600, in front of the leader. The facing has
    // length 2, yet the first row is 500 behind, so just its direction counts.
    const struct
    {
        const char* why;
        float closer; // Home held for this long, before the chase
        V3d facing;
        V3d expected;
    } cases[] = {
        {"500 behind and 400 above", 0.0f, facing, V3d{100.0f, 400.0f, -400.0f}},
        {"250 closer", 0.25f, facing, V3d{100.0f, 400.0f, -150.0f}},
        {"negative: in front, looking back", 1.0f, facing, V3d{100.0f, 400.0f, 600.0f}},
        {"no facing: straight above", 0.0f, V3d{}, V3d{100.0f, 400.0f, 100.0f}},
    };
    for (const auto& c : cases)
    {
        camera->DecreaseChaseDistance(c.closer);
        camera->ChaseBehind(leader, c.facing);
        ExpectVector(camera->GetPosition(), c.expected, c.why);
        ExpectVector(CameraMatrix(*camera).pos, c.expected, c.why);
        // Gives back what the row took, so the next row starts again from 500.
        camera->IncreaseChaseDistance(c.closer);
    }

    // Home held until the distance is 0: straight above the leader, the view stays defined.
    camera->LookAt(V3d{100.0f, 0.0f, 1000.0f});
    // Copied by value, since CameraMatrix returns a reference to the live matrix, which the later
    // look changes.
    const V3d rightBefore = CameraMatrix(*camera).right;
    // 0.5 takes 500 off, so the camera stands at (100, 400, 100), right above the leader. The look
    // then has no horizontal direction to build a right row from, and the earlier row is used.
    camera->DecreaseChaseDistance(0.5f);
    camera->ChaseBehind(leader, facing);
    camera->LookAt(leader);
    const Matrix& matrix = CameraMatrix(*camera);
    ExpectVector(matrix.at, V3d{0.0f, -1.0f, 0.0f}, "looking straight down");
    ExpectVector(matrix.right, rightBefore, "the right row kept");
    EXPECT_TRUE(IsFinite(matrix.up));
    EXPECT_NEAR(V3dLength(&matrix.up), 1.0f, 1e-5f);
}

TEST(GameCamera, LookAtBuildsALevelViewAndKeepsItWhenTheLookHasNoDirection)
{
    const std::unique_ptr<GameCamera> camera = MakeCameraWithStands({V3d{}});
    const V3d place{10.0f, 20.0f, 30.0f};
    camera->SetPosition(place);
    camera->LookAt(V3d{110.0f, -30.0f, 230.0f});
    const Matrix& matrix = CameraMatrix(*camera);
    const V3d at = Normalized(V3d{100.0f, -50.0f, 200.0f});
    // The right row is the at row turned a quarter about the vertical with y left at 0, which
    // keeps the horizon level; up is then the cross product of the two, perpendicular to both.
    const V3d right = Normalized(V3d{at.z, 0.0f, -at.x});
    V3d cross;
    V3dCrossProduct(&cross, &at, &right);
    const V3d up = Normalized(cross);
    ExpectVector(matrix.at, at, "at");
    ExpectVector(matrix.right, right, "right");
    ExpectVector(matrix.up, up, "up");
    ExpectVector(matrix.pos, place, "the position row is unchanged");
    ExpectVector(camera->GetPosition(), place, "the position is read back");
    ExpectVector(camera->GetAt(), at, "the at row is kept");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rows build on each other: straight above leaves at = (0, 1, 0), which is why the two rows
    // without direction expect that value. A vertical look has an at row but gives no right row of
    // its own, so right stays that of the first look throughout.
    const struct
    {
        const char* why;
        V3d target;
        V3d expectedAt;
    } degenerate[] = {
        {"straight below", V3d{10.0f, -500.0f, 30.0f}, V3d{0.0f, -1.0f, 0.0f}},
        {"straight above", V3d{10.0f, 900.0f, 30.0f}, V3d{0.0f, 1.0f, 0.0f}},
        // These two keep the view of the look before them.
        {"its own position", place, V3d{0.0f, 1.0f, 0.0f}},
        {"a point that is no number", V3d{nan, 0.0f, 0.0f}, V3d{0.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : degenerate)
    {
        camera->SetPosition(place); // the orientation is the identity until the look
        camera->LookAt(c.target);
        ExpectVector(matrix.at, c.expectedAt, c.why);
        ExpectVector(matrix.right, right, c.why);
        EXPECT_TRUE(IsFinite(matrix.up)) << c.why;
        EXPECT_NEAR(V3dLength(&matrix.up), 1.0f, 1e-5f) << c.why;
    }
}

TEST(GameCamera, OrbitTurnsInPlaceAboutTheUpRow)
{
    const std::unique_ptr<GameCamera> camera = MakeCameraWithStands({V3d{}});
    // Away from the origin, a turn about the world's axis would carry the camera off this point,
    // so the position check can tell it from a turn in place.
    camera->SetPosition(V3d{100.0f, 0.0f, 0.0f});
    camera->LookAt(V3d{100.0f, 0.0f, 1000.0f});
    camera->Orbit(90.0f);
    const Matrix& matrix = CameraMatrix(*camera);
    ExpectVector(matrix.at, V3d{1.0f, 0.0f, 0.0f}, "a quarter turn left of +z");
    ExpectVector(matrix.up, V3d{0.0f, 1.0f, 0.0f}, "up kept");
    ExpectVector(matrix.pos, V3d{100.0f, 0.0f, 0.0f}, "in place");
    // The next look undoes the turn.
    camera->LookAt(V3d{100.0f, 0.0f, 1000.0f});
    ExpectVector(matrix.at, V3d{0.0f, 0.0f, 1.0f}, "looked again");
}

TEST(GameCamera, ResizeSizesTheRastersAndTheViewWindow)
{
    const float aspect = 1.3333334f;
    // Outside exclusive mode the longer side gets the full 0.5 and the other is scaled by the
    // ratio of the sides: 0.5 x 768 / 1024 = 0.375, as y in the wide window and x in the tall one.
    // In exclusive mode y is 0.5 / aspect, also about 0.375, whatever rectangle is passed. Rows
    // without width or height keep the 800 x 600 rasters and a view window of (1, 1).
    const struct
    {
        const char* why;
        bool exclusive;
        bool hasRect;
        Rect rect;
        int width;
        int height;
        V2d window;
    } cases[] = {
        {"a wide window", false, true, Rect{0, 0, 1024, 768}, 1024, 768, V2d{0.5f, 0.375f}},
        {"a tall window", false, true, Rect{0, 0, 768, 1024}, 768, 1024, V2d{0.375f, 0.5f}},
        {"a square window", false, true, Rect{0, 0, 500, 500}, 500, 500, V2d{0.5f, 0.5f}},
        {"no rectangle: the raster's size", false, false, Rect{}, 800, 600, V2d{0.5f, 0.375f}},
        {"no width: nothing changes", false, true, Rect{0, 0, 0, 768}, 800, 600, V2d{1.0f, 1.0f}},
        {"no height: nothing changes", false, true, Rect{0, 0, 1024, 0}, 800, 600, V2d{1.0f, 1.0f}},
        {"exclusive: the mode's size", true, true, Rect{0, 0, 640, 200}, 1024, 768, V2d{0.5f, 0.5f / aspect}},
        {"exclusive, no rectangle", true, false, Rect{}, 1024, 768, V2d{0.5f, 0.5f / aspect}},
    };
    for (const auto& c : cases)
    {
        // The video mode is engine state shared between rows, so it is put back before a row picks
        // its own; otherwise an exclusive mode could carry over.
        engine_test::Reset();
        if (c.exclusive)
        {
            engine_test::SetVideoModes({{640, 480, 32, 0}, {1024, 768, 32, VIDEO_MODE_EXCLUSIVE}});
            ASSERT_TRUE(EngineSetVideoMode(1));
        }
        const std::unique_ptr<GameCamera> camera =
            MakeCamera(PositionsText({V3d{}}, TOUR_POSITIONS, TOUR_LOOKS), 800, 600);
        Camera* engineCamera = camera->GetRwCamera();
        // A copy, because Resize can write through the pointer: in exclusive mode 640 x 200 comes
        // back as 1024 x 768.
        Rect rect = c.rect;
        camera->Resize(c.hasRect ? &rect : nullptr, 0.5f, aspect);
        EXPECT_EQ(RasterGetWidth(CameraGetRaster(engineCamera)), c.width) << c.why;
        EXPECT_EQ(RasterGetHeight(CameraGetRaster(engineCamera)), c.height) << c.why;
        EXPECT_EQ(RasterGetWidth(CameraGetZRaster(engineCamera)), c.width) << c.why;
        EXPECT_EQ(RasterGetHeight(CameraGetZRaster(engineCamera)), c.height) << c.why;
        EXPECT_FLOAT_EQ(CameraGetViewWindow(engineCamera)->x, c.window.x) << c.why;
        EXPECT_FLOAT_EQ(CameraGetViewWindow(engineCamera)->y, c.window.y) << c.why;
        if (c.exclusive && c.hasRect)
        {
            // The window learns that the mode imposed its own size.
            EXPECT_EQ(rect.w, 1024) << c.why;
            EXPECT_EQ(rect.h, 768) << c.why;
        }
    }
    // Keeps the last row's exclusive mode from reaching tests that run later in the same process.
    engine_test::Reset();
}

TEST(Vec3NotEqual, IsFalseOnlyWhenEveryComponentIsEqual)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const V3d v{1.0f, -2.0f, 3.0f};
    // The comparison is exact: 0 and -0 count as equal, and NaN differs even from itself, so a
    // vector holding one is unequal to its own copy. Three rows change one component apiece, so a
    // check that skipped x, y or z would fail.
    const struct
    {
        V3d a;
        V3d b;
        bool expected;
    } cases[] = {
        {v, v, false},
        {V3d{0.0f, 0.0f, 0.0f}, V3d{-0.0f, 0.0f, -0.0f}, false},
        {v, V3d{1.5f, -2.0f, 3.0f}, true},
        {v, V3d{1.0f, -2.5f, 3.0f}, true},
        {v, V3d{1.0f, -2.0f, 3.5f}, true},
        {V3d{nan, 0.0f, 0.0f}, V3d{nan, 0.0f, 0.0f}, true},
        {V3d{0.0f, 0.0f, nan}, V3d{0.0f, 0.0f, nan}, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Vec3NotEqual(c.a, c.b), c.expected) << c.a.x << " " << c.a.y << " " << c.a.z;
    }
}

} // namespace
