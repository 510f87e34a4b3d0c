// The HUD as the engine's 2D trace sees it: where each quad lands on the raster, how its image is
// mapped and tinted, which image each element of the screens and the play HUD draws, and how often
// each image is read.
#include "hud/Hud.h"
#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"

#include "support/DrawingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The near clip distance the tests expect of the main camera, and of a HUD made without a camera.
// Each quad vertex carries its reciprocal, 1 / 10 = 0.1, as reciprocalZ.
constexpr float NEAR_PLANE = 10.0f;

// What the test's reader was asked for, and which name each raster it made stands for. A name that
// starts with "missing" is not found.
std::vector<std::string> readNames;
// Keyed by address alone. It is emptied before each test, because a raster made later may get the
// address of one already freed and would otherwise answer to the old name.
std::map<const Raster*, std::string> rasterNames;

// Installed as the texture read callback, so it runs only when the engine has to fetch an image.
// The name is recorded before the outcome is decided, so a failed request counts too and a
// repeated one shows up as a second entry.
Texture* CountingRead(const char* name, const char* /*maskName*/)
{
    readNames.emplace_back(name);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (std::string(name).rfind("missing", 0) == 0)
    {
        return nullptr;
    }
    // Two by two pixels are enough, since the tests tell images apart by raster address and never
    // look at pixels.
    Raster* raster = RasterCreate(2, 2, 32, RASTER_TYPE_TEXTURE);
    rasterNames[raster] = name;
    return TextureCreateOwning(raster, name, nullptr);
}

// Where a quad's corners lie on the raster, in pixels from the top left.
struct PixelRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Takes the bounding box of the vertices, so the result does not depend on their order. It starts
// from vertex 0 rather than from zeros, which would pull left and top to 0 for a quad lying
// elsewhere. The draw must have at least one vertex.
PixelRect RectOf(const DrawEvent& draw)
{
    PixelRect rect{draw.vertices[0].x, draw.vertices[0].y, draw.vertices[0].x, draw.vertices[0].y};
    // The limit keeps the loop inside the vertices an event can hold, even when the draw itself
    // had more.
    for (int k = 1; k < std::min(draw.vertexCount, DRAW_TRACE_VERTICES); ++k)
    {
        rect.left = std::min(rect.left, draw.vertices[k].x);
        rect.right = std::max(rect.right, draw.vertices[k].x);
        rect.top = std::min(rect.top, draw.vertices[k].y);
        rect.bottom = std::max(rect.bottom, draw.vertices[k].y);
    }
    return rect;
}

// Alpha goes in the top byte, then red, green and blue: {1, 2, 3, 128} gives 0x80010203. The casts
// come before the shifts so that an alpha of 128 or more reaches the top bit of an unsigned value,
// not the sign bit of an int.
std::uint32_t Packed(const HudColour& colour)
{
    return (static_cast<std::uint32_t>(colour.alpha) << 24) | (static_cast<std::uint32_t>(colour.red) << 16) |
           (static_cast<std::uint32_t>(colour.green) << 8) | colour.blue;
}

// One element as the test expects it: virtual screen rectangle, tint and image ("" untextured).
struct Element
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    HudColour colour;
    std::string image;
};

