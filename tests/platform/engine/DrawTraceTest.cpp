// Drawing without a display: every call succeeds and is recorded, render states start where the
// screens need them, updates never nest, and the projection puts the camera's right row on the
// screen's left.
#include "platform/engine/DrawTrace.h"
#include "platform/engine/DrawMath.h"
#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The fixture gives a test an empty running trace, reset render states and one camera that already
// has a raster, so the test can make drawing calls and then read back what they left in the trace.
// A test that needs a second camera or raster makes and destroys it itself.
class DrawTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        draw_test::ResetTrace();
        RenderStateReset();
        camera = CameraCreate();
        raster = RasterCreate(1024, 768, 0, RASTER_TYPE_CAMERA);
        CameraSetRaster(camera, raster);
    }

    void TearDown() override
    {
        // A failed ASSERT leaves a test early, perhaps between CameraBeginUpdate and
        // CameraEndUpdate. The current camera is shared engine state, so an update left open here
        // would make the next test's CameraBeginUpdate fail.
        if (CameraGetCurrent() != nullptr)
        {
            CameraEndUpdate(CameraGetCurrent());
        }
        // The camera lets go of the raster first, so neither object is destroyed while the two are
        // still joined.
        CameraSetRaster(camera, nullptr);
        CameraDestroy(camera);
        RasterDestroy(raster);
        draw_test::StopTrace();
    }

    // Counts events by operation alone and ignores whether the call succeeded, so a refused call
    // that was recorded counts too.
    int Count(const DrawOperation operation) const
    {
        int count = 0;
        for (const DrawEvent& event : draw_test::Trace())
        {
            count += event.operation == operation ? 1 : 0;
        }
        return count;
    }

    Camera* camera = nullptr;
    Raster* raster = nullptr;
};

TEST_F(DrawTraceTest, NothingIsRecordedUntilATestStartsATrace)
{
    // Undoes the ResetTrace from SetUp, which had already started recording.
    draw_test::StopTrace();
    ASSERT_FALSE(draw_test::IsTracing());
    const RGBA grey{64, 64, 64, 0};
    // The 3 is the image and z clear flags together, as the flags check in the screen render test
    // shows.
    CameraClear(camera, &grey, 3);
    ASSERT_TRUE(CameraBeginUpdate(camera));
    CameraEndUpdate(camera);
    EXPECT_TRUE(draw_test::Trace().empty());
    // Calls made while no trace runs aren't counted as dropped either.
    EXPECT_EQ(draw_test::DroppedEvents(), 0);

    // Starts recording again. The count of 1 below is this second clear, so the one made while
    // stopped left nothing behind.
    draw_test::ResetTrace();
    CameraClear(camera, &grey, 3);
    EXPECT_EQ(Count(DRAW_CAMERA_CLEAR), 1);
}

