// Mirrors on the real engine layer without a display: what Init makes, what an update draws and
// where its camera looks, the inert mirror, and the teardown of its texture and rasters.
#include "effects/Mirror.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"

#include "effects/MirrorFixtures.h"
#include "support/DrawingWindow.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// The level's large wall mirror (300 x 150, axis X) and its puddle (160 x 100, axis Y), with the
// viewer camera and a world of their own.
const V3d WALL_PLACE{255.0f, 172.33f, 1040.323f};
// The puddle lies in the plane y = 1. Its model is turned about x, so its half extents run along
// the world's x (160) and z (100), where the wall's run along z (300) and y (150).
const V3d FLOOR_PLACE{-175.0f, 1.0f, 1750.0f};

// Googletest builds a new fixture for each test, so each starts with its own folder, world, viewer
// and model files. A test picks its surface with MakeWallMirror or MakePuddle, moves the viewer,
// calls Update or Render, and then reads the mirror's getters and the draw trace.
class MirrorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RenderStateReset();
        world = WorldCreate();
        viewer = CreateMainCamera();
        wallPath = mirror_test::WriteSurface(folder, "mirrorLarge", 300.0f, 150.0f);
        floorPath = mirror_test::WriteSurface(folder, "puddle", 160.0f, 100.0f);
        // Comes last, so that nothing done while setting up can count in a trace that a test
        // compares event by event.
        draw_test::ResetTrace();
    }

    void TearDown() override
    {
        // The mirror goes first: it was given the world and the viewer's camera, and an
        // initialised one has its own camera in the world, which it takes out again when
        // destroyed. Resetting an empty pointer is harmless, so a test may have dropped its mirror
        // already.
        mirror.reset();
        DestroyMainCamera(viewer);
        WorldDestroy(world);
        draw_test::StopTrace();
    }

    // Leaves an initialised mirror in the plane x = 255, with 250 as its material's alpha. No
    // Update has run yet, so the trace has no reflection pass in it.
    void MakeWallMirror()
    {
        mirror =
            std::make_unique<Mirror>(mirror_test::LoadSurface(wallPath, mirror_test::WALL_TURN, WALL_PLACE),
                                     world, viewer.camera, 250, MIRROR_AXIS_X);
        mirror->Init();
    }

    void MakePuddle()
    {
        mirror = std::make_unique<Mirror>(
            mirror_test::LoadSurface(floorPath, mirror_test::FLOOR_TURN, FLOOR_PLACE), world, viewer.camera,
            60, MIRROR_AXIS_Y);
        mirror->Init();
    }

    // Replaces the frame's matrix instead of adding to it, so a second call in the same test gives
    // a new absolute position, not a step from the last one.
    void PlaceViewer(const V3d& position) { FrameTranslate(viewer.frame, &position, COMBINE_REPLACE); }

    // Needs a mirror whose model had an atomic; the inert cases must not call it.
    Geometry* SurfaceGeometry() const { return AtomicGetGeometry(mirror->GetSurfaceAtomic()); }

    TempDirectory folder;
    World* world = nullptr;
    MainCamera viewer;
    std::string wallPath;
    std::string floorPath;
    std::unique_ptr<Mirror> mirror;
};

