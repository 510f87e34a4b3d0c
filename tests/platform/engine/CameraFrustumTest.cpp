#include "SceneTestHelpers.h"

#include <vector>

namespace
{

struct FrustumCase
{
    V3d centre;
    float radius;
    int expected;
};

// A camera at (0, 0, -100) looking along +z with the game's window (0.5, 0.375), near 10, far 10000.
class CameraFrustum : public testing::Test
{
protected:
    void SetUp() override
    {
        camera = CameraCreate();
        frame = FrameCreate();
        CameraSetFrame(camera, frame);
        FrameTranslate(frame, scene_test::Ref(V3d{0, 0, -100}), COMBINE_REPLACE);
        const V2d window{0.5f, 0.375f};
        CameraSetViewWindow(camera, &window);
        CameraSetNearClipPlane(camera, 10.0f);
        CameraSetFarClipPlane(camera, 10000.0f);
    }
    void TearDown() override
    {
        CameraSetFrame(camera, nullptr);
        FrameDestroy(frame);
        CameraDestroy(camera);
    }
    Camera* camera = nullptr;
    Frame* frame = nullptr;
};

TEST_F(CameraFrustum, SpheresAroundThePose)
{
    // At distance 200 the view spans x in [-100, 100] and y in [-75, 75].
    const std::vector<FrustumCase> cases = {
        {{0, 0, 100}, 5, FRUSTUM_INSIDE},     {{0, 0, -200}, 5, FRUSTUM_OUTSIDE},  // behind
        {{0, 0, -95}, 3, FRUSTUM_OUTSIDE},    {{0, 0, -90}, 3, FRUSTUM_BOUNDARY},  // near plane
        {{0, 0, 9800}, 5, FRUSTUM_INSIDE},    {{0, 0, 9898}, 5, FRUSTUM_BOUNDARY}, // far plane
        {{0, 0, 9910}, 5, FRUSTUM_OUTSIDE},   {{95, 0, 100}, 2, FRUSTUM_INSIDE},
        {{100, 0, 100}, 5, FRUSTUM_BOUNDARY}, {{-130, 0, 100}, 5, FRUSTUM_OUTSIDE},
        {{0, 70, 100}, 2, FRUSTUM_INSIDE},    {{0, 80, 100}, 2, FRUSTUM_OUTSIDE},
        {{0, -75, 100}, 2, FRUSTUM_BOUNDARY}, {{0, 0, 100}, 500, FRUSTUM_BOUNDARY},
    };
    for (const FrustumCase& c : cases)
    {
        const Sphere sphere{c.centre, c.radius};
        EXPECT_EQ(CameraFrustumTestSphere(camera, &sphere), c.expected)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
    }
}

TEST_F(CameraFrustum, FollowsTheFrameAsItStandsNow)
{
    const Sphere ahead{{0, 0, 100}, 5};
    ASSERT_EQ(CameraFrustumTestSphere(camera, &ahead), FRUSTUM_INSIDE);
    // Rows written straight into the matrix: the camera now looks along -z.
    Matrix* m = FrameGetMatrix(frame);
    m->right = V3d{1, 0, 0};
    m->at = V3d{0, 0, -1};
    EXPECT_EQ(CameraFrustumTestSphere(camera, &ahead), FRUSTUM_OUTSIDE);
    const Sphere behind{{0, 0, -300}, 5};
    EXPECT_EQ(CameraFrustumTestSphere(camera, &behind), FRUSTUM_INSIDE);
}

TEST_F(CameraFrustum, OffsetWindowFramesAMirrorRectangle)
{
    // A mirror camera on axis Z: right (-1, 0, 0), up (0, 1, 0), at (0, 0, -1). The viewer v stands
    // 100 in front of a mirror of half extents 50 x 40 centred on m, off to one side; the mirrored
    // camera stands behind the mirror and looks back through it.
    const V3d m{30, 20, 0};
    const V3d v{10, 5, -100};
    const float d = 100.0f;
    Matrix* rows = FrameGetMatrix(frame);
    rows->right = V3d{-1, 0, 0};
    rows->up = V3d{0, 1, 0};
    rows->at = V3d{0, 0, -1};
    rows->pos = V3d{v.x, v.y, 2 * m.z - v.z};
    const V2d window{50.0f / d, 40.0f / d};
    const V2d offset{(v.x - m.x) / d, (v.y - m.y) / d};
    EXPECT_FLOAT_EQ(window.x, 0.5f);
    EXPECT_FLOAT_EQ(window.y, 0.4f);
    CameraSetViewWindow(camera, &window);
    CameraSetViewOffset(camera, &offset);
    CameraSetNearClipPlane(camera, d);
    // Just beyond the mirror's plane, inside each corner of its rectangle is inside the view and
    // outside it is outside: the view frames the mirror.
    for (const float sx : {-1.0f, 1.0f})
    {
        for (const float sy : {-1.0f, 1.0f})
        {
            const Sphere in{{m.x + sx * 45, m.y + sy * 35, -1.0f}, 0.5f};
            const Sphere out{{m.x + sx * 56, m.y + sy * 46, -1.0f}, 0.5f};
            EXPECT_EQ(CameraFrustumTestSphere(camera, &in), FRUSTUM_INSIDE) << sx << " " << sy;
            EXPECT_EQ(CameraFrustumTestSphere(camera, &out), FRUSTUM_OUTSIDE) << sx << " " << sy;
        }
    }
}

TEST(CameraObject, KeepsItsRecordsAndLeavesItsRasters)
{
    Camera* camera = CameraCreate();
    Raster* back = RasterCreate(1024, 768, 0, RASTER_TYPE_CAMERA);
    Raster* depth = RasterCreate(1024, 768, 0, RASTER_TYPE_ZBUFFER);
    CameraSetRaster(camera, back);
    CameraSetZRaster(camera, depth);
    CameraSetNearClipPlane(camera, 10.0f);
    EXPECT_EQ(CameraGetRaster(camera), back);
    EXPECT_EQ(CameraGetZRaster(camera), depth);
    EXPECT_EQ(RasterGetHeight(CameraGetRaster(camera)), 768);
    EXPECT_FLOAT_EQ(1.0f / CameraGetNearClipPlane(camera), 0.1f);
    CameraDestroy(camera);
    EXPECT_EQ(RasterGetWidth(back), 1024);
    RasterDestroy(back);
    RasterDestroy(depth);
}

} // namespace
