// Drawing into a real window (run under Xvfb with Mesa): each case draws a small scene and reads the
// frame buffer back at the pixels where a fault would show.
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"

#include "support/DrawingWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

constexpr int WIDTH = DRAWING_WIDTH;
constexpr int HEIGHT = DRAWING_HEIGHT;

struct Pixel
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// A clump of one atomic on its own frame; the test keeps the geometry's materials.
struct Model
{
    Clump* clump = nullptr;
    Atomic* atomic = nullptr;
    Geometry* geometry = nullptr;
};

// A rectangle facing -z (towards a camera looking along +z), spanning x in [x0, x1] and y in
// [y0, y1] at depth z, with texture coordinates from (u0, v0) at (x0, y1) to (u1, v1) at (x1, y0).
Geometry* MakeRectangle(const float x0, const float x1, const float y0, const float y1, const float z,
                        const RGBA& color)
{
    Geometry* geometry =
        GeometryCreate(4, 2, GEOMETRY_NORMALS | GEOMETRY_TEXTURED | GEOMETRY_MODULATE_MATERIAL_COLOR, 1);
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(geometry);
    vertices[0] = V3d{x0, y1, z};
    vertices[1] = V3d{x1, y1, z};
    vertices[2] = V3d{x1, y0, z};
    vertices[3] = V3d{x0, y0, z};
    V3d* normals = GeometryGetNormals(geometry);
    TexCoords* uv = GeometryGetTexCoords(geometry, 0);
    const TexCoords corners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        normals[i] = V3d{0.0f, 0.0f, -1.0f};
        uv[i] = corners[i];
    }
    Triangle* triangles = GeometryGetTriangles(geometry);
    triangles[0] = Triangle{{0, 1, 2}, 0};
    triangles[1] = Triangle{{2, 3, 0}, 0};
    Material* material = MaterialCreate();
    MaterialSetColor(material, &color);
    GeometryAddMaterial(geometry, material);
    MaterialDestroy(material);
    GeometryUnlock(geometry);
    return geometry;
}

Model MakeModel(Geometry* geometry)
{
    Model model;
    model.clump = ClumpCreate();
    ClumpSetFrame(model.clump, FrameCreate());
    model.atomic = AtomicCreate();
    AtomicSetGeometry(model.atomic, geometry);
    AtomicSetFrame(model.atomic, ClumpGetFrame(model.clump));
    ClumpAddAtomic(model.clump, model.atomic);
    model.geometry = geometry;
    GeometryDestroy(geometry);
    return model;
}

class DrawDisplayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        drawingWindow = new DrawingWindow("DrawDisplayTest");
        window = drawingWindow->window;
    }

    static void TearDownTestSuite()
    {
        delete drawingWindow;
        drawingWindow = nullptr;
        window = nullptr;
    }

    void SetUp() override
    {
        if (!draw_test::HasContext())
        {
            if (OpenGlIsRequired())
            {
                FAIL() << "no OpenGL on this display, where drawing is required";
            }
            GTEST_SKIP() << "no OpenGL on this display";
        }
        RenderStateReset();
        draw_test::ResetTrace();
        main = CreateMainCamera();
        camera = main.camera;
        frame = main.frame;
        raster = main.raster;
    }

    void TearDown() override
    {
        if (camera == nullptr)
        {
            return;
        }
        DestroyMainCamera(main);
    }

    void Clear(const RGBA& color) { CameraClear(camera, &color, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z); }

    // Reads the frame just drawn (before it is shown) and keeps a screenshot when asked to.
    void Capture(const char* name)
    {
        ASSERT_TRUE(draw_test::ReadFrameBuffer(camera, &pixels, &capturedWidth, &capturedHeight));
        ASSERT_EQ(capturedWidth, WIDTH);
        ASSERT_EQ(capturedHeight, HEIGHT);
        const char* folder = std::getenv("VEXA_SCREENSHOT_DIR");
        if (folder != nullptr)
        {
            draw_test::SaveScreenshot(camera, (std::string(folder) + "/" + name + ".png").c_str());
        }
    }

    // Draws a world of one geometry (taken over) under a full ambient light on a grey clear, and
    // captures the frame.
    void DrawLitWorld(Geometry* geometry, const char* name)
    {
        World* world = WorldCreate();
        WorldAddGeometry(world, geometry);
        GeometryDestroy(geometry);
        Light* ambient = LightCreate(LIGHT_AMBIENT);
        const RGBAReal fullLight{1.0f, 1.0f, 1.0f, 1.0f};
        LightSetColor(ambient, &fullLight);
        WorldAddLight(world, ambient);
        Clear(RGBA{64, 64, 64, 0});
        EXPECT_EQ(CameraBeginUpdate(camera), camera);
        WorldRender(world);
        CameraEndUpdate(camera);
        Capture(name);
        CameraShowRaster(camera, window, 0);
        WorldRemoveLight(world, ambient);
        LightDestroy(ambient);
        WorldDestroy(world);
    }

    // x from the left, y from the top.
    Pixel At(const int x, const int y) const
    {
        const std::size_t index = (static_cast<std::size_t>(y) * WIDTH + x) * 4;
        return Pixel{pixels[index], pixels[index + 1], pixels[index + 2]};
    }

    static DrawingWindow* drawingWindow;
    static win::HWND window;
    MainCamera main;
    Camera* camera = nullptr;
    Frame* frame = nullptr;
    Raster* raster = nullptr;
    std::vector<std::uint8_t> pixels;
    int capturedWidth = 0;
    int capturedHeight = 0;
};

