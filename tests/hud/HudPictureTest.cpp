// The title menu and the play HUD over the world, drawn into a real window (under Xvfb) from the
// built content's images and read back: each element shows its own image, upright, tinted and
// blended, where the virtual screen puts it, and the world shows wherever the HUD draws nothing.
#include "actors/Actor.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "hud/Hud.h"
#include "hud/HudImages.h"
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"

#include "support/DrawingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int WIDTH = DRAWING_WIDTH;
constexpr int HEIGHT = DRAWING_HEIGHT;
const RGBA kClear{64, 64, 64, 0};

using namespace hud_test;

// Nearly every judged pixel right (the image's edges filter a little), and enough of them judged.
void ExpectShown(const Counts& counts, const int atLeast, const std::string& label)
{
    EXPECT_GE(counts.judged, atLeast) << label;
    EXPECT_LE(counts.wrong, counts.judged / 50) << label << ": " << counts.wrong << " of " << counts.judged;
}

class HudPictureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        drawingWindow = new DrawingWindow("HudPictureTest");
        ImageRegisterFormat("png", PngImageRead, nullptr);
    }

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
        // The HUD reads its images from "textures/" below the game's folder.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(GAME_DATA_DIR);
        RenderStateReset();
        main = CreateMainCamera();
        hud = std::make_unique<Hud>(main.camera);
    }

    void TearDown() override
    {
        if (main.camera == nullptr)
        {
            return;
        }
        hud.reset();
        DestroyMainCamera(main);
        std::filesystem::current_path(previousFolder);
    }

    template <typename DrawFunction>
    Pixels DrawFrame(const char* name, DrawFunction draw)
    {
        CameraClear(main.camera, &kClear, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
        Pixels pixels;
        if (CameraBeginUpdate(main.camera) != main.camera)
        {
            return pixels;
        }
        draw();
        CameraEndUpdate(main.camera);
        int width = 0;
        int height = 0;
        draw_test::ReadFrameBuffer(main.camera, &pixels, &width, &height);
        const char* folder = std::getenv("VEXA_SCREENSHOT_DIR");
        if (folder != nullptr)
        {
            draw_test::SaveScreenshot(main.camera, (std::string(folder) + "/" + name + ".png").c_str());
        }
        CameraShowRaster(main.camera, drawingWindow->window, 0);
        return pixels;
    }

    static DrawingWindow* drawingWindow;
    std::filesystem::path previousFolder;
    MainCamera main;
    std::unique_ptr<Hud> hud;
};

DrawingWindow* HudPictureTest::drawingWindow = nullptr;

TEST_F(HudPictureTest, TitleMenuShowsTheLowerTitleAndTheSelectedButtonBright)
{
    hud->titleSelection = 2;
    const Pixels drawn = DrawFrame("title_menu", [this] { hud->DrawTitleMenu("titlescreen"); });
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(WIDTH) * HEIGHT * 4u);
    const Pixels cleared(drawn.size(), 64);

    const ImagePtr title = LoadHudImage("titlescreen");
    ASSERT_NE(title, nullptr);
    // The square image's top quarter lies above the screen: screen row r shows image row r + 256.
    // The buttons' corner is judged below.
    ExpectShown(Compare(drawn, cleared, {title.get(), 0, -256}, 400, 256, 1024, 1024), 400000, "title image");

    struct Button
    {
        const char* image;
        int left;
        int top;
        HudColour tint;
    };
    const Button buttons[] = {
        {"startbutton", 100, 768 - 234, COLOUR_GREY},
        {"instructionsbutton", 100, 768 - 174, COLOUR_GREY},
        {"creditsbutton", 160, 768 - 124, COLOUR_WHITE},
        {"quitbutton", 160, 768 - 64, COLOUR_GREY},
    };
    for (const Button& button : buttons)
    {
        const ImagePtr image = LoadHudImage(button.image);
        ASSERT_NE(image, nullptr) << button.image;
        // The buttons overlap one another a little: each is judged by its opaque texels, clear of
        // the rows the next one down covers.
        const Placed placed{image.get(), button.left, button.top, button.tint, true};
        ExpectShown(Compare(drawn, cleared, placed, 0, 0, image->width, 50), 5000, button.image);
        // The grey of the others is no accident of the image: white would not match them.
        Placed asWhite = placed;
        asWhite.tint = button.tint.red == COLOUR_WHITE.red ? COLOUR_GREY : COLOUR_WHITE;
        const Counts otherTint = Compare(drawn, cleared, asWhite, 0, 0, image->width, 50);
        EXPECT_GT(otherTint.wrong, otherTint.judged / 2) << button.image;
    }
}

