/*
 * Checks splines from creation through position lookup to destruction. The cases cover the control
 * points and both ends of the parameter range, evenly placed and uneven collinear points, a single
 * point, refused arguments, and repeated create and destroy rounds in which one spline must show
 * nothing of the one before it.
 */
#include "SceneTestHelpers.h"

#include <cmath>
#include <vector>

using scene_test::ExpectNear;

namespace
{

TEST(Spline, PassesThroughItsPointsAndClampsTheParameter)
{
    const std::vector<V3d> points = {{0, 0, 0}, {100, 50, 0}, {200, 0, 100}, {300, 20, 0}};
    Spline* spline = SplineCreate(4, SPLINE_OPEN, points.data());
    ASSERT_NE(spline, nullptr);
    V3d p;
    struct Case
    {
        float t;
        V3d expected;
    };
    // Parameter split evenly over the three segments; outside [0, 1] clamps (the intro tour runs past 0).
    const std::vector<Case> cases = {{0.0f, points[0]}, {1.0f / 3.0f, points[1]}, {2.0f / 3.0f, points[2]},
                                     {1.0f, points[3]}, {-0.01f, points[0]},      {1.5f, points[3]}};
    for (const Case& c : cases)
    {
        ASSERT_NE(SplineFindPosition(spline, SPLINE_PATH_SMOOTH, c.t, &p, nullptr), nullptr);
        ExpectNear(p, c.expected, 1e-3f);
    }
    SplineDestroy(spline);
}

TEST(Spline, CollinearPointsStayOnTheirLineAndOnePointIsThatPoint)
{
    // The camera's transition: s, s + u L/4, s + u 3L/4, target.
    const V3d s{10, 20, 30};
    const V3d u{0.6f, 0.0f, 0.8f};
    const float length = 400.0f;
    // The points lie 0, 100, 300 and 400 along u, so the spacing is uneven; the last is {250, 20,
    // 350}.
    const std::vector<V3d> line = {s,
                                   {s.x + u.x * length / 4, s.y, s.z + u.z * length / 4},
                                   {s.x + u.x * length * 3 / 4, s.y, s.z + u.z * length * 3 / 4},
                                   {s.x + u.x * length, s.y, s.z + u.z * length}};
    Spline* spline = SplineCreate(4, SPLINE_OPEN, line.data());
    // Starts below zero so that the first sample, at distance 0, passes the check.
    float previous = -1.0f;
    for (int i = 0; i <= 50; ++i)
    {
        V3d p;
        SplineFindPosition(spline, SPLINE_PATH_SMOOTH, static_cast<float>(i) / 50.0f, &p, nullptr);
        const V3d d{p.x - s.x, p.y - s.y, p.z - s.z};
        V3d cross;
        V3dCrossProduct(&cross, &d, &u);
        // As u has unit length (0.36 + 0.64 = 1), the cross product's length is the distance from
        // the line and the dot product is the distance travelled along it.
        EXPECT_NEAR(V3dLength(&cross), 0.0f, 1e-2f);
        const float along = V3dDotProduct(&d, &u);
        // The path may not double back; the slack only absorbs rounding.
        EXPECT_GE(along, previous - 1e-3f);
        previous = along;
    }
    SplineDestroy(spline);

    const V3d only{1, 2, 3};
    Spline* single = SplineCreate(1, SPLINE_OPEN, &only);
    V3d p;
    // With a single point the parameter has no effect, so 0.7 is an arbitrary choice.
    SplineFindPosition(single, SPLINE_PATH_SMOOTH, 0.7f, &p, nullptr);
    ExpectNear(p, only);
    SplineDestroy(single);
    EXPECT_EQ(SplineCreate(0, SPLINE_OPEN, &only), nullptr);
}

} // namespace

// A destroyed spline's storage serves a later one: the later spline has its own points and type.
TEST(Spline, ASplineMadeAfterOthersWereDestroyedHasItsOwnPoints)
{
    const V3d long_[4] = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
    const V3d short_[2] = {{0.0f, 5.0f, 0.0f}, {0.0f, 5.0f, 8.0f}};
    for (int round = 0; round < 12; ++round)
    {
        // The first spline differs in point count, type and coordinates, so anything left over
        // from it would show in the second.
        Spline* first = SplineCreate(4, SPLINE_CLOSED, long_);
        ASSERT_TRUE(SplineDestroy(first));
        Spline* second = SplineCreate(2, SPLINE_OPEN, short_);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(SplineGetNumControlPoints(second), 2);
        EXPECT_EQ(second->type, SPLINE_OPEN);
        V3d at;
        ASSERT_NE(SplineFindPosition(second, SPLINE_PATH_SMOOTH, 1.0f, &at, nullptr), nullptr);
        // The end of the open spline is its last point, whose z is 8; every point of the destroyed
        // one has z 0.
        EXPECT_FLOAT_EQ(at.z, 8.0f);
        EXPECT_TRUE(SplineDestroy(second));
    }
    EXPECT_FALSE(SplineDestroy(nullptr));
}