// One window serves the whole suite, while each test gets its own camera, HUD and empty trace.
// SetUp leaves the camera's update open, so a test body can draw at once. TakeDraws then hands
// over what was drawn, and ExpectElements compares it with a list in drawing order.
class HudTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { drawingWindow = new DrawingWindow("HudTest"); }

    static void TearDownTestSuite()
    {
        delete drawingWindow;
        drawingWindow = nullptr;
    }

    void SetUp() override
    {
        readNames.clear();
        rasterNames.clear();
        previousRead = TextureGetReadCallback();
        // Installed before the HUD is made, so that a read during its construction would be
        // recorded as well.
        TextureSetReadCallback(CountingRead);
        RenderStateReset();
        main = CreateMainCamera();
        hud = std::make_unique<Hud>(main.camera);
        // A failure here skips the test body, but TearDown still runs, which is why TearDown asks
        // whether a camera is current before ending an update.
        ASSERT_EQ(CameraBeginUpdate(main.camera), main.camera);
        // Comes last, so that nothing traced during the set-up counts as a draw of the test.
        draw_test::ResetTrace();
    }

    void TearDown() override
    {
        draw_test::StopTrace();
        if (CameraGetCurrent() != nullptr)
        {
            CameraEndUpdate(CameraGetCurrent());
        }
        // The HUD goes before the camera it was made with. A test may already have released it,
        // and resetting an empty pointer does nothing.
        hud.reset();
        DestroyMainCamera(main);
        TextureSetReadCallback(previousRead);
    }

    // The 2D draws since the last call, in order.
    std::vector<DrawEvent> TakeDraws()
    {
        std::vector<DrawEvent> draws;
        for (const DrawEvent& event : draw_test::Trace())
        {
            if (event.operation == DRAW_IM2D_PRIMITIVE)
            {
                draws.push_back(event);
            }
        }
        // Drops the events that were filtered out as well, so the next call starts from an empty
        // trace.
        draw_test::ResetTrace();
        return draws;
    }

    // Gives an empty string both for a null raster and for one that CountingRead did not make.
    // Tests that need to know that a draw had no raster compare the pointer itself.
    static std::string ImageOf(const DrawEvent& draw)
    {
        const auto found = rasterNames.find(draw.raster);
        return found != rasterNames.end() ? found->second : std::string();
    }

    // Expected elements measure y upwards from the bottom of the screen, pixels downwards from the
    // top, so the edges swap. On a raster 768 high, an element at y 10 and 75 high has its top at
    // 768 - 85 = 683 and its bottom at 758. Only the first vertex's colour is compared here.
    static void ExpectElement(const DrawEvent& draw, const Element& expected, const std::string& label)
    {
        SCOPED_TRACE(label + ": " + expected.image);
        EXPECT_TRUE(draw.succeeded);
        EXPECT_EQ(draw.state, PRIMITIVE_TRIANGLE_LIST);
        EXPECT_EQ(draw.vertexCount, 6);
        const PixelRect rect = RectOf(draw);
        EXPECT_FLOAT_EQ(rect.left, expected.x);
        EXPECT_FLOAT_EQ(rect.right, expected.x + expected.w);
        EXPECT_FLOAT_EQ(rect.top, DRAWING_HEIGHT - (expected.y + expected.h));
        EXPECT_FLOAT_EQ(rect.bottom, DRAWING_HEIGHT - expected.y);
        EXPECT_EQ(draw.vertices[0].color, Packed(expected.colour));
        EXPECT_EQ(ImageOf(draw), expected.image);
    }

    static void ExpectElements(const std::vector<DrawEvent>& draws, const std::vector<Element>& expected,
                               const std::string& label)
    {
        // Stops before the loop could index past the draws. A fatal failure leaves only this
        // helper, so the calling test carries on and must check the count again before it indexes
        // the draws itself.
        ASSERT_EQ(draws.size(), expected.size()) << label;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            ExpectElement(draws[i], expected[i], label + " #" + std::to_string(i));
        }
    }

    static DrawingWindow* drawingWindow;
    TextureReadCallback previousRead = nullptr;
    MainCamera main;
    std::unique_ptr<Hud> hud;
};

DrawingWindow* HudTest::drawingWindow = nullptr;