DrawingWindow* DrawDisplayTest::drawingWindow = nullptr;
win::HWND DrawDisplayTest::window = nullptr;

// Each channel within tolerance of the expected colour.
::testing::AssertionResult Near(const Pixel& seen, const int red, const int green, const int blue,
                                const int tolerance)
{
    if (std::abs(seen.red - red) <= tolerance && std::abs(seen.green - green) <= tolerance &&
        std::abs(seen.blue - blue) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "seen (" << seen.red << ", " << seen.green << ", " << seen.blue
                                         << "), expected (" << red << ", " << green << ", " << blue << ")";
}

// HUD quads in raster pixels with y down: a 2 x 2 image (red, green over blue, white) shows its v = 0
// row at the top, the ARGB colour modulates it, alpha blends, later quads cover earlier ones and a
// line is one pixel wide.
TEST_F(DrawDisplayTest, Im2DQuadsShowTheImageUprightColouredAndBlended)
{
    Raster* image = RasterCreate(2, 2, 0, RASTER_TYPE_TEXTURE);
    image->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ++image->pixelVersion;

    // The HUD's quad table: (fx, fy, u, v), screen y = raster height - (y + fy h).
    const float table[6][4] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 0},
                               {1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    const auto drawQuad = [&table](const float x, const float y, const float w, const float h,
                                   const std::uint32_t color, Raster* texture)
    {
        Im2DVertex quad[6];
        for (int k = 0; k < 6; ++k)
        {
            quad[k].x = x + table[k][0] * w;
            quad[k].y = static_cast<float>(HEIGHT) - (y + table[k][1] * h);
            quad[k].z = Im2DGetNearScreenZ();
            quad[k].reciprocalZ = 0.1f;
            quad[k].color = color;
            quad[k].u = table[k][2];
            quad[k].v = table[k][3];
        }
        RenderStateSet(RENDERSTATE_TEXTURE_RASTER, texture);
        return Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, quad, 6);
    };

    Clear(RGBA{0, 0, 255, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    // A world quad first: 2D must lie over it.
    Model wall =
        MakeModel(MakeRectangle(-1000.0f, 1000.0f, -1000.0f, 1000.0f, 500.0f, RGBA{40, 40, 40, 255}));
    ClumpRender(wall.clump);
    Clear(RGBA{0, 0, 255, 0});
    EXPECT_TRUE(drawQuad(100, 100, 200, 200, 0xFFFFFFFFu, image));
    EXPECT_TRUE(drawQuad(400, 100, 100, 100, 0xFF00FF00u, nullptr));
    EXPECT_TRUE(drawQuad(600, 100, 100, 100, 0xFF0000FFu, image));
    EXPECT_TRUE(drawQuad(800, 100, 100, 100, 0x80FF0000u, nullptr));
    // Two quads at the same near z: the later one covers the earlier.
    EXPECT_TRUE(drawQuad(400, 400, 100, 100, 0xFFFF0000u, nullptr));
    EXPECT_TRUE(drawQuad(450, 400, 100, 100, 0xFF00FF00u, nullptr));
    Im2DVertex line[2];
    line[0].x = line[1].x = 700.5f;
    line[0].y = 300.0f;
    line[1].y = 500.0f;
    line[0].color = line[1].color = 0xFFFFFFFFu;
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, nullptr);
    EXPECT_TRUE(Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, line, 2));
    CameraEndUpdate(camera);
    Capture("im2d");
    CameraShowRaster(camera, window, 0);

    // The image quad spans screen x 100..300 and y 468..668 (top down).
    EXPECT_TRUE(Near(At(150, 518), 255, 0, 0, 8)) << "top left of the image is at the top left";
    EXPECT_TRUE(Near(At(250, 518), 0, 255, 0, 8));
    EXPECT_TRUE(Near(At(150, 618), 0, 0, 255, 8));
    EXPECT_TRUE(Near(At(250, 618), 255, 255, 255, 8));
    EXPECT_TRUE(Near(At(450, 618), 0, 255, 0, 4)) << "untextured quad in its colour";
    EXPECT_TRUE(Near(At(675, 643), 0, 0, 255, 8)) << "white texel times blue";
    EXPECT_TRUE(Near(At(625, 593), 0, 0, 0, 8)) << "red texel times blue";
    EXPECT_TRUE(Near(At(850, 618), 128, 0, 127, 4)) << "half-transparent red over the blue clear";
    EXPECT_TRUE(Near(At(425, 318), 255, 0, 0, 4));
    EXPECT_TRUE(Near(At(475, 318), 0, 255, 0, 4)) << "the later quad covers the earlier";
    EXPECT_TRUE(Near(At(700, 400), 255, 255, 255, 4)) << "the line";
    EXPECT_TRUE(Near(At(703, 400), 0, 0, 255, 4)) << "one pixel wide";
    EXPECT_TRUE(Near(At(10, 10), 0, 0, 255, 4));

    ClumpDestroy(wall.clump);
    RasterDestroy(image);
}