// Checks what Init alone sets up, before any Update: the measured extents, the texture
// coordinates, the material, and the camera with its two rasters.
TEST_F(MirrorTest, InitMeasuresTheSurfaceAndPutsTheReflectionOnIt)
{
    MakeWallMirror();
    ASSERT_TRUE(mirror->IsReady());
    EXPECT_FLOAT_EQ(mirror->GetHalfExtentX(), 300.0f);
    EXPECT_FLOAT_EQ(mirror->GetHalfExtentY(), 150.0f);

    Geometry* geometry = SurfaceGeometry();
    const V3d* vertices = GeometryGetVertices(geometry);
    const TexCoords* uv = GeometryGetTexCoords(geometry, 0);
    ASSERT_NE(uv, nullptr);
    // The corner (300, 150) must get (0, 0) and the corner (-300, -150) must get (1, 1). The
    // model's +x points along the world's +z here, which is the left side for a camera looking
    // back along -x, so u = 0 pins the left edge of its image there. A viewer facing the wall has
    // +z on the right and so sees the image turned round, as a mirror shows it.
    for (int i = 0; i < GeometryGetNumVertices(geometry); ++i)
    {
        EXPECT_FLOAT_EQ(uv[i].u, vertices[i].x > 0.0f ? 0.0f : 1.0f) << "vertex " << i;
        EXPECT_FLOAT_EQ(uv[i].v, vertices[i].y > 0.0f ? 0.0f : 1.0f) << "vertex " << i;
    }
    const std::uint32_t flags = GeometryGetFlags(geometry);
    // Both flags are needed at drawing time: one for the texture to be used, the other for the
    // material's colour, and with it the alpha, to take part.
    EXPECT_NE(flags & GEOMETRY_TEXTURED, 0u);
    EXPECT_NE(flags & GEOMETRY_MODULATE_MATERIAL_COLOR, 0u);

    const Material* material = GeometryGetMaterial(geometry, 0);
    EXPECT_EQ(MaterialGetTexture(material), mirror->GetTexture());
    // The alpha is the value given to the constructor; the colour stays white, so the reflection
    // is not tinted.
    EXPECT_EQ(MaterialGetColor(material)->alpha, 250);
    EXPECT_EQ(MaterialGetColor(material)->red, 255);
    EXPECT_EQ(TextureGetRefCount(mirror->GetTexture()), 2) << "the mirror's and the material's";

    const Camera* camera = mirror->GetCamera();
    const Raster* image = CameraGetRaster(camera);
    ASSERT_NE(image, nullptr);
    // Camera and texture share one raster: what the camera draws is what the surface shows, with
    // no copy between them.
    EXPECT_EQ(TextureGetRaster(mirror->GetTexture()), image);
    EXPECT_EQ(image->type, RASTER_TYPE_CAMERA_TEXTURE);
    EXPECT_EQ(RasterGetWidth(image), 512);
    EXPECT_EQ(RasterGetHeight(image), 512);
    ASSERT_NE(CameraGetZRaster(camera), nullptr);
    EXPECT_EQ(CameraGetZRaster(camera)->type, RASTER_TYPE_ZBUFFER);
    EXPECT_EQ(RasterGetWidth(CameraGetZRaster(camera)), 512);
    EXPECT_FLOAT_EQ(CameraGetFarClipPlane(camera), 10000.0f);
    EXPECT_NE(CameraGetFrame(camera), nullptr);
    // The one camera is the mirror's own; the viewer's is not added to this world.
    EXPECT_EQ(WorldGetNumCameras(world), 1);
    EXPECT_EQ(WorldGetNumClumps(world), 0) << "the surface stays out of the world";
}