// x passes through unchanged while y is flipped: 0 becomes row 768 and 64 becomes row 704. v is 1
// along the lower edge and 0 along the upper one, so the image stands upright.
TEST_F(HudTest, AQuadLandsOnTheRasterWithYUpAndTheImageTopAtItsTop)
{
    hud->DrawQuad(0.0f, 0.0f, 256.0f, 64.0f, COLOUR_RED, nullptr);
    const std::vector<DrawEvent> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    const DrawEvent& quad = draws[0];
    EXPECT_TRUE(quad.succeeded);
    EXPECT_EQ(quad.state, PRIMITIVE_TRIANGLE_LIST);
    EXPECT_EQ(quad.raster, nullptr);
    // Two triangles: lower left, lower right, upper right; upper right, upper left, lower left.
    const Im2DVertex expected[6] = {
        {0.0f, 768.0f, 0.0f, 0.0f, 0u, 0.0f, 1.0f},   {256.0f, 768.0f, 0.0f, 0.0f, 0u, 1.0f, 1.0f},
        {256.0f, 704.0f, 0.0f, 0.0f, 0u, 1.0f, 0.0f}, {256.0f, 704.0f, 0.0f, 0.0f, 0u, 1.0f, 0.0f},
        {0.0f, 704.0f, 0.0f, 0.0f, 0u, 0.0f, 0.0f},   {0.0f, 768.0f, 0.0f, 0.0f, 0u, 0.0f, 1.0f},
    };
    // The zeros in the table for depth, reciprocal depth and colour are only fillers. Those three
    // are the same at every corner and are compared with values of their own.
    for (int k = 0; k < 6; ++k)
    {
        const Im2DVertex& vertex = quad.vertices[k];
        EXPECT_FLOAT_EQ(vertex.x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(vertex.y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(vertex.z, Im2DGetNearScreenZ()) << k;
        EXPECT_FLOAT_EQ(vertex.reciprocalZ, 1.0f / NEAR_PLANE) << k;
        EXPECT_EQ(vertex.color, 0xFFFF4040u) << k;
        EXPECT_FLOAT_EQ(vertex.u, expected[k].u) << k;
        EXPECT_FLOAT_EQ(vertex.v, expected[k].v) << k;
    }

    // A quad whose top is the virtual screen's top touches the raster's first row.
    hud->DrawQuad(10.0f, 768.0f - 32.0f, 50.0f, 32.0f, COLOUR_WHITE, nullptr);
    // at() throws when nothing was drawn, so the test fails instead of reading past an empty list.
    EXPECT_FLOAT_EQ(RectOf(TakeDraws().at(0)).top, 0.0f);
}

// Looks at the last vertex of the quad and of the line, so a tint that reached only the first
// vertices would be noticed.
TEST_F(HudTest, ColoursPackAsAlphaRedGreenBlue)
{
    struct Case
    {
        HudColour colour;
        std::uint32_t packed;
    };
    // The last case has four different channel values, so exchanging any two of them changes the
    // packed number. The named colours often repeat a value and would hide some swaps.
    const Case cases[] = {
        {COLOUR_WHITE, 0xFFFFFFFFu},   {COLOUR_BLACK, 0xFF000000u},   {COLOUR_RED, 0xFFFF4040u},
        {COLOUR_GREEN, 0xFF40C840u},   {COLOUR_BLUE, 0xFF4040C8u},    {COLOUR_YELLOW, 0xFFC8C840u},
        {COLOUR_MAGENTA, 0xFFC840C8u}, {COLOUR_CYAN, 0xFF40C8C8u},    {COLOUR_ORANGE, 0xFFFF8000u},
        {COLOUR_GREY, 0xFFC0C0C2u},    {{1, 2, 3, 128}, 0x80010203u},
    };
    for (const Case& test : cases)
    {
        hud->DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, test.colour, nullptr);
        hud->DrawLine(0.0f, 0.0f, 1.0f, test.colour, nullptr);
        const std::vector<DrawEvent> draws = TakeDraws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].vertices[5].color, test.packed);
        EXPECT_EQ(draws[1].vertices[1].color, test.packed);
    }
}

// The HUD is made on a raster 600 high, which is then resized to 768. The quad must still span
// rows 590 to 600; had the new height counted, it would span 758 to 768. The near plane of 25
// shows that the depth comes from the given camera, not from a fixed value.
TEST_F(HudTest, TheYFlipUsesTheRasterHeightTakenWhenTheHudWasMade)
{
    Raster* raster = RasterCreate(800, 600, 0, RASTER_TYPE_CAMERA);
    Camera* camera = CameraCreate();
    CameraSetRaster(camera, raster);
    CameraSetNearClipPlane(camera, 25.0f);
    Hud small(camera);
    // A later resize of the window changes nothing.
    RasterResize(raster, 1024, 768);
    small.DrawQuad(0.0f, 0.0f, 10.0f, 10.0f, COLOUR_WHITE, nullptr);
    // Without a camera the HUD assumes the game's window and main camera.
    Hud withoutCamera(nullptr);
    withoutCamera.DrawQuad(0.0f, 0.0f, 10.0f, 10.0f, COLOUR_WHITE, nullptr);

    const std::vector<DrawEvent> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(RectOf(draws[0]).bottom, 600.0f);
    EXPECT_FLOAT_EQ(RectOf(draws[0]).top, 590.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].reciprocalZ, 1.0f / 25.0f);
    EXPECT_FLOAT_EQ(RectOf(draws[1]).bottom, 768.0f);
    EXPECT_FLOAT_EQ(draws[1].vertices[0].reciprocalZ, 1.0f / NEAR_PLANE);
    // Detached first, so the camera no longer refers to the raster when the two are destroyed one
    // after the other.
    CameraSetRaster(camera, nullptr);
    CameraDestroy(camera);
    RasterDestroy(raster);
}

TEST_F(HudTest, BeginBlendsBySourceAlpha)
{
    // The engine starts with these blends, so other ones go first.
    RenderStateSet(RENDERSTATE_SOURCE_BLEND, BLEND_ONE);
    RenderStateSet(RENDERSTATE_DESTINATION_BLEND, BLEND_ZERO);
    hud->Begin();
    EXPECT_EQ(RenderStateGet(RENDERSTATE_SOURCE_BLEND), BLEND_SOURCE_ALPHA);
    EXPECT_EQ(RenderStateGet(RENDERSTATE_DESTINATION_BLEND), BLEND_INVERSE_SOURCE_ALPHA);
}

