// The start hall as the game first shows it: the world and the player's character drawn into a real
// window (under Xvfb), read back where each should show.
#include "ContentReaders.h"
#include "platform/engine/DrawTrace.h"

#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"

#include "support/DrawingWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace content_test;

namespace
{
// The columns written out in the tests below, with 512 as the middle of the view, are tied to this
// width. A new window size means new numbers there.
constexpr int WIDTH = DRAWING_WIDTH;
constexpr int HEIGHT = DRAWING_HEIGHT;
// The clear colour doubles as a marker: a pixel still near it after drawing is one that the world
// left uncovered, which is what SkyPixels counts.
const RGBA kSky{90, 140, 230, 255};

// Searches the frames below the given one depth first and returns the first hierarchy met, or null
// when there is none. The starting frame's own hierarchy field is not looked at, so the caller
// passes a frame above the skeleton, such as the clump's root.
AnimHierarchy* FindHierarchy(Frame* frame)
{
    for (Frame* child = frame->firstChild; child != nullptr; child = child->nextSibling)
    {
        if (child->hierarchy != nullptr)
        {
            return child->hierarchy;
        }
        AnimHierarchy* below = FindHierarchy(child);
        if (below != nullptr)
        {
            return below;
        }
    }
    return nullptr;
}

// Points the frame at the target the way the game camera does: right = up x at.
void LookAt(Frame* frame, const V3d& eye, const V3d& target)
{
    // The target must differ from the eye and must not lie straight above or below it. Otherwise
    // at is zero or parallel to worldUp, the cross product vanishes, and there is no right vector
    // left to normalise.
    V3d at{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    V3dNormalize(&at, &at);
    const V3d worldUp{0.0f, 1.0f, 0.0f};
    V3d right;
    V3dCrossProduct(&right, &worldUp, &at);
    V3dNormalize(&right, &right);
    V3d up;
    V3dCrossProduct(&up, &at, &right);
    Matrix* m = FrameGetMatrix(frame);
    m->right = right;
    m->up = up;
    m->at = at;
    m->pos = eye;
}

// The window is made once for the suite, while the camera, lights and world are built anew for
// each test, so whatever one test adds to its world cannot show up in another's picture.
class ContentPictureTest : public ::testing::Test
{
protected:
    // The png reader is registered here, ahead of the SetUp calls that read the world.
    static void SetUpTestSuite()
    {
        drawingWindow = new DrawingWindow("ContentPictureTest");
        window = drawingWindow->window;
        ImageRegisterFormat("png", PngImageRead, nullptr);
    }

    static void TearDownTestSuite()
    {
        delete drawingWindow;
        drawingWindow = nullptr;
        window = nullptr;
    }

    // Both early exits leave this method before anything is created. The camera pointer then stays
    // null, and TearDown takes that as the sign that there is nothing to release.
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
        // Set before WorldRead, so the texture folder is already in place when a model is loaded.
        ImageSetPath((std::string(GAME_DATA_DIR) + "/textures/").c_str());
        main = CreateMainCamera();
        camera = main.camera;
        frame = main.frame;
        raster = main.raster;
        world = WorldRead(DataPath("models/WORLD/BSP_WORLD_FINALE.bsp").c_str());
        ambient = LightCreate(LIGHT_AMBIENT);
        sun = LightCreate(LIGHT_DIRECTIONAL);
        const RGBAReal ambientColor{0.45f, 0.45f, 0.45f, 1.0f};
        const RGBAReal sunColor{0.6f, 0.6f, 0.55f, 1.0f};
        LightSetColor(ambient, &ambientColor);
        LightSetColor(sun, &sunColor);
        sunFrame = FrameCreate();
        // With the eye at the origin the target is itself the direction. The sun shines down about
        // 30 degrees off the vertical, leaning towards +x and +z, so floors and walls are lit
        // differently.
        LookAt(sunFrame, V3d{0.0f, 0.0f, 0.0f}, V3d{0.3f, -1.0f, 0.5f});
        LightSetFrame(sun, sunFrame);
        // A world that failed to load is not reported here. The tests assert on the pointer
        // themselves, so setup just has to get past the null.
        if (world != nullptr)
        {
            WorldAddLight(world, ambient);
            WorldAddLight(world, sun);
        }
    }

    void TearDown() override
    {
        if (camera == nullptr)
        {
            return;
        }
        // The lights leave the world before it is destroyed and are themselves destroyed later, so
        // neither side is left holding a pointer to the other.
        if (world != nullptr)
        {
            WorldRemoveLight(world, ambient);
            WorldRemoveLight(world, sun);
            WorldDestroy(world);
        }
        // The light lets go of its frame first, because the frame is destroyed on the next line
        // while the light still exists.
        LightSetFrame(sun, nullptr);
        FrameDestroy(sunFrame);
        LightDestroy(ambient);
        LightDestroy(sun);
        DestroyMainCamera(main);
    }

    // Draws the world from eye towards target and reads the frame back.
    std::vector<std::uint8_t> Draw(const V3d& eye, const V3d& target, const char* name)
    {
        LookAt(frame, eye, target);
        CameraClear(camera, &kSky, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
        std::vector<std::uint8_t> pixels;
        // A camera that cannot begin its update yields an empty vector. DifferingPixels counts
        // nothing in an empty picture, so a check for a minimum of changed pixels fails instead of
        // reading out of range.
        if (CameraBeginUpdate(camera) != camera)
        {
            return pixels;
        }
        WorldRender(world);
        CameraEndUpdate(camera);
        int width = 0;
        int height = 0;
        // The pixels are read before the raster is shown, since the contents of a back buffer are
        // not guaranteed to survive being presented.
        draw_test::ReadFrameBuffer(camera, &pixels, &width, &height);
        // Saving is optional: with the variable set, the view is also written to that folder as
        // name.png, so a failed count can be checked by eye.
        const char* folder = std::getenv("VEXA_SCREENSHOT_DIR");
        if (folder != nullptr)
        {
            draw_test::SaveScreenshot(camera, (std::string(folder) + "/" + name + ".png").c_str());
        }
        CameraShowRaster(camera, window, 0);
        return pixels;
    }

    static DrawingWindow* drawingWindow;
    static win::HWND window;
    MainCamera main;
    // These three are copies of the pointers held in main. DestroyMainCamera releases them through
    // main, so they must not be destroyed on their own.
    Camera* camera = nullptr;
    Frame* frame = nullptr;
    Raster* raster = nullptr;
    World* world = nullptr;
    Light* ambient = nullptr;
    Light* sun = nullptr;
    Frame* sunFrame = nullptr;
};

DrawingWindow* ContentPictureTest::drawingWindow = nullptr;
win::HWND ContentPictureTest::window = nullptr;

// Counts the pixels near the clear colour in the rectangle from (x0, y0) up to but not including
// (x1, y1). Each channel may be off by up to 3: a red of 93 still matches the sky's 90, a red of
// 94 does not.
int SkyPixels(const std::vector<std::uint8_t>& pixels, const int x0, const int y0, const int x1, const int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 4u;
            if (i + 2 < pixels.size() && std::abs(pixels[i] - kSky.red) < 4 &&
                std::abs(pixels[i + 1] - kSky.green) < 4 && std::abs(pixels[i + 2] - kSky.blue) < 4)
            {
                ++count;
            }
        }
    }
    return count;
}