// A lit box in a world, seen from the origin along +z: its right row (+x) is the screen's left, the
// lights give ambient plus directional, and a clump outside the world is not drawn.
TEST_F(DrawDisplayTest, WorldRenderLightsItsClumpsSeenThroughTheCamera)
{
    World* world = WorldCreate();
    Light* ambient = LightCreate(LIGHT_AMBIENT);
    Light* sun = LightCreate(LIGHT_DIRECTIONAL);
    const RGBAReal ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    const RGBAReal sunColor{0.5f, 0.5f, 0.5f, 1.0f};
    LightSetColor(ambient, &ambientColor);
    LightSetColor(sun, &sunColor);
    Frame* sunFrame = FrameCreate(); // shines along +z, onto the faces that look at the camera
    LightSetFrame(sun, sunFrame);
    WorldAddLight(world, ambient);
    WorldAddLight(world, sun);

    const RGBA white{255, 255, 255, 255};
    Model box = MakeModel(MakeRectangle(20.0f, 40.0f, -10.0f, 10.0f, 100.0f, white));
    Model outside = MakeModel(MakeRectangle(-40.0f, -20.0f, -10.0f, 10.0f, 100.0f, white));
    WorldAddClump(world, box.clump);
    // Static world geometry too: a floor strip low on the screen, turned towards the light.
    Geometry* floor = MakeRectangle(-100.0f, 100.0f, -30.0f, -20.0f, 100.0f, RGBA{255, 0, 0, 255});
    WorldAddGeometry(world, floor);
    GeometryDestroy(floor);

    Clear(RGBA{64, 64, 64, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    WorldRender(world);
    CameraEndUpdate(camera);
    Capture("world");
    CameraShowRaster(camera, window, 0);

    // x = +30 at distance 100 is 0.3 / 0.5 of the half width to the screen's left: pixel 205.
    EXPECT_TRUE(Near(At(205, 384), 178, 178, 178, 6)) << "lit 0.2 + 0.5";
    EXPECT_TRUE(Near(At(819, 384), 64, 64, 64, 2)) << "the clump outside the world";
    // y = -25 at distance 100: 0.25 / 0.375 of the half height below the centre.
    EXPECT_TRUE(Near(At(512, 640), 178, 0, 0, 6)) << "the world's own geometry";

    WorldRemoveClump(world, box.clump);
    ClumpDestroy(box.clump);
    ClumpDestroy(outside.clump);
    WorldRemoveLight(world, ambient);
    WorldRemoveLight(world, sun);
    LightSetFrame(sun, nullptr);
    FrameDestroy(sunFrame);
    LightDestroy(ambient);
    LightDestroy(sun);
    WorldDestroy(world);
}

// A wide floor of many triangles (as a level's ground is) below the camera, reaching far behind it
// and to both sides: wherever the view meets it, it is drawn, up to the screen's corners and the
// horizon, however the drawing splits it.
// A red floor of cells x cells squares, extent wide, at height y, centred below the camera.
Geometry* MakeFloor(const int cells, const float extent, const float y)
{
    const int side = cells + 1;
    Geometry* floor = GeometryCreate(side * side, cells * cells * 2,
                                     GEOMETRY_NORMALS | GEOMETRY_MODULATE_MATERIAL_COLOR, 1);
    GeometryLock(floor, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(floor);
    V3d* normals = GeometryGetNormals(floor);
    for (int z = 0; z < side; ++z)
    {
        for (int x = 0; x < side; ++x)
        {
            const int i = z * side + x;
            vertices[i] = V3d{(static_cast<float>(x) / static_cast<float>(cells) - 0.5f) * extent, y,
                              (static_cast<float>(z) / static_cast<float>(cells) - 0.5f) * extent};
            normals[i] = V3d{0.0f, 1.0f, 0.0f};
        }
    }
    Triangle* triangles = GeometryGetTriangles(floor);
    int t = 0;
    for (int z = 0; z < cells; ++z)
    {
        for (int x = 0; x < cells; ++x)
        {
            const auto corner = static_cast<std::uint32_t>(z * side + x);
            const auto next = static_cast<std::uint32_t>(corner + side);
            triangles[t++] = Triangle{{corner, corner + 1, next}, 0};
            triangles[t++] = Triangle{{corner + 1, next + 1, next}, 0};
        }
    }
    Material* material = MaterialCreate();
    const RGBA red{255, 0, 0, 255};
    MaterialSetColor(material, &red);
    GeometryAddMaterial(floor, material);
    MaterialDestroy(material);
    GeometryUnlock(floor);
    return floor;
}

TEST_F(DrawDisplayTest, TheShowHookReadsTheFinishedFrameBeforeItIsShown)
{
    Clear(RGBA{200, 40, 90, 255});
    EXPECT_EQ(CameraBeginUpdate(camera), camera);
    CameraEndUpdate(camera);
    draw_test::SetShowHook([this](const Camera* seen)
                           { Capture(seen == camera ? "show_hook" : "wrong_camera"); });
    CameraShowRaster(camera, window, 0);
    draw_test::SetShowHook(nullptr);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT / 2), 200, 40, 90, 2));
}