// The drawn share is size / total, and it cuts the rectangle and the image alike. The half gauge
// is 37.5 of 75: its top lies at 768 - 237.5 = 530.5 and its upper v is 1 - 0.5. The half bar is
// 64 of 128: its right edge lies at 164 and its right u is 0.5. An empty gauge is still drawn, as
// a quad without height.
TEST_F(HudTest, GaugesShowTheLowerOrLeftPartOfTheImageUnstretched)
{
    struct Case
    {
        const char* label;
        bool vertical;
        float size;  // h for a vertical gauge, w for a bar
        float total; // totalH or totalW
        float top;   // pixel row of the quad's top
        float right; // pixel column of the quad's right edge
        float uRight;
        float vTop;
    };
    // Each gauge at (100, 200), 40 across the other way.
    const Case cases[] = {
        {"full gauge", true, 75.0f, 75.0f, 493.0f, 140.0f, 1.0f, 0.0f},
        {"half gauge", true, 37.5f, 75.0f, 530.5f, 140.0f, 1.0f, 0.5f},
        {"empty gauge", true, 0.0f, 75.0f, 568.0f, 140.0f, 1.0f, 1.0f},
        {"half bar", false, 64.0f, 128.0f, 528.0f, 164.0f, 0.5f, 0.0f},
        {"full bar", false, 128.0f, 128.0f, 528.0f, 228.0f, 1.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.label);
        if (test.vertical)
        {
            hud->DrawQuadFillV(100.0f, 200.0f, 40.0f, test.size, test.total, COLOUR_WHITE, "icon_speedfill");
        }
        else
        {
            // The argument order differs between the two: the bar takes its fixed height last,
            // after size and total, while the vertical gauge takes its fixed width before them.
            hud->DrawQuadFillH(100.0f, 200.0f, test.size, test.total, 40.0f, COLOUR_WHITE, "boostbar");
        }
        const std::vector<DrawEvent> draws = TakeDraws();
        ASSERT_EQ(draws.size(), 1u);
        const PixelRect rect = RectOf(draws[0]);
        EXPECT_FLOAT_EQ(rect.left, 100.0f);
        EXPECT_FLOAT_EQ(rect.right, test.right);
        EXPECT_FLOAT_EQ(rect.bottom, 568.0f);
        EXPECT_FLOAT_EQ(rect.top, test.top);
        // Vertices 0 and 2: lower left and upper right.
        EXPECT_FLOAT_EQ(draws[0].vertices[0].u, 0.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[0].v, 1.0f);
        EXPECT_FLOAT_EQ(draws[0].vertices[2].u, test.uRight);
        EXPECT_FLOAT_EQ(draws[0].vertices[2].v, test.vTop);
    }

    // A gauge without a whole to be part of draws nothing.
    hud->DrawQuadFillV(0.0f, 0.0f, 75.0f, 10.0f, 0.0f, COLOUR_WHITE, "icon_speedfill");
    // A negative total is refused like a zero one, although the division itself would be possible.
    hud->DrawQuadFillV(0.0f, 0.0f, 75.0f, 10.0f, -75.0f, COLOUR_WHITE, "icon_speedfill");
    hud->DrawQuadFillH(0.0f, 0.0f, 10.0f, 0.0f, 16.0f, COLOUR_WHITE, "boostbar");
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(HudTest, EachImageIsReadOnceUnderItsPathAndGivenBackOnce)
{
    // Some other path goes in first, so that the path found after drawing must have been set by
    // the HUD.
    ImageSetPath("./models/");
    for (int frame = 0; frame < 10; ++frame)
    {
        hud->DrawTitleMenu("titlescreen");
    }
    const std::vector<std::string> expected = {"titlescreen", "startbutton", "instructionsbutton",
                                               "creditsbutton", "quitbutton"};
    // The names appear in drawing order, background first, and ten frames add nothing to the five
    // reads of the first.
    EXPECT_EQ(readNames, expected);
    EXPECT_STREQ(ImageGetPath(), "textures\\");

    // Every draw of a name uses the one texture, which holds the HUD's one reference.
    std::vector<Texture*> held;
    for (const std::string& name : expected)
    {
        // Finds the texture already loaded and adds a reference, so the count is 2: one for the
        // HUD and one for the test. The HUD must not take a further reference with each draw.
        Texture* texture = TextureRead(name.c_str(), nullptr);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(TextureGetRefCount(texture), 2) << name;
        held.push_back(texture);
    }
    const std::vector<DrawEvent> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 50u);
    for (std::size_t i = 0; i < draws.size(); ++i)
    {
        // Each frame draws the same five images in the same order. Draw 7, for instance, is the
        // third of the second frame and must use held[2], the instructions button.
        EXPECT_EQ(draws[i].raster, TextureGetRaster(held[i % 5])) << i;
    }
    EXPECT_EQ(readNames.size(), expected.size()) << "the test's reads found the held textures";

    // The HUD goes while the test still holds its own references, so the textures outlive it and
    // their counts can be read. A count of 1 shows that the HUD gave back exactly what it took.
    hud.reset();
    for (Texture* texture : held)
    {
        EXPECT_EQ(TextureGetRefCount(texture), 1) << TextureGetName(texture);
        TextureDestroy(texture);
    }
}