TEST_F(DrawTraceTest, RenderStatesStartForTransparentScreensAndReadBackWhatWasSet)
{
    // These reads rely on RenderStateReset in SetUp, since render states are shared and an earlier
    // test may have changed them.
    EXPECT_EQ(RenderStateGet(RENDERSTATE_Z_TEST), 1);
    EXPECT_EQ(RenderStateGet(RENDERSTATE_Z_WRITE), 1);
    EXPECT_EQ(RenderStateGet(RENDERSTATE_SOURCE_BLEND), BLEND_SOURCE_ALPHA);
    EXPECT_EQ(RenderStateGet(RENDERSTATE_DESTINATION_BLEND), BLEND_INVERSE_SOURCE_ALPHA);
    EXPECT_EQ(RenderStateGetTextureRaster(), nullptr);

    // The effects save z write, turn it off and put back exactly what they read.
    const int saved = RenderStateGet(RENDERSTATE_Z_WRITE);
    EXPECT_TRUE(RenderStateSet(RENDERSTATE_Z_WRITE, 0));
    EXPECT_EQ(RenderStateGet(RENDERSTATE_Z_WRITE), 0);
    EXPECT_TRUE(RenderStateSet(RENDERSTATE_Z_WRITE, saved));
    EXPECT_EQ(RenderStateGet(RENDERSTATE_Z_WRITE), 1);
    // The trace shows the effects' pattern: read, off, (read back), restore, (read back).
    const std::vector<DrawEvent>& effects = draw_test::Trace();
    // Reads are recorded as well as writes, so the three gets and two sets above make the last
    // five events.
    ASSERT_GE(effects.size(), 5u);
    const DrawOperation order[5] = {DRAW_RENDER_STATE_GET, DRAW_RENDER_STATE_SET, DRAW_RENDER_STATE_GET,
                                    DRAW_RENDER_STATE_SET, DRAW_RENDER_STATE_GET};
    const int values[5] = {1, 0, 0, 1, 1};
    for (std::size_t i = 0; i < 5; ++i)
    {
        // Indexes back from the end, past the reads made earlier in the test: with 9 events, i = 0
        // looks at index 4. The loop makes no render state call, so the size stays put while it
        // runs.
        const DrawEvent& event = effects[effects.size() - 5 + i];
        EXPECT_EQ(event.operation, order[i]) << i;
        EXPECT_EQ(event.state, RENDERSTATE_Z_WRITE) << i;
        EXPECT_EQ(event.value, values[i]) << i;
    }

    // The texture raster is a pointer state: it is set through the same RenderStateSet but read
    // back through its own getter.
    EXPECT_TRUE(RenderStateSet(RENDERSTATE_TEXTURE_RASTER, raster));
    EXPECT_EQ(RenderStateGetTextureRaster(), raster);
    EXPECT_TRUE(RenderStateSet(RENDERSTATE_TEXTURE_RASTER, nullptr));
    EXPECT_EQ(RenderStateGetTextureRaster(), nullptr);

    struct Case
    {
        int state;
        int value;
        bool accepted;
    };
    // The rows run in order and build on each other. The third asks for source blend 0 and is
    // refused, so the state must still hold the BLEND_ONE that the first row set.
    const Case cases[] = {
        {RENDERSTATE_SOURCE_BLEND, BLEND_ONE, true},
        {RENDERSTATE_DESTINATION_BLEND, BLEND_SOURCE_ALPHA_SATURATED, true},
        {RENDERSTATE_SOURCE_BLEND, 0, false},
        {RENDERSTATE_DESTINATION_BLEND, 12, false},
        {RENDERSTATE_Z_TEST, 0, true},
        {99, 1, false},
    };
    for (const Case& test : cases)
    {
        // Read before the set, so that a refused value can be shown to leave the state as it was.
        // For the unknown state 99 this means that both reads give the same answer.
        const int before = RenderStateGet(test.state);
        EXPECT_EQ(RenderStateSet(test.state, test.value), test.accepted)
            << test.state << " := " << test.value;
        EXPECT_EQ(RenderStateGet(test.state), test.accepted ? test.value : before) << test.state;
    }

    // The loop ends with a set followed by a get, so the set on state 99 is the last event but
    // one. A refused set is still recorded, marked as not succeeded.
    const DrawEvent& last = draw_test::Trace()[draw_test::Trace().size() - 2];
    EXPECT_EQ(last.operation, DRAW_RENDER_STATE_SET);
    EXPECT_EQ(last.state, 99);
    EXPECT_FALSE(last.succeeded);
}