TEST_F(DrawDisplayTest, WideWorldFloorIsDrawnToEveryEdgeOfTheView)
{
    DrawLitWorld(MakeFloor(100, 4000.0f, -100.0f), "wide_floor");

    // The bottom row meets the floor 267 ahead; row 440 meets it about 1900 ahead, where the
    // screen's edges are about 950 to either side.
    EXPECT_TRUE(Near(At(0, HEIGHT - 1), 255, 0, 0, 2)) << "bottom left corner";
    EXPECT_TRUE(Near(At(WIDTH - 1, HEIGHT - 1), 255, 0, 0, 2)) << "bottom right corner";
    EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT - 1), 255, 0, 0, 2)) << "bottom middle";
    EXPECT_TRUE(Near(At(0, 440), 255, 0, 0, 2)) << "far left edge";
    EXPECT_TRUE(Near(At(WIDTH - 1, 440), 255, 0, 0, 2)) << "far right edge";
    // Above the horizon (and so everything behind the camera) shows nothing of the floor.
    EXPECT_TRUE(Near(At(WIDTH / 2, 300), 64, 64, 64, 2)) << "above the horizon";
    EXPECT_TRUE(Near(At(0, 0), 64, 64, 64, 2)) << "top left corner";
}

// A world made in code may hold what no file may: a corner at NaN or infinity. Its large geometry
// is still split into chunks and drawn, and the rest of it shows.
TEST_F(DrawDisplayTest, AWorldWithNonFiniteCornersStillDraws)
{
    Geometry* floor = MakeFloor(40, 4000.0f, -100.0f);
    ASSERT_GE(GeometryGetNumTriangles(floor), 2048);
    GeometryLock(floor, GEOMETRY_LOCK_ALL);
    GeometryGetVertices(floor)[20 * 41 + 20].x = NAN;
    GeometryGetVertices(floor)[100].z = INFINITY;
    GeometryUnlock(floor);
    DrawLitWorld(floor, "non_finite_floor");
    EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT - 1), 255, 0, 0, 2)) << "bottom middle";
}