// Two draws a frame for ten frames make 20 draws but just two reads, so the failure is remembered
// as well as the success. The missing image has the even places in the trace and the found one the
// odd places.
TEST_F(HudTest, AMissingImageDrawsUntexturedInItsColourAndIsNotLookedForAgain)
{
    for (int frame = 0; frame < 10; ++frame)
    {
        hud->DrawQuad(0.0f, 0.0f, 64.0f, 64.0f, COLOUR_CYAN, "missingcard");
        hud->DrawQuad(0.0f, 0.0f, 64.0f, 64.0f, COLOUR_WHITE, "link");
    }
    EXPECT_EQ(readNames, (std::vector<std::string>{"missingcard", "link"}));
    const std::vector<DrawEvent> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 20u);
    for (std::size_t i = 0; i < draws.size(); i += 2)
    {
        EXPECT_TRUE(draws[i].succeeded);
        EXPECT_EQ(draws[i].raster, nullptr);
        EXPECT_EQ(draws[i].vertices[0].color, Packed(COLOUR_CYAN));
        // An untextured draw after a textured one does not keep the earlier image.
        EXPECT_EQ(ImageOf(draws[i + 1]), "link");
    }
    hud->DrawQuad(0.0f, 0.0f, 64.0f, 64.0f, COLOUR_CYAN, "missingcard");
    EXPECT_EQ(TakeDraws().at(0).raster, nullptr);
}

TEST_F(HudTest, EveryFullScreenIsOneWhiteQuadOfItsImage)
{
    struct Case
    {
        // Takes the HUD as an argument, so the entries of the table need not capture the fixture.
        std::function<void(Hud&)> draw;
        const char* image;
    };
    const Case cases[] = {
        {[](Hud& h) { h.DrawSplash("graylanternlogo"); }, "graylanternlogo"},
        {[](Hud& h) { h.DrawSplash("renderwarelogo"); }, "renderwarelogo"},
        {[](Hud& h) { h.DrawLoadingScreen(); }, "loading_screen"},
        {[](Hud& h) { h.DrawInstructionsScreen(); }, "instructionsscreen"},
        {[](Hud& h) { h.DrawCreditsScreen(); }, "creditsscreen"},
        {[](Hud& h) { h.DrawQuitScreen(); }, "quitscreen"},
    };
    for (const Case& test : cases)
    {
        test.draw(*hud);
        ExpectElements(TakeDraws(), {{0.0f, 0.0f, 1024.0f, 768.0f, COLOUR_WHITE, test.image}}, test.image);
    }
}

TEST_F(HudTest, MenusDrawTheSelectedButtonWhiteAndTheOthersGrey)
{
    // The position in each table is the selection number that highlights the button, and also its
    // place in the drawing order. The order shows on screen, because some neighbours overlap: the
    // pause menu's instructions button reaches up to y 119 while the main menu button begins at
    // 100.
    const Element title[4] = {{100.0f, 170.0f, 256.0f, 64.0f, COLOUR_GREY, "startbutton"},
                              {100.0f, 110.0f, 256.0f, 64.0f, COLOUR_GREY, "instructionsbutton"},
                              {160.0f, 60.0f, 128.0f, 64.0f, COLOUR_GREY, "creditsbutton"},
                              {160.0f, 0.0f, 128.0f, 64.0f, COLOUR_GREY, "quitbutton"}};
    const Element pause[4] = {{32.0f, 170.0f, 256.0f, 64.0f, COLOUR_GREY, "resumebutton"},
                              {32.0f, 100.0f, 256.0f, 64.0f, COLOUR_GREY, "mainmenubutton"},
                              {32.0f, 55.0f, 256.0f, 64.0f, COLOUR_GREY, "instructionsbutton"},
                              {95.0f, 15.0f, 128.0f, 64.0f, COLOUR_GREY, "quitbutton"}};
    for (int selection = 0; selection < 4; ++selection)
    {
        // The title image is square: its top quarter lies above the screen.
        std::vector<Element> titleMenu = {{0.0f, 0.0f, 1024.0f, 1024.0f, COLOUR_WHITE, "titlescreen"}};
        std::vector<Element> pauseMenu = {{0.0f, 0.0f, 1024.0f, 768.0f, COLOUR_WHITE, "pausescreen"}};
        for (int i = 0; i < 4; ++i)
        {
            titleMenu.push_back(title[i]);
            pauseMenu.push_back(pause[i]);
            if (i == selection)
            {
                // The tables hold every button in grey and only the copy is changed, so each round
                // also checks that the previously selected button has gone back to grey.
                titleMenu.back().colour = COLOUR_WHITE;
                pauseMenu.back().colour = COLOUR_WHITE;
            }
        }
        hud->titleSelection = selection;
        hud->DrawTitleMenu("titlescreen");
        ExpectElements(TakeDraws(), titleMenu, "title selection " + std::to_string(selection));
        hud->pauseSelection = selection;
        hud->DrawPauseMenu();
        ExpectElements(TakeDraws(), pauseMenu, "pause selection " + std::to_string(selection));
    }

    // With the overlay on, the pause menu is the instructions screen alone.
    hud->instructionsOverlay = 1;
    // pauseSelection is still 3 from the loop, yet no button may appear.
    hud->DrawPauseMenu();
    ExpectElements(TakeDraws(), {{0.0f, 0.0f, 1024.0f, 768.0f, COLOUR_WHITE, "instructionsscreen"}},
                   "overlay");
}