TEST_F(DrawTraceTest, ScreenRenderIsRecordedAndUpdatesNeverNest)
{
    const RGBA grey{64, 64, 64, 0};
    ASSERT_EQ(CameraClear(camera, &grey, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z), camera);
    // A copy, not a reference: the calls below add events, and a vector may move its elements when
    // it grows.
    const DrawEvent clear = draw_test::Trace().back();
    EXPECT_EQ(clear.operation, DRAW_CAMERA_CLEAR);
    EXPECT_EQ(clear.color.red, 64);
    EXPECT_EQ(clear.color.alpha, 0);
    EXPECT_EQ(clear.flags, 3);

    // Filled in further down. The first draw is refused because no camera is in update, whatever
    // the vertices hold.
    Im2DVertex quad[6];
    EXPECT_FALSE(Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, quad, 6)) << "no camera in update";

    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    Camera* mirror = CameraCreate();
    Raster* mirrorRaster = RasterCreate(512, 512, 0, RASTER_TYPE_CAMERA_TEXTURE);
    CameraSetRaster(mirror, mirrorRaster);
    // The refused begin must not disturb the update in progress: ending the mirror is refused too,
    // since it never began, and the main camera stays current.
    EXPECT_EQ(CameraBeginUpdate(mirror), nullptr) << "a frame inside a frame";
    EXPECT_EQ(CameraEndUpdate(mirror), nullptr);
    EXPECT_EQ(CameraGetCurrent(), camera);

    // Gives the vertices values that can be told apart in the trace: x runs 0, 10, up to 50, and v
    // is 1 for the first two and 0 for the rest.
    for (int k = 0; k < 6; ++k)
    {
        quad[k].x = 10.0f * k;
        quad[k].z = Im2DGetNearScreenZ();
        quad[k].reciprocalZ = 0.1f;
        quad[k].color = 0xFFC0C0C2u;
        quad[k].v = k < 2 ? 1.0f : 0.0f;
    }
    // A draw event records the texture raster set at the time of the draw. Clearing the state
    // before the line draw is what makes the two events differ, and it also keeps the state from
    // pointing at a raster destroyed below.
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, mirrorRaster);
    EXPECT_TRUE(Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, quad, 6));
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, nullptr);
    EXPECT_TRUE(Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, quad, 2));
    // A line list takes vertices in pairs, so 3 leave one over and the whole call is refused.
    EXPECT_FALSE(Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, quad, 3)) << "half a line";
    EXPECT_FALSE(Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, nullptr, 6));

    std::vector<DrawEvent> draws;
    for (const DrawEvent& event : draw_test::Trace())
    {
        // Drops the refused draws (no camera in update, an odd vertex count, null vertices), which
        // leaves the triangle list and the line list in call order.
        if (event.operation == DRAW_IM2D_PRIMITIVE && event.succeeded)
        {
            draws.push_back(event);
        }
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].state, PRIMITIVE_TRIANGLE_LIST);
    EXPECT_EQ(draws[0].vertexCount, 6);
    EXPECT_EQ(draws[0].raster, mirrorRaster);
    // The event holds the vertex values themselves: the sixth vertex has x = 10 * 5 = 50.
    EXPECT_EQ(draws[0].vertices[5].x, 50.0f);
    EXPECT_EQ(draws[0].vertices[0].color, 0xFFC0C0C2u);
    EXPECT_EQ(draws[0].vertices[1].v, 1.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].reciprocalZ, 0.1f);
    EXPECT_EQ(draws[1].state, PRIMITIVE_LINE_LIST);
    EXPECT_EQ(draws[1].raster, nullptr);

    EXPECT_EQ(CameraEndUpdate(camera), camera);
    EXPECT_EQ(CameraGetCurrent(), nullptr);
    EXPECT_EQ(CameraShowRaster(camera, nullptr, 0), camera);
    EXPECT_EQ(draw_test::Trace().back().operation, DRAW_CAMERA_SHOW_RASTER);

    // After the main camera's update, a mirror's may begin.
    EXPECT_EQ(CameraBeginUpdate(mirror), mirror);
    EXPECT_EQ(CameraEndUpdate(mirror), mirror);
    CameraSetRaster(mirror, nullptr);
    CameraDestroy(mirror);
    RasterDestroy(mirrorRaster);
}

TEST_F(DrawTraceTest, DestroyingTheCameraInUpdateEndsItsUpdate)
{
    Camera* mirror = CameraCreate();
    CameraSetRaster(mirror, raster);
    ASSERT_EQ(CameraBeginUpdate(mirror), mirror);
    // Destroyed without CameraEndUpdate. The current camera has to become null here, or it would
    // point at a destroyed camera and block later updates.
    CameraDestroy(mirror);
    EXPECT_EQ(CameraGetCurrent(), nullptr);
    // Nothing draws until another camera begins, and then it may.
    Im2DVertex line[2];
    EXPECT_FALSE(Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, line, 2));
    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    EXPECT_EQ(CameraEndUpdate(camera), camera);
}