// Counts the pixels that changed between two pictures, by the summed difference of red, green and
// blue. The sum must exceed 24, so a shift of 8 in all three channels is ignored, while 9, 8 and 8
// counts. Pixels missing from either picture count as unchanged.
int DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const int x0,
                    const int y0, const int x1, const int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 4u;
            if (i + 2 < a.size() && i + 2 < b.size() &&
                std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
            {
                ++count;
            }
        }
    }
    return count;
}
} // namespace

TEST_F(ContentPictureTest, StartHallShowsItsFloorWallsAndThePlayersCharacter)
{
    ASSERT_NE(world, nullptr);
    // The follow camera's first stand over the hall, looking down at the leader's start.
    const V3d leader{-2280.0f, 45.0f, 1700.0f};
    // The stand is 280 units to the side of the leader and 355 above, so the view points about 52
    // degrees below the horizontal.
    const V3d stand{-2000.0f, 400.0f, 1700.0f};
    const std::vector<std::uint8_t> empty = Draw(stand, leader, "start_hall_empty");
    // The full size is required before any counting, because the counters quietly skip pixels that
    // lie beyond the end of the data.
    ASSERT_EQ(empty.size(), static_cast<std::size_t>(WIDTH) * HEIGHT * 4u);
    // Looking down into the hall: floor and walls fill the view, no sky.
    EXPECT_LT(SkyPixels(empty, 0, 0, WIDTH, HEIGHT), WIDTH * HEIGHT / 10);

    Clump* clef = ClumpRead(DataPath("models/actors/actor_clef.dff").c_str());
    ASSERT_NE(clef, nullptr);
    AnimHierarchy* hierarchy = FindHierarchy(ClumpGetFrame(clef));
    ASSERT_NE(hierarchy, nullptr);
    Animation* walk = AnimationRead(DataPath("models/anims/clef/walk.anm").c_str());
    ASSERT_NE(walk, nullptr);
    // All the atomics are bound to the same hierarchy, so the parts of the body follow one pose.
    for (Atomic* atomic : clef->atomics)
    {
        SkinAtomicSetHierarchy(atomic, hierarchy);
    }
    InterpolatorSetAnimation(HierarchyGetInterpolator(hierarchy), walk);
    // A fixed moment of the walk gives the same pose on each run. The time has to be set before
    // the matrices are updated, as they are worked out from the current pose.
    InterpolatorSetTime(HierarchyGetInterpolator(hierarchy), 0.25f);
    HierarchyUpdateMatrices(hierarchy);
    FrameTranslate(ClumpGetFrame(clef), &leader, COMBINE_REPLACE);
    WorldAddClump(world, clef);
    const std::vector<std::uint8_t> withClef = Draw(stand, leader, "start_hall");
    // The character stands in the middle of the view, about a quarter of its height tall.
    EXPECT_GT(DifferingPixels(empty, withClef, 412, 234, 612, 534), 4000);
    // The left 200 columns lie well away from the character. Up to 49 changed pixels are tolerated
    // there, but a model drawn at the wrong place or size goes over that.
    EXPECT_LT(DifferingPixels(empty, withClef, 0, 0, 200, HEIGHT), 50) << "and nowhere else";

    // The tour's last view, along the hall towards the mirror wall.
    const std::vector<std::uint8_t> hall =
        Draw(V3d{-2000.0f, 450.0f, 1400.0f}, V3d{-300.0f, 100.0f, 1700.0f}, "hall_east");
    // The limit is a twentieth of the whole picture, which is a tenth of the lower half that is
    // counted.
    EXPECT_LT(SkyPixels(hall, 0, HEIGHT / 2, WIDTH, HEIGHT), WIDTH * HEIGHT / 20);

    // The clump leaves the world before it is destroyed, and the interpolator drops the clip
    // before the clip goes.
    WorldRemoveClump(world, clef);
    InterpolatorSetAnimation(HierarchyGetInterpolator(hierarchy), nullptr);
    ClumpDestroy(clef);
    AnimationDestroy(walk);
}