// The speed icon turns red by value, somewhere above 0.83 and at 0.84 at the latest. The strength
// icon turns red by the flag alone, since its value is 0.5 in all three cases.
TEST_F(HudTest, PowerIconsWarnInRedAndTheirGaugesFillByValue)
{
    struct Case
    {
        float speed;
        bool strengthWarning;
        HudColour speedColour;
        HudColour strengthColour;
    };
    const Case cases[] = {
        {0.83f, false, COLOUR_WHITE, COLOUR_WHITE},
        {0.84f, false, COLOUR_RED, COLOUR_WHITE},
        {0.0f, true, COLOUR_WHITE, COLOUR_RED},
    };
    for (const Case& test : cases)
    {
        // Values by gauge, left to right: speed, strength, stability, manoeuvrability, attraction,
        // invincibility.
        hud->DrawPowerIcons(test.speed, 0.4f, 0.5f, 0.2f, 1.0f, 0.0f, test.strengthWarning);
        // The call does not take the values in gauge order: its second argument, 0.4, fills the
        // fourth gauge, while 0.5 and 0.2 fill the second and third. Mixing them up would leave
        // every icon in place but with the wrong level.
        const float values[6] = {test.speed, 0.5f, 0.2f, 0.4f, 1.0f, 0.0f};
        const char* const names[6] = {"icon_speed",   "icon_strength",   "icon_stability",
                                      "icon_maneouv", "icon_attraction", "icon_invinc"};
        std::vector<Element> expected;
        for (int i = 0; i < 6; ++i)
        {
            // Icons are 75 wide but only 60 apart, so neighbours overlap by 15. The sixth starts
            // at 940 and ends at 1015, just inside the 1024 wide screen.
            const float x = 640.0f + 60.0f * static_cast<float>(i);
            const HudColour colour = i == 0 ? test.speedColour : i == 1 ? test.strengthColour : COLOUR_WHITE;
            expected.push_back({x, 10.0f, 75.0f, 75.0f, colour, names[i]});
            // Each fill follows its own icon directly and stays white even when the icon is red. A
            // value of 0 still gives a quad, of no height, so the count is always twelve.
            expected.push_back(
                {x, 10.0f, 75.0f, values[i] * 75.0f, COLOUR_WHITE, std::string(names[i]) + "fill"});
        }
        const std::vector<DrawEvent> draws = TakeDraws();
        ExpectElements(draws, expected, "speed " + std::to_string(test.speed));
        ASSERT_EQ(draws.size(), 12u);
        // The strength gauge at 0.5: the image's lower half, 37.5 high.
        EXPECT_FLOAT_EQ(draws[3].vertices[2].v, 0.5f);
        EXPECT_FLOAT_EQ(draws[3].vertices[0].v, 1.0f);
    }
}