// A mirror destroyed in the middle of its update takes its update with it: the next draw has no
// camera to read, and the main camera's frame draws as always.
TEST_F(DrawDisplayTest, ACameraDestroyedInItsUpdateLeavesNothingBehind)
{
    const RGBA white{255, 255, 255, 255};
    Model model = MakeModel(MakeRectangle(-10.0f, 10.0f, -10.0f, 10.0f, 100.0f, white));
    Camera* mirror = CameraCreate();
    CameraSetRaster(mirror, raster);
    const RGBA red{255, 0, 0, 255};
    CameraClear(mirror, &red, CAMERA_CLEAR_IMAGE);
    ASSERT_EQ(CameraBeginUpdate(mirror), mirror);
    CameraDestroy(mirror);
    ClumpRender(model.clump);

    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    ClumpRender(model.clump);
    CameraEndUpdate(camera);
    Capture("camera_destroyed_in_update");
    CameraShowRaster(camera, window, 0);
    EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT / 2), 255, 255, 255, 2)) << "the model in the middle";
    EXPECT_TRUE(Near(At(10, 10), 0, 0, 0, 2)) << "the main camera's clear";
    ClumpDestroy(model.clump);
}

// A geometry's buffers go with its last reference, so a later geometry made at the same address
// never draws with them.
TEST_F(DrawDisplayTest, DestroyedGeometryGivesBackItsBuffers)
{
    const RGBA white{255, 255, 255, 255};
    Model model = MakeModel(MakeRectangle(-10.0f, 10.0f, -10.0f, 10.0f, 100.0f, white));
    const std::size_t before = draw_test::CachedMeshCount();
    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    ClumpRender(model.clump);
    CameraEndUpdate(camera);
    EXPECT_EQ(draw_test::CachedMeshCount(), before + 1);
    ClumpDestroy(model.clump);
    EXPECT_EQ(draw_test::CachedMeshCount(), before);
}

// A near red wall and a far green wall drawn after it, for each z test and z write setting.
TEST_F(DrawDisplayTest, ZTestAndZWriteDecideWhatTheLaterFarDrawCovers)
{
    Model nearWall = MakeModel(MakeRectangle(-10.0f, 10.0f, -10.0f, 10.0f, 50.0f, RGBA{255, 0, 0, 255}));
    Model farWall = MakeModel(MakeRectangle(-40.0f, 40.0f, -40.0f, 40.0f, 100.0f, RGBA{0, 255, 0, 255}));
    struct Case
    {
        int zTest;
        int zWrite;
        bool farShows;
    };
    const Case cases[] = {{1, 1, false}, {0, 1, true}, {1, 0, true}, {0, 0, true}};
    for (const Case& test : cases)
    {
        Clear(RGBA{0, 0, 0, 0});
        ASSERT_EQ(CameraBeginUpdate(camera), camera);
        RenderStateSet(RENDERSTATE_Z_TEST, test.zTest);
        RenderStateSet(RENDERSTATE_Z_WRITE, test.zWrite);
        ClumpRender(nearWall.clump);
        RenderStateSet(RENDERSTATE_Z_TEST, 1);
        RenderStateSet(RENDERSTATE_Z_WRITE, 1);
        if (test.zTest == 0)
        {
            RenderStateSet(RENDERSTATE_Z_TEST, 0);
        }
        ClumpRender(farWall.clump);
        CameraEndUpdate(camera);
        Capture("depth");
        CameraShowRaster(camera, window, 0);
        const Pixel centre = At(512, 384);
        if (test.farShows)
        {
            EXPECT_TRUE(Near(centre, 0, 255, 0, 2)) << "z test " << test.zTest << ", z write " << test.zWrite;
        }
        else
        {
            EXPECT_TRUE(Near(centre, 255, 0, 0, 2)) << "z test " << test.zTest << ", z write " << test.zWrite;
        }
        EXPECT_TRUE(Near(At(512 + 300, 384), 0, 255, 0, 2)) << "the far wall around the near one";
    }
    ClumpDestroy(nearWall.clump);
    ClumpDestroy(farWall.clump);
}