TEST_F(DrawTraceTest, TheShowHookRunsBeforeEveryShowThatIsAcceptedAndNoneThatIsRefused)
{
    std::vector<const Camera*> shown;
    // The hook holds a reference to the local vector, so it must be cleared before the test
    // returns. The checks in between are EXPECTs, which carry on after a failure, so the clearing
    // call is still reached.
    draw_test::SetShowHook([&shown](const Camera* seen) { shown.push_back(seen); });
    EXPECT_EQ(CameraShowRaster(camera, nullptr, 0), camera);
    draw_test::FailOperation(DRAW_CAMERA_SHOW_RASTER);
    EXPECT_EQ(CameraShowRaster(camera, nullptr, 0), nullptr);
    // DRAW_NONE lifts the forced failure, so the null camera below is refused on its own account.
    draw_test::FailOperation(DRAW_NONE);
    EXPECT_EQ(CameraShowRaster(nullptr, nullptr, 0), nullptr);
    draw_test::SetShowHook(nullptr);
    EXPECT_EQ(CameraShowRaster(camera, nullptr, 0), camera);
    // Four shows leave one entry: the first ran the hook, the forced failure and the null camera
    // were refused before it, and the last came after the hook was cleared.
    EXPECT_EQ(shown, (std::vector<const Camera*>{camera}));
}

TEST_F(DrawTraceTest, FailedBeginDrawsNothingButTheRasterIsStillShown)
{
    draw_test::FailOperation(DRAW_CAMERA_BEGIN_UPDATE);
    EXPECT_EQ(CameraBeginUpdate(camera), nullptr);
    EXPECT_EQ(CameraGetCurrent(), nullptr);
    EXPECT_EQ(CameraShowRaster(camera, nullptr, 0), camera);
    draw_test::FailOperation(DRAW_NONE);
    EXPECT_EQ(CameraBeginUpdate(camera), camera);
    EXPECT_EQ(CameraEndUpdate(camera), camera);
    // The forced failure is recorded as well as the later success, which makes two begins, while
    // the raster was shown once.
    EXPECT_EQ(Count(DRAW_CAMERA_BEGIN_UPDATE), 2);
    EXPECT_EQ(Count(DRAW_CAMERA_SHOW_RASTER), 1);

    Camera* noRaster = CameraCreate();
    // A camera without a raster has nothing to draw on, so it can't begin an update even with no
    // failure forced.
    EXPECT_EQ(CameraBeginUpdate(noRaster), nullptr);
    CameraDestroy(noRaster);
}

TEST_F(DrawTraceTest, WorldRenderDrawsItsOwnClumpsOnly)
{
    World* world = WorldCreate();
    Clump* inWorld = ClumpCreate();
    Clump* outside = ClumpCreate();
    Atomic* worldAtomic = AtomicCreate();
    Atomic* outsideAtomic = AtomicCreate();
    ClumpAddAtomic(inWorld, worldAtomic);
    ClumpAddAtomic(outside, outsideAtomic);
    // The other clump stays out of the world, and its atomic must therefore be missing from the
    // trace.
    WorldAddClump(world, inWorld);

    ASSERT_EQ(CameraBeginUpdate(camera), camera);
    WorldRender(world);
    CameraEndUpdate(camera);

    EXPECT_EQ(Count(DRAW_WORLD_RENDER), 1);
    bool worldAtomicDrawn = false;
    bool outsideAtomicDrawn = false;
    for (const DrawEvent& event : draw_test::Trace())
    {
        // Each flag stays true once a matching event is seen, so the order of the atomic events
        // doesn't matter.
        worldAtomicDrawn =
            worldAtomicDrawn || (event.operation == DRAW_ATOMIC_RENDER && event.object == worldAtomic);
        outsideAtomicDrawn =
            outsideAtomicDrawn || (event.operation == DRAW_ATOMIC_RENDER && event.object == outsideAtomic);
    }
    EXPECT_TRUE(worldAtomicDrawn);
    EXPECT_FALSE(outsideAtomicDrawn);

    // The clump leaves the world before it is destroyed, so the world doesn't keep a destroyed
    // clump.
    WorldRemoveClump(world, inWorld);
    ClumpDestroy(inWorld);
    ClumpDestroy(outside);
    WorldDestroy(world);
}

// Passes each message to the default handling; the test needs a window to open the engine on, not
// one that reacts.
win::LRESULT WindowProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    return win::DefWindowProc(window, message, wParam, lParam);
}