TEST_F(HudTest, EqualiserBarsArePairsOfUntexturedLinesRisingFromTheirFoot)
{
    float levels[HUD_EQUALISER_BAR_COUNT];
    std::fill(levels, levels + HUD_EQUALISER_BAR_COUNT, 0.5f);
    // The first two bars take the ends of the range. The bar at 0 must still produce its two
    // lines, both ends of each at the foot, or the indices of all later bars would shift.
    levels[0] = 1.0f;
    levels[1] = 0.0f;
    hud->DrawEqualiser(levels);
    const std::vector<DrawEvent> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u + 2u * HUD_EQUALISER_BAR_COUNT);
    ExpectElement(draws[0], {20.0f, 10.0f, 256.0f, 128.0f, COLOUR_WHITE, "equaliserpanel"}, "panel");
    for (int i = 0; i < HUD_EQUALISER_BAR_COUNT; ++i)
    {
        const float height = levels[i] * 64.0f;
        for (int side = 0; side < 2; ++side)
        {
            // The panel is draw 0 and each bar takes the next two places: the second line of bar 1
            // is draw 1 + 2 + 1 = 4. Its x is 35 + 5 + 2 = 42.
            const int index = 1 + 2 * i + side;
            const DrawEvent& line = draws[static_cast<std::size_t>(index)];
            SCOPED_TRACE("bar " + std::to_string(i) + " line " + std::to_string(side));
            EXPECT_EQ(line.state, PRIMITIVE_LINE_LIST);
            EXPECT_EQ(line.vertexCount, 2);
            EXPECT_EQ(line.raster, nullptr);
            const float x = 35.0f + 5.0f * static_cast<float>(i) + 2.0f * static_cast<float>(side);
            EXPECT_FLOAT_EQ(line.vertices[0].x, x);
            EXPECT_FLOAT_EQ(line.vertices[1].x, x);
            EXPECT_FLOAT_EQ(line.vertices[0].y, 768.0f - 24.0f);
            EXPECT_FLOAT_EQ(line.vertices[1].y, 768.0f - (24.0f + height));
            EXPECT_EQ(line.vertices[1].color, 0xFFFFFFFFu);
            EXPECT_FLOAT_EQ(line.vertices[1].v, 1.0f);
        }
    }
    // A full bar reaches from y 24 up to y 88.
    EXPECT_FLOAT_EQ(draws[1].vertices[1].y, 768.0f - 88.0f);

    // Without levels the panel is still drawn, but no bar.
    hud->DrawEqualiser(nullptr);
    EXPECT_EQ(TakeDraws().size(), 1u);
}

// The strengths lie on and just under the limits: 0.2499 is red and 0.25 orange, 0.7499 yellow and
// 0.75 white. A limit therefore belongs to the band above it. Their mixed order shows that each
// link is coloured by itself.
TEST_F(HudTest, ChainPanelColoursEachLinkByItsStrength)
{
    Chain chain;
    hud->DrawChainPanel(chain);
    const Element panel{0.0f, 640.0f, 512.0f, 128.0f, COLOUR_WHITE, "chainboostpanel"};
    ExpectElements(TakeDraws(), {panel}, "a chain of one");

    Actor member;
    const float strengths[] = {0.2499f, 0.25f, 0.5f, 0.75f, 0.0f, 0.7499f, 1.0f};
    const HudColour colours[] = {COLOUR_RED, COLOUR_ORANGE, COLOUR_YELLOW, COLOUR_WHITE,
                                 COLOUR_RED, COLOUR_YELLOW, COLOUR_WHITE};
    std::vector<Element> expected = {panel};
    for (std::size_t j = 0; j < std::size(strengths); ++j)
    {
        chain.links.push_back(new ChainLink(member, member, V3d{}));
        chain.links.back()->strength = strengths[j];
        // Links are 16 wide but 13 apart, so each overlaps the one before by 3. The seventh starts
        // at 60 + 78 = 138.
        expected.push_back({60.0f + 13.0f * static_cast<float>(j), 744.0f, 16.0f, 16.0f, colours[j], "link"});
    }
    hud->DrawChainPanel(chain);
    ExpectElements(TakeDraws(), expected, "links");
}

// An energy of 0.5 gives 64 of the full 128 pixels and the left half of the image. An energy of 0
// still draws, with no width, so both calls leave an event.
TEST_F(HudTest, BoostBarShowsTheLeftOfItsImageByEnergy)
{
    hud->DrawBoostBar(0.5f);
    hud->DrawBoostBar(0.0f);
    const std::vector<DrawEvent> draws = TakeDraws();
    ExpectElements(draws,
                   {{62.0f, 714.0f, 64.0f, 16.0f, COLOUR_WHITE, "boostbar"},
                    {62.0f, 714.0f, 0.0f, 16.0f, COLOUR_WHITE, "boostbar"}},
                   "boost");
    EXPECT_FLOAT_EQ(draws[0].vertices[2].u, 0.5f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].v, 0.0f);
}