// A strip whose upper edge hangs on a second bone: moving that bone by +30 along x (screen-left)
// moves the upper part and leaves the lower part where it is.
TEST_F(DrawDisplayTest, SkinnedStripFollowsItsBone)
{
    Geometry* geometry = MakeRectangle(-5.0f, 5.0f, -20.0f, 20.0f, 100.0f, RGBA{255, 255, 0, 255});
    Skin* skin = SkinCreate(4, 2);
    // Vertices 0 and 1 are the upper edge (y = 20).
    skin->boneIndices[0] = {1, 0, 0, 0};
    skin->boneIndices[1] = {1, 0, 0, 0};
    SkinGeometrySetSkin(geometry, skin);
    Model strip = MakeModel(geometry);
    const int parents[2] = {-1, 0};
    const int ids[2] = {1, 2};
    AnimHierarchy* hierarchy = HierarchyCreate(2, parents, ids);
    ASSERT_NE(hierarchy, nullptr);
    FrameSetHierarchy(ClumpGetFrame(strip.clump), hierarchy);
    SkinAtomicSetHierarchy(strip.atomic, hierarchy);
    hierarchy->matrices[1].pos = V3d{30.0f, 0.0f, 0.0f};

    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    ClumpRender(strip.clump);
    CameraEndUpdate(camera);
    Capture("skin");
    CameraShowRaster(camera, window, 0);

    // Near the top (y = 18, pixel row 384 - 18 / 37.5 * 384 = 200) the strip is centred at x = 27,
    // pixel 512 - 27 / 50 * 512 = 236; near the bottom it is still at the centre.
    EXPECT_TRUE(Near(At(236, 200), 255, 255, 0, 4)) << "upper part moved with the bone";
    EXPECT_TRUE(Near(At(512, 200), 0, 0, 0, 4)) << "upper part no longer in the bind pose";
    EXPECT_TRUE(Near(At(512, 570), 255, 255, 0, 4)) << "lower part stays";

    ClumpDestroy(strip.clump);
}