// On a window without OpenGL (SDL's dummy video driver) the engine opens without a context and every
// drawing call still answers as it would with one.
TEST_F(DrawTraceTest, WindowWithoutOpenGlDrawsNothingAndSucceeds)
{
    win::WNDCLASS windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.lpszClassName = "DrawTraceTest";
    win::RegisterClass(windowClass);
    win::HWND window = win::CreateWindow("DrawTraceTest", "drawing", win::WS_POPUP, 0, 0, 1024, 768, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MemoryFunctions memory;
    // The engine goes through init, open and start in this order, and the end of the test undoes
    // them in reverse. The window is destroyed last because the engine was opened on it.
    ASSERT_TRUE(EngineInit(&memory, 0, 4194304));
    ASSERT_TRUE(EngineOpen(window));
    ASSERT_TRUE(EngineStart());

    EXPECT_FALSE(draw_test::HasContext());
    const RGBA grey{64, 64, 64, 0};
    EXPECT_EQ(CameraClear(camera, &grey, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z), camera);
    EXPECT_EQ(CameraBeginUpdate(camera), camera);
    Im2DVertex line[2];
    EXPECT_TRUE(Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, line, 2));
    EXPECT_EQ(CameraEndUpdate(camera), camera);
    EXPECT_EQ(CameraShowRaster(camera, window, 0), camera);
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    // The drawing calls above report success without a context, but reading pixels can't, as there
    // is no frame buffer to copy from.
    EXPECT_FALSE(draw_test::ReadFrameBuffer(camera, &pixels, &width, &height)) << "no pixels headless";

    EngineStop();
    EngineClose();
    EngineTerm();
    win::DestroyWindow(window);
}