TEST_F(HudTest, CardsHintsAndBannersDrawTheirImagesInTheirPlaces)
{
    struct Case
    {
        std::function<void(Hud&)> draw;
        Element element; // an empty image: nothing drawn
    };
    const Element card{0.0f, 128.0f, 512.0f, 512.0f, COLOUR_WHITE, ""};
    const Element rightCard{512.0f, 128.0f, 512.0f, 512.0f, COLOUR_WHITE, ""};
    const Element banner{128.0f, 600.0f, 768.0f, 64.0f, COLOUR_WHITE, ""};
    const Element big{128.0f, 300.0f, 768.0f, 256.0f, COLOUR_WHITE, ""};
    // Works on a copy, so one placement can serve several images.
    const auto with = [](Element element, const char* image)
    {
        element.image = image;
        return element;
    };
    // An entry that uses a placement bare keeps the empty image and so expects no draw. The race
    // objective has a banner for 5 but none for 4 or -1.
    const Case cases[] = {
        {[](Hud& h) { h.DrawBuildersCard(); }, with(card, "BuildersCard")},
        {[](Hud& h) { h.DrawJoggersCard(); }, with(card, "JoggersCard")},
        {[](Hud& h) { h.DrawMimesCard(); }, with(card, "MimesCard")},
        {[](Hud& h) { h.DrawGranniesCard(); }, with(card, "GranniesCard")},
        {[](Hud& h) { h.DrawFatMenCard(); }, with(card, "FatMenCard")},
        {[](Hud& h) { h.DrawBuskersCard(); }, with(card, "BuskersCard")},
        {[](Hud& h) { h.DrawSilencersCard(); }, with(rightCard, "SilencersCard")},
        {[](Hud& h) { h.DrawClefCard(); }, with(rightCard, "ClefCard")},
        {[](Hud& h) { h.DrawRaceHint(); }, with(big, "racehint")},
        // Wider than the hint before it: it runs off the screen's right edge.
        {[](Hud& h) { h.DrawTrolleyHint(); }, {128.0f, 300.0f, 1024.0f, 256.0f, COLOUR_WHITE, "trolleyhint"}},
        {[](Hud& h) { h.DrawTrolleyMission(); },
         {128.0f, 600.0f, 768.0f, 32.0f, COLOUR_WHITE, "trolleymission"}},
        {[](Hud& h) { h.DrawTrolleyMissionHelper(); },
         {128.0f, 600.0f, 768.0f, 128.0f, COLOUR_WHITE, "trolleymissionhelper"}},
        {[](Hud& h) { h.DrawTrolleyMissionComplete(); }, with(banner, "trolleymissioncomplete")},
        {[](Hud& h) { h.DrawRaceObjective(5); }, with(banner, "raceobjective")},
        {[](Hud& h) { h.DrawRaceObjective(4); }, banner},
        {[](Hud& h) { h.DrawRaceObjective(-1); }, banner},
        {[](Hud& h) { h.DrawRaceResult(true); }, with(banner, "racewon")},
        {[](Hud& h) { h.DrawRaceResult(false); }, with(banner, "racelost")},
        {[](Hud& h) { h.DrawGameResult(true); }, with(big, "youwin")},
        {[](Hud& h) { h.DrawGameResult(false); }, with(big, "youlose")},
    };
    int index = 0;
    for (const Case& test : cases)
    {
        test.draw(*hud);
        const std::vector<DrawEvent> draws = TakeDraws();
        const std::string label = "case " + std::to_string(index++);
        // Handled apart, because ExpectElements would take an empty image to mean one untextured
        // quad rather than none.
        if (test.element.image.empty())
        {
            EXPECT_TRUE(draws.empty()) << label;
            continue;
        }
        ExpectElements(draws, {test.element}, label);
    }
}

// Digits are 64 wide, so a number starts at 512 - 32 times its digit count: 10 starts at 448 and
// 123 at 416. Zero still has one digit, a negative number draws nothing, and the largest int gives
// ten digits starting at 192.
TEST_F(HudTest, NumbersAreCentredOnXOneDigitImageEach)
{
    struct Case
    {
        int n;
        std::vector<float> xs;
        std::vector<std::string> digits;
    };
    const Case cases[] = {
        {7, {480.0f}, {"7"}},
        {10, {448.0f, 512.0f}, {"1", "0"}},
        {0, {480.0f}, {"0"}},
        {-1, {}, {}},
        {123, {416.0f, 480.0f, 544.0f}, {"1", "2", "3"}},
        {2147483647,
         {192.0f, 256.0f, 320.0f, 384.0f, 448.0f, 512.0f, 576.0f, 640.0f, 704.0f, 768.0f},
         {"2", "1", "4", "7", "4", "8", "3", "6", "4", "7"}},
    };
    for (const Case& test : cases)
    {
        hud->DrawNumber(512, 650, test.n);
        std::vector<Element> expected;
        for (std::size_t k = 0; k < test.xs.size(); ++k)
        {
            expected.push_back({test.xs[k], 650.0f, 64.0f, 64.0f, COLOUR_WHITE, test.digits[k]});
        }
        ExpectElements(TakeDraws(), expected, std::to_string(test.n));
    }
    // Each digit has a texture of its own, read once, though every name came from the same buffer.
    EXPECT_EQ(readNames, (std::vector<std::string>{"7", "1", "0", "2", "3", "4", "8", "6"}));
}

} // namespace