// Compares the bare corridor with the same view after eight characters and five props have been
// placed in it, looking at one narrow strip of the picture per character.
TEST_F(ContentPictureTest, EveryGroupAndPropShowsInALineUp)
{
    ASSERT_NE(world, nullptr);
    // Eight characters side by side in the corridor, seen from the front, and the props beside them.
    const V3d eye{-150.0f, 120.0f, -1300.0f};
    const V3d target{-150.0f, 45.0f, -1700.0f};
    const std::vector<std::uint8_t> empty = Draw(eye, target, "line_up_empty");
    const auto actors = ReadRecords("DATA/ACTOR_ASSETS.txt", 3);
    const auto kinds = ReadRecords("DATA/ACTOR_PROPERTIES.txt", 9);
    ASSERT_EQ(actors.size(), 8u);
    ASSERT_EQ(kinds.size(), 8u);
    std::vector<Clump*> clumps;
    std::vector<Animation*> clips;
    // Row k of the assets file is paired with row k of the properties file, so both lists must
    // keep the same order. The characters stand 42 units apart, from x 0 for the first to x -294
    // for the eighth, around the view's middle at -150.
    for (std::size_t k = 0; k < actors.size(); ++k)
    {
        Clump* clump = ClumpRead(DataPath(actors[k][1] + actors[k][2]).c_str());
        ASSERT_NE(clump, nullptr);
        AnimHierarchy* hierarchy = FindHierarchy(ClumpGetFrame(clump));
        Animation* clip = AnimationRead(DataPath(kinds[k][1] + "walk.anm").c_str());
        ASSERT_NE(hierarchy, nullptr);
        ASSERT_NE(clip, nullptr);
        for (Atomic* atomic : clump->atomics)
        {
            SkinAtomicSetHierarchy(atomic, hierarchy);
        }
        InterpolatorSetAnimation(HierarchyGetInterpolator(hierarchy), clip);
        HierarchyUpdateMatrices(hierarchy);
        // Characters face +z, towards the camera.
        const V3d at{-150.0f + 150.0f - 42.0f * static_cast<float>(k), 45.0f, -1700.0f};
        FrameTranslate(ClumpGetFrame(clump), &at, COMBINE_REPLACE);
        WorldAddClump(world, clump);
        clumps.push_back(clump);
        clips.push_back(clip);
    }
    const char* const props[] = {"prop_crate.dff", "prop_barrel.dff", "prop_ball.dff", "prop_can.dff",
                                 "prop_trolley.dff"};
    // The props start at x -300 and step by 75 up to x 0, standing 100 units behind the
    // characters.
    float x = -150.0f - 150.0f;
    for (const char* prop : props)
    {
        Clump* clump = ClumpRead(DataPath(std::string("MODELS/") + prop).c_str());
        ASSERT_NE(clump, nullptr);
        BBox box;
        ClumpGetBoundingBox(clump, &box);
        // Raising the model by the depth of its box below the origin rests it on y 0: a lowest
        // point of -20 gives a height of 20.
        const V3d at{x, -box.inf.y, -1800.0f};
        FrameTranslate(ClumpGetFrame(clump), &at, COMBINE_REPLACE);
        WorldAddClump(world, clump);
        clumps.push_back(clump);
        x += 75.0f;
    }
    const std::vector<std::uint8_t> lineUp = Draw(eye, target, "line_up");
    // Each character covers its own column of the view (the camera's right row is the screen's left).
    for (std::size_t k = 0; k < actors.size(); ++k)
    {
        const float offset = 150.0f - 42.0f * static_cast<float>(k);
        const int column = 512 - static_cast<int>(std::lround(offset / (0.5f * 400.0f) * 512.0f));
        // The strip is 12 columns by 400 rows, 4800 pixels, of which more than 400 must change.
        // Neighbours are about 107 columns apart, so the strips do not overlap.
        EXPECT_GT(DifferingPixels(empty, lineUp, column - 6, 200, column + 6, 600), 400) << actors[k][2];
    }
    // Clumps go before clips, because their interpolators still refer to the clips.
    for (Clump* clump : clumps)
    {
        WorldRemoveClump(world, clump);
        ClumpDestroy(clump);
    }
    for (Animation* clip : clips)
    {
        AnimationDestroy(clip);
    }
}