// Where world points land on the screen for a camera pose: (x right, y up) in device units.
TEST(DrawProjectionTest, RightRowIsScreenLeftAndTheWindowFramesTheRaster)
{
    Camera* camera = CameraCreate();
    Frame* frame = FrameCreate();
    CameraSetFrame(camera, frame);
    CameraSetNearClipPlane(camera, 10.0f);
    CameraSetFarClipPlane(camera, 10000.0f);
    // Half the width and height seen at distance 1, in the raster's 4:3 shape. At d = 100 the
    // screen's edges lie 50 to the side and 37.5 up or down.
    const V2d window{0.5f, 0.375f};
    CameraSetViewWindow(camera, &window);

    struct Case
    {
        V3d point;
        V3d expected;
    };
    const float d = 100.0f;
    // The third row, traced: x is -25 of 50, or -0.5, which the swap of left and right turns into
    // 0.5; y is 18.75 of 37.5, or 0.5.
    const Case cases[] = {
        {{0.0f, 0.0f, d}, {0.0f, 0.0f, 0.0f}},
        // Along the right row is the screen's left.
        {{0.5f * d, 0.0f, d}, {-1.0f, 0.0f, 0.0f}},
        {{-0.25f * d, 0.1875f * d, d}, {0.5f, 0.5f, 0.0f}},
        {{0.0f, -0.375f * d, d}, {0.0f, -1.0f, 0.0f}},
    };
    const ViewProjection upright = CameraBuildViewProjection(camera, false);
    // The flipped projection must differ in the sign of y, so one expected value serves both.
    const ViewProjection flipped = CameraBuildViewProjection(camera, true);
    for (const Case& test : cases)
    {
        V3d screen;
        ASSERT_TRUE(ViewProjectionProject(upright, test.point, &screen));
        EXPECT_NEAR(screen.x, test.expected.x, 1e-5f);
        EXPECT_NEAR(screen.y, test.expected.y, 1e-5f);
        ASSERT_TRUE(ViewProjectionProject(flipped, test.point, &screen));
        EXPECT_NEAR(screen.y, -test.expected.y, 1e-5f);
    }
    V3d screen;
    // Depth runs from -1 on the near clip plane to 1 on the far one.
    EXPECT_TRUE(ViewProjectionProject(upright, V3d{0.0f, 0.0f, 10.0f}, &screen));
    EXPECT_NEAR(screen.z, -1.0f, 1e-4f);
    EXPECT_TRUE(ViewProjectionProject(upright, V3d{0.0f, 0.0f, 10000.0f}, &screen));
    EXPECT_NEAR(screen.z, 1.0f, 1e-4f);
    EXPECT_FALSE(ViewProjectionProject(upright, V3d{0.0f, 0.0f, -5.0f}, &screen)) << "behind the eye";

    // A mirror pose: turned to look along -z with right (-1, 0, 0), placed at z = 200, offset so the
    // window centre at distance 1 lies at at + ox right - oy up.
    Matrix* matrix = FrameGetMatrix(frame);
    matrix->right = V3d{-1.0f, 0.0f, 0.0f};
    matrix->up = V3d{0.0f, 1.0f, 0.0f};
    matrix->at = V3d{0.0f, 0.0f, -1.0f};
    matrix->pos = V3d{0.0f, 0.0f, 200.0f};
    const V2d offset{0.2f, 0.1f};
    CameraSetViewOffset(camera, &offset);
    // At distance 1 the window centre is (0, 0, -1) + 0.2 * (-1, 0, 0) - 0.1 * (0, 1, 0) = (-0.2,
    // -0.1, -1). Scaled by 100 and moved to z = 200 it is (-20, -10, 100), which must land in the
    // middle of the screen.
    const V3d centre{-0.2f * d, -0.1f * d, 200.0f - d};
    ASSERT_TRUE(ViewProjectionProject(CameraBuildViewProjection(camera, false), centre, &screen));
    EXPECT_NEAR(screen.x, 0.0f, 1e-5f);
    EXPECT_NEAR(screen.y, 0.0f, 1e-5f);

    // The frustum test that culls and the AI's visibility answer agree with what the projection
    // shows: points well inside the drawn raster are inside, points beyond its edges are outside.
    const ViewProjection mirrorView = CameraBuildViewProjection(camera, false);
    int insideCount = 0;
    int outsideCount = 0;
    for (int i = 0; i < 64; ++i)
    {
        // Depths run from 20 to 200 in steps of 30, well between the clip planes, so the sides of
        // the frustum alone decide the answer.
        const float depth = 20.0f + 30.0f * static_cast<float>(i % 7);
        const int row = i / 4;
        // Starts on the line from the eye through the window centre and steps aside in proportion
        // to depth. For i = 0 that is 0.8 across against a half width of 0.5, or 1.6, and 0.64
        // down against 0.375, or about 1.71, so the point is outside.
        const V3d point{centre.x * depth / d + 0.1f * depth * static_cast<float>(i % 16 - 8),
                        centre.y * depth / d + 0.08f * depth * static_cast<float>(row - 8), 200.0f - depth};
        ASSERT_TRUE(ViewProjectionProject(mirrorView, point, &screen));
        // The larger of the two distances from the centre decides, and 1 is the border of the
        // raster.
        const float edge = std::max(std::fabs(screen.x), std::fabs(screen.y));
        const Sphere speck{point, 0.01f};
        // Points between 0.95 and 1.05 are left out, since there rounding or the speck's radius
        // could tip the answer. At the smallest depth, 20, that margin is 0.375 or more in world
        // units, far wider than the radius of 0.01.
        if (edge < 0.95f)
        {
            EXPECT_EQ(CameraFrustumTestSphere(camera, &speck), FRUSTUM_INSIDE) << i;
            ++insideCount;
        }
        else if (edge > 1.05f)
        {
            EXPECT_EQ(CameraFrustumTestSphere(camera, &speck), FRUSTUM_OUTSIDE) << i;
            ++outsideCount;
        }
    }
    // Guards against a loop that passes because nearly all points fell on one side or into the
    // skipped band.
    EXPECT_GT(insideCount, 8);
    EXPECT_GT(outsideCount, 8);

    // A zero window and clip planes out of order still give finite numbers.
    const V2d zero{0.0f, 0.0f};
    // A zero window would mean dividing by zero in the scale, and equal clip planes would do the
    // same in the depth range, so both cases are set at once.
    CameraSetViewWindow(camera, &zero);
    CameraSetNearClipPlane(camera, 0.0f);
    CameraSetFarClipPlane(camera, 0.0f);
    ASSERT_TRUE(ViewProjectionProject(CameraBuildViewProjection(camera, false), centre, &screen));
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y) && std::isfinite(screen.z));

    // The camera lets go of the frame before the frame is destroyed, as in the fixture's TearDown.
    CameraSetFrame(camera, nullptr);
    FrameDestroy(frame);
    CameraDestroy(camera);
}

} // namespace
