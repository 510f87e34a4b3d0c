// A wall mirror drawn into a real window (run under Xvfb with Mesa): a red box stands in front of it,
// up and to the viewer's right, and its reflection must show up and to the right too.
#include "effects/Mirror.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"

#include "effects/MirrorFixtures.h"
#include "support/DrawingWindow.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A box of one colour between two corners.
Clump* MakeBox(const V3d& low, const V3d& high, const RGBA& color)
{
    Geometry* geometry = GeometryCreate(8, 12, GEOMETRY_POSITIONS | GEOMETRY_MODULATE_MATERIAL_COLOR, 0);
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(geometry);
    for (int i = 0; i < 8; ++i)
    {
        vertices[i] =
            V3d{(i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z};
    }
    // Two triangles for each face, corners by bit: x 1, y 2, z 4.
    const std::uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    Triangle* triangles = GeometryGetTriangles(geometry);
    for (int f = 0; f < 6; ++f)
    {
        triangles[2 * f] = Triangle{{faces[f][0], faces[f][1], faces[f][2]}, 0};
        triangles[2 * f + 1] = Triangle{{faces[f][2], faces[f][3], faces[f][0]}, 0};
    }
    Material* material = MaterialCreate();
    MaterialSetColor(material, &color);
    GeometryAddMaterial(geometry, material);
    MaterialDestroy(material);
    GeometryUnlock(geometry);

    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    fixtures::AddAtomic(clump, ClumpGetFrame(clump), geometry);
    return clump;
}

struct Pixel
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

class MirrorPictureTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { drawingWindow = new DrawingWindow("MirrorPictureTest"); }

    static void TearDownTestSuite()
    {
        delete drawingWindow;
        drawingWindow = nullptr;
    }

    void SetUp() override
    {
        if (!draw_test::HasContext())
        {
            GTEST_SKIP() << "no OpenGL on this display";
        }
        RenderStateReset();
        main = CreateMainCamera();
        world = WorldCreate();
        // A white ambient light shows the box in its own colour.
        light = LightCreate(LIGHT_AMBIENT);
        WorldAddLight(world, light);
    }

    void TearDown() override
    {
        if (world == nullptr)
        {
            return;
        }
        DestroyMainCamera(main);
        LightDestroy(light);
        WorldDestroy(world);
    }

    // x from the left, y from the top.
    Pixel At(const int x, const int y) const
    {
        const std::size_t index = (static_cast<std::size_t>(y) * DRAWING_WIDTH + x) * 4;
        return Pixel{pixels[index], pixels[index + 1], pixels[index + 2]};
    }

    static DrawingWindow* drawingWindow;
    MainCamera main;
    World* world = nullptr;
    Light* light = nullptr;
    TempDirectory folder;
    std::vector<std::uint8_t> pixels;
};

DrawingWindow* MirrorPictureTest::drawingWindow = nullptr;

::testing::AssertionResult Near(const Pixel& seen, const int red, const int green, const int blue)
{
    const int tolerance = 8;
    if (std::abs(seen.red - red) <= tolerance && std::abs(seen.green - green) <= tolerance &&
        std::abs(seen.blue - blue) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "seen (" << seen.red << ", " << seen.green << ", " << seen.blue
                                         << "), expected (" << red << ", " << green << ", " << blue << ")";
}

// The viewer stands at the origin looking along +x at a wall mirror 300 ahead that fills the view;
// the box's centre is at (200, 40, 60). Its mirror image (400, 40, 60) is seen at 0.15 right of and
// 0.1 above the view's centre: pixel (666, 282) of the 0.5 x 0.375 view window. The box itself, at
// twice those angles, stands clear of that pixel.
TEST_F(MirrorPictureTest, AWallMirrorShowsABoxInFrontOfItTheRightWayRound)
{
    const V3d up{0.0f, 1.0f, 0.0f};
    FrameRotate(main.frame, &up, 90.0f, COMBINE_REPLACE);
    ASSERT_NEAR(FrameGetLTM(main.frame)->at.x, 1.0f, 1e-5f);
    Clump* box = MakeBox(V3d{185.0f, 25.0f, 45.0f}, V3d{215.0f, 55.0f, 75.0f}, RGBA{255, 0, 0, 255});
    WorldAddClump(world, box);

    const std::string path = mirror_test::WriteSurface(folder, "mirrorLarge", 150.0f, 120.0f);
    Mirror mirror(mirror_test::LoadSurface(path, mirror_test::WALL_TURN, V3d{300.0f, 0.0f, 0.0f}), world,
                  main.camera, 250, MIRROR_AXIS_X);
    mirror.Init();
    ASSERT_TRUE(mirror.IsReady());

    // One play frame: the mirror in the update, the world and the mirror in the render.
    mirror.Update();
    const RGBA black{0, 0, 0, 0};
    CameraClear(main.camera, &black, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
    ASSERT_EQ(CameraBeginUpdate(main.camera), main.camera);
    WorldRender(world);
    mirror.Render();
    CameraEndUpdate(main.camera);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(draw_test::ReadFrameBuffer(main.camera, &pixels, &width, &height));
    ASSERT_EQ(width, DRAWING_WIDTH);
    ASSERT_EQ(height, DRAWING_HEIGHT);
    const char* screenshots = std::getenv("VEXA_SCREENSHOT_DIR");
    if (screenshots != nullptr)
    {
        draw_test::SaveScreenshot(main.camera, (std::string(screenshots) + "/mirror_box.png").c_str());
    }
    CameraShowRaster(main.camera, drawingWindow->window, 0);

    // Opaque red through an alpha of 250.
    EXPECT_TRUE(Near(At(666, 282), 250, 0, 0)) << "the reflection, up and to the right";
    EXPECT_TRUE(Near(At(358, 282), 0, 0, 0)) << "not turned left for right";
    EXPECT_TRUE(Near(At(666, 486), 0, 0, 0)) << "not upside down";
    EXPECT_TRUE(Near(At(358, 486), 0, 0, 0));
    EXPECT_TRUE(Near(At(512, 384), 0, 0, 0)) << "where the mirror reflects nothing, it shows nothing";
    EXPECT_TRUE(Near(At(830, 180), 255, 0, 0)) << "the box itself, in front of the mirror";

    WorldRemoveClump(world, box);
    ClumpDestroy(box);
}

} // namespace
