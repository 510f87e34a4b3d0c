// The mirror's geometry without a device: where its camera stands, what it frames, and where each
// surface vertex samples the reflection.
#include "effects/MirrorView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The tolerance is absolute, 1e-4 for each component. A miss does not stop the checks, so a
// failure shows how far off the whole vector is.
void ExpectNear(const V3d& seen, const V3d& expected, const char* what)
{
    EXPECT_NEAR(seen.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(seen.z, expected.z, 1e-4f) << what;
}

const char* AxisName(const MirrorAxis axis)
{
    return axis == MIRROR_AXIS_X ? "x" : (axis == MIRROR_AXIS_Y ? "y" : "z");
}

// Serves as both the reflecting plane and the centre of the window: the component along the axis
// gives the distance, the other two are what viewOffset is measured from.
const V3d PLANE{255.0f, 172.33f, 1040.323f};

// The viewer 100 in front of the plane on the side each axis reflects.
V3d InFront(const MirrorAxis axis, const float distance)
{
    // X and Z mirrors are looked at from the lower coordinate, a Y mirror from above, so a
    // negative distance puts the viewer behind the plane.
    switch (axis)
    {
        case MIRROR_AXIS_X:
            return V3d{PLANE.x - distance, PLANE.y, PLANE.z};
        case MIRROR_AXIS_Y:
            return V3d{PLANE.x, PLANE.y + distance, PLANE.z};
        case MIRROR_AXIS_Z:
        default:
            return V3d{PLANE.x, PLANE.y, PLANE.z - distance};
    }
}

TEST(MirrorViewTest, AViewerAHundredInFrontOfAFiftyByFortyMirrorSeesItThroughAWindowOfHalfByTwoFifths)
{
    for (const MirrorAxis axis : {MIRROR_AXIS_X, MIRROR_AXIS_Y, MIRROR_AXIS_Z})
    {
        SCOPED_TRACE(AxisName(axis));
        MirrorView view;
        // The extents passed are half sizes and the window is half size over distance: 50 / 100 =
        // 0.5 and 40 / 100 = 0.4. The near clip equals the distance, so it lies on the mirror and
        // cuts away what stands between the mirrored camera and the plane.
        ASSERT_TRUE(ComputeMirrorView(axis, InFront(axis, 100.0f), PLANE, 50.0f, 40.0f, &view));
        EXPECT_NEAR(view.viewWindow.x, 0.5f, 1e-5f);
        EXPECT_NEAR(view.viewWindow.y, 0.4f, 1e-5f);
        EXPECT_NEAR(view.nearClip, 100.0f, 1e-3f);
        EXPECT_NEAR(view.viewOffset.x, 0.0f, 1e-6f) << "straight in front of the centre";
        EXPECT_NEAR(view.viewOffset.y, 0.0f, 1e-6f);
    }
}

// Reflection turns one coordinate into twice the plane less the viewer: 2 * 100 - 10 = 190 for X,
// 2 * 5 - 20 = -10 for Y, 2 * -40 - 30 = -110 for Z. The Z viewer stands on the far side of its
// plane and the rows still hold, because they depend on the axis and not on the side. In each pose
// right is up cross at.
TEST(MirrorViewTest, TheCameraStandsAtTheMirroredViewerWithTheAxisRows)
{
    const V3d viewer{10.0f, 20.0f, 30.0f};
    const V3d plane{100.0f, 5.0f, -40.0f};
    const struct
    {
        MirrorAxis axis;
        V3d position;
        V3d right;
        V3d up;
        V3d at;
    } poses[] = {
        {MIRROR_AXIS_X, {190.0f, 20.0f, 30.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {MIRROR_AXIS_Y, {10.0f, -10.0f, 30.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
        {MIRROR_AXIS_Z,
         {10.0f, 20.0f, -110.0f},
         {-1.0f, 0.0f, 0.0f},
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, -1.0f}},
    };
    for (const auto& pose : poses)
    {
        SCOPED_TRACE(AxisName(pose.axis));
        MirrorView view;
        ASSERT_TRUE(ComputeMirrorView(pose.axis, viewer, plane, 1.0f, 1.0f, &view));
        ExpectNear(view.position, pose.position, "position");
        ExpectNear(view.right, pose.right, "right");
        ExpectNear(view.up, pose.up, "up");
        ExpectNear(view.at, pose.at, "at");
    }
}

// Stepping 10 aside at a distance of 100 moves the window's centre by a tenth, each way by its axis.
TEST(MirrorViewTest, TheViewOffsetFollowsTheViewersStepAsideOverTheDistance)
{
    // Read against the rows of the pose test, the x offset is minus the step along right over the
    // distance, and the y offset is the step along up. For Y, up is -z, so +10 in z gives -10 /
    // 100 = -0.1.
    const struct
    {
        MirrorAxis axis;
        V3d step;
        V2d offset;
    } steps[] = {
        {MIRROR_AXIS_X, {0.0f, 0.0f, 10.0f}, {-0.1f, 0.0f}},
        {MIRROR_AXIS_X, {0.0f, 10.0f, 0.0f}, {0.0f, 0.1f}},
        {MIRROR_AXIS_Y, {10.0f, 0.0f, 0.0f}, {-0.1f, 0.0f}},
        {MIRROR_AXIS_Y, {0.0f, 0.0f, 10.0f}, {0.0f, -0.1f}},
        {MIRROR_AXIS_Z, {10.0f, 0.0f, 0.0f}, {0.1f, 0.0f}},
        {MIRROR_AXIS_Z, {0.0f, 10.0f, 0.0f}, {0.0f, 0.1f}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(AxisName(step.axis));
        const V3d front = InFront(step.axis, 100.0f);
        const V3d viewer{front.x + step.step.x, front.y + step.step.y, front.z + step.step.z};
        MirrorView view;
        ASSERT_TRUE(ComputeMirrorView(step.axis, viewer, PLANE, 50.0f, 40.0f, &view));
        EXPECT_NEAR(view.viewOffset.x, step.offset.x, 1e-5f);
        EXPECT_NEAR(view.viewOffset.y, step.offset.y, 1e-5f);
        EXPECT_NEAR(view.nearClip, 100.0f, 1e-3f) << "a step along the plane keeps the distance";
    }
}

// The Z mirror maps straight: u = (x + 50) / 100 and v = (y + 40) / 80. X and Y run the other way
// in both: the X vertex (-50, 20) gives u = 100 / 100 = 1 and v = (40 - 20) / 80 = 0.25.
TEST(MirrorViewTest, TexCoordsRunFromTheImagesCornersToItsCentre)
{
    const struct
    {
        MirrorAxis axis;
        V3d vertex;
        TexCoords expected;
    } corners[] = {
        {MIRROR_AXIS_Z, {50.0f, 40.0f, 0.0f}, {1.0f, 1.0f}},
        {MIRROR_AXIS_X, {50.0f, 40.0f, 0.0f}, {0.0f, 0.0f}},
        {MIRROR_AXIS_Y, {50.0f, 40.0f, 0.0f}, {0.0f, 0.0f}},
        {MIRROR_AXIS_Z, {-50.0f, -40.0f, 0.0f}, {0.0f, 0.0f}},
        {MIRROR_AXIS_X, {-50.0f, 20.0f, 0.0f}, {1.0f, 0.25f}},
        {MIRROR_AXIS_Y, {25.0f, -40.0f, 0.0f}, {0.25f, 1.0f}},
        {MIRROR_AXIS_Z, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f}},
        {MIRROR_AXIS_X, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f}},
        {MIRROR_AXIS_Y, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f}},
    };
    for (const auto& corner : corners)
    {
        SCOPED_TRACE(AxisName(corner.axis));
        const TexCoords uv = ComputeMirrorTexCoords(corner.axis, corner.vertex, 50.0f, 40.0f);
        EXPECT_NEAR(uv.u, corner.expected.u, 1e-6f);
        EXPECT_NEAR(uv.v, corner.expected.v, 1e-6f);
    }

    // The half extent is the greatest absolute value, so the negative corners decide both here,
    // and z plays no part. An empty list has to write zeros over the earlier results without
    // reading the null pointer.
    const V3d outline[] = {{30.0f, -40.0f, 0.0f}, {-50.0f, 10.0f, 2.0f}, {12.0f, 39.0f, -3.0f}};
    float ex = -1.0f;
    float ey = -1.0f;
    ComputeMirrorHalfExtents(outline, 3, &ex, &ey);
    EXPECT_FLOAT_EQ(ex, 50.0f);
    EXPECT_FLOAT_EQ(ey, 40.0f);
    ComputeMirrorHalfExtents(nullptr, 0, &ex, &ey);
    EXPECT_FLOAT_EQ(ex, 0.0f);
    EXPECT_FLOAT_EQ(ey, 0.0f);
}

// A viewer in the plane would divide the view by zero, a flat surface its texture coordinates.
TEST(MirrorViewTest, AViewerInThePlaneOrASurfaceWithoutExtentGivesNoInfiniteValues)
{
    for (const MirrorAxis axis : {MIRROR_AXIS_X, MIRROR_AXIS_Y, MIRROR_AXIS_Z})
    {
        SCOPED_TRACE(AxisName(axis));
        // The least distance lies between 0.005 and 0.02. NaN fails every ordered comparison, so a
        // check that only asks whether the distance is too small would let it through.
        for (const float distance : {0.0f, 0.005f, -0.005f, std::nanf("")})
        {
            MirrorView view;
            view.nearClip = 7.0f;
            EXPECT_FALSE(ComputeMirrorView(axis, InFront(axis, distance), PLANE, 50.0f, 40.0f, &view))
                << distance;
            EXPECT_FLOAT_EQ(view.nearClip, 7.0f) << "the view is left as it was";
        }
        MirrorView view;
        EXPECT_TRUE(ComputeMirrorView(axis, InFront(axis, -0.02f), PLANE, 50.0f, 40.0f, &view))
            << "just beyond the least distance, on either side";
        EXPECT_TRUE(std::isfinite(view.viewWindow.x));

        // With x and the half width both zero, a plain division would be 0 / 0, a NaN. u falls
        // back to 0.5 while v is still worked out from the height.
        for (const V3d& vertex : {V3d{0.0f, 40.0f, 0.0f}, V3d{0.0f, -40.0f, 0.0f}})
        {
            const TexCoords uv = ComputeMirrorTexCoords(axis, vertex, 0.0f, 40.0f);
            EXPECT_FLOAT_EQ(uv.u, 0.5f) << "no width: the middle of the image";
            EXPECT_TRUE(std::isfinite(uv.v));
        }
        const TexCoords flat = ComputeMirrorTexCoords(axis, V3d{50.0f, 0.0f, 0.0f}, 50.0f, 0.0f);
        EXPECT_FLOAT_EQ(flat.v, 0.5f) << "no height";
    }
}

} // namespace