// A mirror camera renders red above green into its camera texture; in the same frame the main
// camera draws a quad with that texture, which must show the mirror's image the right way up. The
// next frame's image replaces it.
TEST_F(DrawDisplayTest, CameraTextureShowsThisFramesImageUpright)
{
    Raster* target = RasterCreate(64, 64, 0, RASTER_TYPE_CAMERA_TEXTURE);
    Raster* targetZ = RasterCreate(64, 64, 0, RASTER_TYPE_ZBUFFER);
    Camera* mirror = CameraCreate();
    Frame* mirrorFrame = FrameCreate();
    CameraSetFrame(mirror, mirrorFrame);
    CameraSetRaster(mirror, target);
    CameraSetZRaster(mirror, targetZ);
    CameraSetNearClipPlane(mirror, 1.0f);
    CameraSetFarClipPlane(mirror, 1000.0f);
    const V2d mirrorWindow{0.5f, 0.5f};
    CameraSetViewWindow(mirror, &mirrorWindow);

    Model upper = MakeModel(MakeRectangle(-100.0f, 100.0f, 0.0f, 100.0f, 50.0f, RGBA{255, 0, 0, 255}));
    Model lower = MakeModel(MakeRectangle(-100.0f, 100.0f, -100.0f, 0.0f, 50.0f, RGBA{0, 255, 0, 255}));
    // The surface: seen from the main camera, (u, v) = (0, 0) at the screen's top left, which is +x.
    Model surface = MakeModel(MakeRectangle(40.0f, -40.0f, -40.0f, 40.0f, 100.0f, RGBA{255, 255, 255, 255}));
    Texture* texture = TextureCreate(target);
    MaterialSetTexture(GeometryGetMaterial(surface.geometry, 0), texture);

    const RGBA colors[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 0, 255}}};
    for (int frameIndex = 0; frameIndex < 2; ++frameIndex)
    {
        MaterialSetColor(GeometryGetMaterial(upper.geometry, 0), &colors[frameIndex][0]);
        MaterialSetColor(GeometryGetMaterial(lower.geometry, 0), &colors[frameIndex][1]);
        CameraClear(mirror, &colors[frameIndex][0], CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
        ASSERT_EQ(CameraBeginUpdate(mirror), mirror);
        ClumpRender(upper.clump);
        ClumpRender(lower.clump);
        CameraEndUpdate(mirror);

        Clear(RGBA{0, 0, 0, 0});
        ASSERT_EQ(CameraBeginUpdate(camera), camera);
        ClumpRender(surface.clump);
        CameraEndUpdate(camera);
        Capture("mirror");
        CameraShowRaster(camera, window, 0);

        // The surface spans pixels 102..922 across and 111..657 down; sample well inside each half.
        const RGBA top = colors[frameIndex][0];
        const RGBA bottom = colors[frameIndex][1];
        EXPECT_TRUE(Near(At(512, 200), top.red, top.green, top.blue, 6)) << "frame " << frameIndex;
        EXPECT_TRUE(Near(At(512, 560), bottom.red, bottom.green, bottom.blue, 6)) << "frame " << frameIndex;
    }

    // A mirror update whose begin fails after its clear: the texture keeps its last image.
    const RGBA white{255, 255, 255, 0};
    CameraClear(mirror, &white, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
    draw_test::FailOperation(DRAW_CAMERA_BEGIN_UPDATE);
    EXPECT_EQ(CameraBeginUpdate(mirror), nullptr);
    draw_test::FailOperation(DRAW_NONE);
    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    ClumpRender(surface.clump);
    CameraEndUpdate(camera);
    Capture("mirror_kept");
    CameraShowRaster(camera, window, 0);
    EXPECT_TRUE(Near(At(512, 200), 0, 0, 255, 6)) << "the last image, not the clear colour";
    EXPECT_TRUE(Near(At(512, 560), 255, 255, 0, 6));

    MaterialSetTexture(GeometryGetMaterial(surface.geometry, 0), nullptr);
    TextureDestroy(texture);
    ClumpDestroy(surface.clump);
    ClumpDestroy(upper.clump);
    ClumpDestroy(lower.clump);
    CameraSetFrame(mirror, nullptr);
    FrameDestroy(mirrorFrame);
    CameraSetRaster(mirror, nullptr);
    CameraSetZRaster(mirror, nullptr);
    CameraDestroy(mirror);
    RasterDestroy(target);
    RasterDestroy(targetZ);
}

// A particle tank of one white sprite, seen by a camera turned to look along +x: the sprite faces
// the camera. A second sprite sits where the view window (0.5, 0.375) puts pixel (768, 192).
TEST_F(DrawDisplayTest, ParticleSpritesFaceTheCamera)
{
    const V3d up{0.0f, 1.0f, 0.0f};
    FrameRotate(frame, &up, 90.0f, COMBINE_REPLACE); // at (0, 0, 1) turns to (1, 0, 0)
    const Matrix view = *FrameGetLTM(frame);
    ASSERT_NEAR(view.at.x, 1.0f, 1e-5f);

    Atomic* tank = ParticleTankAtomicCreate(2, TANK_DATA_POSITION | TANK_DATA_ARRAY_LAYOUT, 1);
    ASSERT_NE(tank, nullptr);
    const V2d size{20.0f, 20.0f};
    ParticleTankAtomicSetConstantSize(tank, &size);
    auto* positions = static_cast<V3d*>(ParticleTankLock(tank, TANK_DATA_POSITION, TANK_LOCK_WRITE));
    ASSERT_NE(positions, nullptr);
    const float d = 100.0f;
    positions[0] = V3d{d, 0.0f, 0.0f};
    // Half a window to the screen's right (along -right) and half a window up.
    positions[1] = V3d{d - 0.25f * d * view.right.x, 0.1875f * d, -0.25f * d * view.right.z};
    ParticleTankUnlock(tank);

    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    RenderStateSet(RENDERSTATE_Z_WRITE, 0);
    AtomicRender(tank);
    RenderStateSet(RENDERSTATE_Z_WRITE, 1);
    CameraEndUpdate(camera);
    Capture("particles");
    CameraShowRaster(camera, window, 0);

    // 20 units wide at distance 100 is 0.2 / 0.5 of the half width: 204 pixels.
    EXPECT_TRUE(Near(At(512, 384), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(512 + 90, 384 + 90), 255, 255, 255, 2));
    EXPECT_TRUE(Near(At(512 + 115, 384), 0, 0, 0, 2));
    EXPECT_TRUE(Near(At(768, 192), 255, 255, 255, 2)) << "view window (0.5, 0.375)";
    EXPECT_TRUE(Near(At(256, 192), 0, 0, 0, 2)) << "not mirrored";
    AtomicDestroy(tank);

    // A tank like the dazed stars' (three written positions and colours, blend one + one) adds its
    // colour to what is behind it, whatever the current blend states say.
    Atomic* stars = ParticleTankAtomicCreate(
        3, TANK_DATA_POSITION | TANK_DATA_COLOR | TANK_DATA_CONSTANT_TEXCOORDS | TANK_DATA_ARRAY_LAYOUT, 1);
    ASSERT_NE(stars, nullptr);
    ParticleTankAtomicSetBlendModes(stars, BLEND_ONE, BLEND_ONE);
    ParticleTankAtomicSetVertexAlpha(stars, true);
    ParticleTankAtomicSetConstantSize(stars, &size);
    auto* starPositions = static_cast<V3d*>(ParticleTankLock(stars, TANK_DATA_POSITION, TANK_LOCK_WRITE));
    ASSERT_NE(starPositions, nullptr);
    for (int k = 0; k < 3; ++k)
    {
        starPositions[k] = V3d{d, 30.0f * static_cast<float>(k - 1), 0.0f};
    }
    ParticleTankUnlock(stars);
    auto* starColors = static_cast<RGBA*>(ParticleTankLock(stars, TANK_DATA_COLOR, TANK_LOCK_WRITE));
    ASSERT_NE(starColors, nullptr);
    for (int k = 0; k < 3; ++k)
    {
        starColors[k] = RGBA{100, 0, 0, 255};
    }
    ParticleTankUnlock(stars);

    Clear(RGBA{0, 0, 100, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    AtomicRender(stars);
    CameraEndUpdate(camera);
    Capture("stars");
    CameraShowRaster(camera, window, 0);
    // Stars at y = -30, 0, 30: 30 / 37.5 of the half height, 307 pixels apart.
    for (const int y : {384 - 307, 384, 384 + 307})
    {
        EXPECT_TRUE(Near(At(512, y), 100, 0, 100, 2)) << "star at row " << y;
    }
    EXPECT_TRUE(Near(At(512, 384 - 150), 0, 0, 100, 2)) << "between the stars";
    AtomicDestroy(stars);
}

// A camera-size event resizes the camera's rasters: the viewport follows, so 2D pixels and the 3D
// view map onto the new size.
TEST_F(DrawDisplayTest, ViewportFollowsResizedCameraRasters)
{
    ASSERT_TRUE(RasterResize(raster, 512, 384));
    ASSERT_TRUE(RasterResize(main.zRaster, 512, 384));
    Im2DVertex quad[6];
    const float corners[6][2] = {{0, 0}, {256, 0}, {256, 192}, {256, 192}, {0, 192}, {0, 0}};
    for (int k = 0; k < 6; ++k)
    {
        quad[k].x = corners[k][0];
        quad[k].y = corners[k][1];
        quad[k].color = 0xFFFF8000u;
    }
    Clear(RGBA{0, 0, 0, 0});
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, nullptr);
    EXPECT_TRUE(Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, quad, 6));
    CameraEndUpdate(camera);
    ASSERT_TRUE(draw_test::ReadFrameBuffer(camera, &pixels, &capturedWidth, &capturedHeight));
    CameraShowRaster(camera, window, 0);
    ASSERT_EQ(capturedWidth, 512);
    ASSERT_EQ(capturedHeight, 384);
    const auto at = [this](const int x, const int y)
    {
        const std::size_t index = (static_cast<std::size_t>(y) * 512 + x) * 4;
        return Pixel{pixels[index], pixels[index + 1], pixels[index + 2]};
    };
    EXPECT_TRUE(Near(at(128, 96), 255, 128, 0, 2)) << "the top left quarter of the smaller raster";
    EXPECT_TRUE(Near(at(384, 288), 0, 0, 0, 2));
    EXPECT_TRUE(Near(at(260, 96), 0, 0, 0, 2));
}

} // namespace