// A viewer 200 before the wall and 50 to its -z side: the camera stands 200 behind it.
TEST_F(MirrorTest, UpdatePlacesTheCameraAndRendersTheWorldIntoTheTexture)
{
    MakeWallMirror();
    PlaceViewer(V3d{WALL_PLACE.x - 200.0f, WALL_PLACE.y, WALL_PLACE.z - 50.0f});
    mirror->Update();

    const Camera* camera = mirror->GetCamera();
    const Matrix pose = CameraGetWorldMatrix(camera);
    // Reflection in the plane x = 255 changes x alone: the viewer at 55 gives a camera at 455,
    // while y and z stay the viewer's.
    EXPECT_NEAR(pose.pos.x, WALL_PLACE.x + 200.0f, 1e-3f);
    EXPECT_NEAR(pose.pos.y, WALL_PLACE.y, 1e-3f);
    EXPECT_NEAR(pose.pos.z, WALL_PLACE.z - 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pose.at.x, -1.0f);
    EXPECT_FLOAT_EQ(pose.right.z, 1.0f);
    EXPECT_FLOAT_EQ(pose.up.y, 1.0f);
    // The window is the half extent over the distance to the plane: 300 / 200 = 1.5 and 150 / 200
    // = 0.75.
    EXPECT_NEAR(CameraGetViewWindow(camera)->x, 1.5f, 1e-5f);
    EXPECT_NEAR(CameraGetViewWindow(camera)->y, 0.75f, 1e-5f);
    // The camera looks straight along -x, not at the surface's centre, so the offset makes up the
    // difference: the centre is 50 to the camera's +z side, and 50 / 200 = 0.25. The heights are
    // equal, which gives 0 for y.
    EXPECT_NEAR(CameraGetViewOffset(camera)->x, 0.25f, 1e-5f);
    EXPECT_NEAR(CameraGetViewOffset(camera)->y, 0.0f, 1e-5f);
    // The near plane lies in the mirror's plane, 200 from the camera, so whatever stands between
    // the camera and the wall's back is cut off and cannot hide the reflection.
    EXPECT_NEAR(CameraGetNearClipPlane(camera), 200.0f, 1e-3f);

    const DrawOperation expected[] = {DRAW_CAMERA_CLEAR,     DRAW_CAMERA_BEGIN_UPDATE,
                                      DRAW_RENDER_STATE_SET, DRAW_RENDER_STATE_SET,
                                      DRAW_WORLD_RENDER,     DRAW_CAMERA_END_UPDATE};
    const std::vector<DrawEvent>& trace = draw_test::Trace();
    ASSERT_EQ(trace.size(), 6u);
    for (std::size_t i = 0; i < trace.size(); ++i)
    {
        EXPECT_EQ(trace[i].operation, expected[i]) << "event " << i;
    }
    EXPECT_EQ(trace[0].object, camera);
    EXPECT_EQ(trace[0].flags, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
    EXPECT_EQ(trace[0].color.red, 255);
    EXPECT_EQ(trace[0].color.alpha, 0) << "where the world leaves the image empty, nothing shows";
    // Depth test and depth write are both turned on before the world is drawn, so the reflection
    // does not depend on the state an earlier draw left behind.
    EXPECT_EQ(trace[2].state, RENDERSTATE_Z_TEST);
    EXPECT_EQ(trace[2].value, 1);
    EXPECT_EQ(trace[3].state, RENDERSTATE_Z_WRITE);
    EXPECT_EQ(trace[3].value, 1);
    EXPECT_EQ(trace[4].object, world);
    // The mirror's pass has ended by the time Update returns, which leaves the viewer's camera
    // free to begin its own.
    EXPECT_EQ(CameraGetCurrent(), nullptr);
}

// Small spheres on the surface just inside its edges are seen, just beyond them are not, for the
// wall and the floor and for viewers in front of the centre and off to a side.
TEST_F(MirrorTest, TheMirrorCameraFramesTheSurfaceExactly)
{
    // The views aside put the viewer past the surface's edge: 400 along z from the wall's centre,
    // with a half extent of 300. At distance 150 the offset (400 / 150) is then larger than the
    // window (300 / 150), so the camera's axis misses the surface altogether.
    const struct
    {
        const char* what;
        bool puddle;
        V3d viewer;
    } views[] = {
        {"wall, in front", false, {WALL_PLACE.x - 300.0f, WALL_PLACE.y, WALL_PLACE.z}},
        {"wall, aside and below",
         false,
         {WALL_PLACE.x - 150.0f, WALL_PLACE.y - 100.0f, WALL_PLACE.z + 400.0f}},
        {"puddle, above", true, {FLOOR_PLACE.x, FLOOR_PLACE.y + 250.0f, FLOOR_PLACE.z}},
        {"puddle, aside", true, {FLOOR_PLACE.x + 300.0f, FLOOR_PLACE.y + 120.0f, FLOOR_PLACE.z - 200.0f}},
    };
    for (const auto& view : views)
    {
        SCOPED_TRACE(view.what);
        mirror.reset();
        if (view.puddle)
        {
            MakePuddle();
        }
        else
        {
            MakeWallMirror();
        }
        PlaceViewer(view.viewer);
        mirror->Update();
        const Matrix* surface = FrameGetLTM(AtomicGetFrame(mirror->GetSurfaceAtomic()));
        const float ex = mirror->GetHalfExtentX();
        const float ey = mirror->GetHalfExtentY();
        // With a radius of 0.5, each sphere keeps 2.5 clear of the edge it tests: for the wall's
        // long side the centres are at 297 and 303. A sphere reaching over the edge would count as
        // seen from either side of it.
        const float margin = 3.0f;
        const struct
        {
            float x;
            float y;
        } directions[] = {{1.0f, 0.0f},  {-1.0f, 0.0f}, {0.0f, 1.0f},
                          {0.0f, -1.0f}, {1.0f, 1.0f},  {-1.0f, -1.0f}};
        for (const auto& direction : directions)
        {
            for (const bool inside : {true, false})
            {
                const float sx = direction.x * (inside ? ex - margin : ex + margin);
                const float sy = direction.y * (inside ? ey - margin : ey + margin);
                const V3d local{sx, sy, 0.0f};
                Sphere sphere;
                sphere.radius = 0.5f;
                // The points are chosen in the model's flat x-y plane and carried to the world by
                // the surface's own matrix, so the same directions serve for wall and puddle.
                V3dTransformPoint(&sphere.center, &local, surface);
                const int seen = CameraFrustumTestSphere(mirror->GetCamera(), &sphere);
                if (inside)
                {
                    // Not being outside is all that can be asked: the spheres are centred in the
                    // mirror's plane, where the near plane is, so they straddle it.
                    EXPECT_NE(seen, FRUSTUM_OUTSIDE) << "inside at (" << sx << ", " << sy << ")";
                }
                else
                {
                    EXPECT_EQ(seen, FRUSTUM_OUTSIDE) << "beyond at (" << sx << ", " << sy << ")";
                }
            }
        }
    }
}

// At distance 0 the divisions for window and offset have no finite result, so Update must leave
// everything alone. The first Update, from 100 away, gives the camera sound values to keep.
TEST_F(MirrorTest, AViewerInThePlaneLeavesTheCameraAndItsImageAsTheyWere)
{
    MakeWallMirror();
    PlaceViewer(V3d{WALL_PLACE.x - 100.0f, WALL_PLACE.y, WALL_PLACE.z});
    mirror->Update();
    const Camera* camera = mirror->GetCamera();
    // Copied by value, since the getter's pointer leads to the camera's present window and would
    // show any change on both sides of the comparison.
    const V2d window = *CameraGetViewWindow(camera);
    const float nearClip = CameraGetNearClipPlane(camera);

    // Exactly in the plane, but 20 up and 10 aside, so an offset worked out regardless would be
    // infinite and fail the checks below.
    PlaceViewer(V3d{WALL_PLACE.x, WALL_PLACE.y + 20.0f, WALL_PLACE.z + 10.0f});
    draw_test::ResetTrace();
    mirror->Update();
    EXPECT_TRUE(draw_test::Trace().empty()) << "no clear, no render: the texture keeps its last image";
    EXPECT_FLOAT_EQ(CameraGetViewWindow(camera)->x, window.x);
    EXPECT_FLOAT_EQ(CameraGetViewWindow(camera)->y, window.y);
    EXPECT_FLOAT_EQ(CameraGetNearClipPlane(camera), nearClip);
    EXPECT_TRUE(std::isfinite(CameraGetViewOffset(camera)->x));
    EXPECT_TRUE(std::isfinite(CameraGetWorldMatrix(camera).pos.x));
}

TEST_F(MirrorTest, RenderBlendsTheSurfaceByItsAlphaAndLeavesTheBlendsSet)
{
    MakePuddle();
    ASSERT_TRUE(mirror->IsReady());
    EXPECT_EQ(MaterialGetColor(GeometryGetMaterial(SurfaceGeometry(), 0))->alpha, 60);
    // Starts from blends other than the expected ones, so the values read afterwards can only have
    // come from Render.
    RenderStateSet(RENDERSTATE_SOURCE_BLEND, BLEND_ONE);
    RenderStateSet(RENDERSTATE_DESTINATION_BLEND, BLEND_ZERO);
    draw_test::ResetTrace();
    ASSERT_EQ(CameraBeginUpdate(viewer.camera), viewer.camera);
    mirror->Render();
    CameraEndUpdate(viewer.camera);

    EXPECT_EQ(RenderStateGet(RENDERSTATE_SOURCE_BLEND), BLEND_SOURCE_ALPHA);
    EXPECT_EQ(RenderStateGet(RENDERSTATE_DESTINATION_BLEND), BLEND_INVERSE_SOURCE_ALPHA);
    int surfaceDraws = 0;
    // Counts just the draws of this atomic, because the trace also holds the camera's begin and
    // end and the state changes.
    for (const DrawEvent& event : draw_test::Trace())
    {
        surfaceDraws +=
            event.operation == DRAW_ATOMIC_RENDER && event.object == mirror->GetSurfaceAtomic() ? 1 : 0;
    }
    EXPECT_EQ(surfaceDraws, 1);
}

// A missing file, a model without an atomic, a surface without vertices or without a material: the
// mirror makes nothing, and its update and render do nothing.
TEST_F(MirrorTest, AMirrorWithoutAUsableModelIsInert)
{
    const struct
    {
        const char* what;
        mirror_test::SurfaceShape shape;
        bool written;
    } models[] = {{"missing file", mirror_test::SURFACE_RECTANGLE, false},
                  {"no atomic", mirror_test::SURFACE_WITHOUT_ATOMIC, true},
                  {"no vertices", mirror_test::SURFACE_WITHOUT_VERTICES, true},
                  {"no material", mirror_test::SURFACE_WITHOUT_MATERIAL, true}};
    // Well in front of the plane, so an Update that draws nothing does so for want of a usable
    // model and not because the viewer is in the plane.
    PlaceViewer(V3d{WALL_PLACE.x - 100.0f, WALL_PLACE.y, WALL_PLACE.z});
    for (const auto& model : models)
    {
        SCOPED_TRACE(model.what);
        const std::string path =
            model.written ? mirror_test::WriteSurface(folder, "mirrorSmall", 150.0f, 120.0f, model.shape)
                          : folder.path + "/models/mirrorMissing.dff";
        Clump* surface = mirror_test::LoadSurface(path, mirror_test::WALL_TURN, WALL_PLACE);
        // Null for the missing file only; the other three rows hand the mirror a real clump, so
        // its own checks have to turn them down.
        EXPECT_EQ(surface == nullptr, !model.written) << "the model file reads as it was written";
        mirror = std::make_unique<Mirror>(surface, world, viewer.camera, 250, MIRROR_AXIS_X);
        mirror->Init();
        EXPECT_FALSE(mirror->IsReady());
        EXPECT_EQ(mirror->GetCamera(), nullptr);
        EXPECT_EQ(mirror->GetTexture(), nullptr);
        EXPECT_EQ(WorldGetNumCameras(world), 0);

        draw_test::ResetTrace();
        mirror->Update();
        ASSERT_EQ(CameraBeginUpdate(viewer.camera), viewer.camera);
        mirror->Render();
        CameraEndUpdate(viewer.camera);
        EXPECT_EQ(draw_test::Trace().size(), 2u) << "only the test's own begin and end";
        mirror.reset();
    }

    // Without a world or a viewer there is nothing to reflect.
    mirror = std::make_unique<Mirror>(mirror_test::LoadSurface(wallPath, mirror_test::WALL_TURN, WALL_PLACE),
                                      nullptr, viewer.camera, 250, MIRROR_AXIS_X);
    mirror->Init();
    EXPECT_FALSE(mirror->IsReady());
    mirror->Update();
    mirror->Render();
}

// The mirror's texture wraps its raster: both its reference and the material's go before the
// raster does, so no texture is left pointing at a freed raster (AddressSanitizer watches the rest).
TEST_F(MirrorTest, TheMirrorGivesBackItsTextureBeforeItFreesTheRasters)
{
    MakeWallMirror();
    PlaceViewer(V3d{WALL_PLACE.x - 100.0f, WALL_PLACE.y, WALL_PLACE.z});
    mirror->Update();
    Texture* texture = mirror->GetTexture();
    ASSERT_EQ(TextureGetRefCount(texture), 2);
    // The extra reference brings the count to 3 and keeps the texture alive past the mirror, so
    // that its count can still be read. Two must be given back to leave 1.
    TextureAddRef(texture);
    mirror.reset();
    EXPECT_EQ(TextureGetRefCount(texture), 1) << "only the test's own reference is left";
    EXPECT_EQ(WorldGetNumCameras(world), 0);
    TextureDestroy(texture);

    // A mirror that was never initialised still destroys its surface.
    mirror = std::make_unique<Mirror>(mirror_test::LoadSurface(wallPath, mirror_test::WALL_TURN, WALL_PLACE),
                                      world, viewer.camera, 250, MIRROR_AXIS_X);
    // Init never ran, so there is no camera, texture or raster to give back, just the clump passed
    // to the constructor.
    mirror.reset();
}

} // namespace