TEST_F(HudPictureTest, PlayHudLiesOverTheWorldWhereItsElementsArePlaced)
{
    // The world's textures, as the game reads them.
    ImageSetPath("textures/");
    World* world = WorldRead((std::string(GAME_DATA_DIR) + "/models/WORLD/BSP_WORLD_FINALE.bsp").c_str());
    ASSERT_NE(world, nullptr);
    Light* ambient = LightCreate(LIGHT_AMBIENT);
    const RGBAReal ambientColour{0.8f, 0.8f, 0.8f, 1.0f};
    LightSetColor(ambient, &ambientColour);
    WorldAddLight(world, ambient);
    // The follow camera's first stand, looking down into the start hall: floor and walls fill the view.
    V3d at{-280.0f, -355.0f, 0.0f};
    V3dNormalize(&at, &at);
    Matrix* view = FrameGetMatrix(main.frame);
    view->right = V3d{0.0f, 0.0f, 1.0f};
    view->up = V3d{at.y, -at.x, 0.0f};
    view->at = at;
    view->pos = V3d{-2000.0f, 400.0f, 1700.0f};

    Chain chain;
    Actor member;
    const float strengths[4] = {0.1f, 0.3f, 0.6f, 0.9f};
    const HudColour linkColours[4] = {COLOUR_RED, COLOUR_ORANGE, COLOUR_YELLOW, COLOUR_WHITE};
    for (const float strength : strengths)
    {
        chain.links.push_back(new ChainLink(member, member, V3d{}));
        chain.links.back()->strength = strength;
    }
    float levels[HUD_EQUALISER_BAR_COUNT];
    std::fill(levels, levels + HUD_EQUALISER_BAR_COUNT, 1.0f);

    const Pixels worldOnly = DrawFrame("play_world", [world] { WorldRender(world); });
    const Pixels drawn = DrawFrame("play_hud",
                                   [&]
                                   {
                                       WorldRender(world);
                                       hud->Begin();
                                       hud->DrawPowerIcons(0.5f, 0.5f, 0.3f, 0.5f, 0.5f, 0.5f, true);
                                       hud->DrawEqualiser(levels);
                                       hud->DrawChainPanel(chain);
                                       hud->DrawBoostBar(0.5f);
                                       hud->DrawBuildersCard();
                                       hud->DrawRaceObjective(7);
                                       hud->DrawNumber(512, 650, 7);
                                   });
    WorldRemoveLight(world, ambient);
    LightDestroy(ambient);
    WorldDestroy(world);
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(WIDTH) * HEIGHT * 4u);
    ASSERT_EQ(worldOnly.size(), drawn.size());

    // Where the HUD draws nothing the world shows untouched, and the world is really there.
    int changed = 0;
    int clearColoured = 0;
    for (int y = 200; y < 600; ++y)
    {
        for (int x = 560; x < 1000; ++x)
        {
            const RGBA a = PixelAt(drawn, x, y);
            const RGBA b = PixelAt(worldOnly, x, y);
            changed += (a.red != b.red || a.green != b.green || a.blue != b.blue) ? 1 : 0;
            clearColoured +=
                (b.red == kClear.red && b.green == kClear.green && b.blue == kClear.blue) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_LT(clearColoured, 440 * 400 / 10);

    const ImagePtr card = LoadHudImage("BuildersCard");
    const ImagePtr panel = LoadHudImage("chainboostpanel");
    const ImagePtr link = LoadHudImage("link");
    const ImagePtr boost = LoadHudImage("boostbar");
    const ImagePtr digit = LoadHudImage("7");
    const ImagePtr strengthIcon = LoadHudImage("icon_strength");
    const ImagePtr speedIcon = LoadHudImage("icon_speed");
    const ImagePtr speedFill = LoadHudImage("icon_speedfill");
    ASSERT_TRUE(card && panel && link && boost && digit && strengthIcon && speedIcon && speedFill);

    // The card over the world, below the objective banner and above the equaliser panel.
    ExpectShown(Compare(drawn, worldOnly, {card.get(), 0, 128}, 0, 40, 512, 480), 200000, "builders card");
    // The panel over the world, right of the half-full boost bar and above the banner and the digit.
    ExpectShown(Compare(drawn, worldOnly, {panel.get(), 0, 0}, 130, 0, 470, 100), 30000, "chain panel");
    // Each link in its strength's colour, the next one's first texels overlapping its last.
    for (int j = 0; j < 4; ++j)
    {
        const Placed placed{link.get(), 60 + 13 * j, 8, linkColours[j], true};
        ExpectShown(Compare(drawn, worldOnly, placed, 0, 0, 13, 16), 60, "link " + std::to_string(j));
    }
    // The left half of the boost bar, over the panel.
    ExpectShown(Compare(drawn, worldOnly, {boost.get(), 62, 38, COLOUR_WHITE, true}, 0, 0, 64, 16), 800,
                "boost bar");
    // The digit centred on x 512, over the world above the objective banner.
    ExpectShown(Compare(drawn, worldOnly, {digit.get(), 480, 54}, 0, 0, 64, 50), 3000, "digit 7");
    // The icons are 75 wide, 60 apart: each one's last 15 columns lie under the next.
    // The strength icon warns in red above its gauge, filled to 0.3 (its lowest 22.5 rows).
    ExpectShown(Compare(drawn, worldOnly, {strengthIcon.get(), 700, 683, COLOUR_RED}, 0, 0, 60, 52), 3000,
                "strength icon");
    // The speed icon in white above its half-full gauge, and the gauge's lower half of its image.
    ExpectShown(Compare(drawn, worldOnly, {speedIcon.get(), 640, 683}, 0, 0, 60, 37), 2000, "speed icon");
    ExpectShown(Compare(drawn, worldOnly, {speedFill.get(), 640, 683, COLOUR_WHITE, true}, 0, 38, 60, 75),
                100, "speed gauge");
}

} // namespace
