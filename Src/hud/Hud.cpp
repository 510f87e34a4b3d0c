/*
 * Draws the front end's screens and menus, and holds the quad and line primitives the play HUD
 * also uses. Quads end in DrawMappedQuad, which turns the bottom-up y of the virtual screen into
 * the raster's top-down y, fills one shared vertex array and submits it at once; DrawLine does the
 * same with its own pair. FindRaster reads an image on its first draw and keeps the texture until
 * the destructor. Begin sets blend factors that the draws never set themselves, so it has to come
 * before them.
 */
#include "hud/Hud.h"

#include "shell/ShellServices.h"

#include <string_view>

namespace
{

// Without a camera to ask, the HUD assumes the game's own window and main camera.
constexpr float DEFAULT_RASTER_HEIGHT = 768.0f;
constexpr float DEFAULT_NEAR_PLANE = 10.0f;

constexpr float SCREEN_WIDTH = 1024.0f;
constexpr float SCREEN_HEIGHT = 768.0f;
// The title image is square, so its top quarter lies above the screen.
constexpr float TITLE_IMAGE_HEIGHT = 1024.0f;

// HUD images live here, whatever path the last reader left behind.
constexpr const char* HUD_IMAGE_PATH = "textures/";

// The corners of a quad as two triangles, in parts of its width and height from the lower left.
struct QuadCorner
{
    float fx = 0.0f;
    float fy = 0.0f;
};

// Both triangles run the same way round and share the diagonal from lower left to upper right.
constexpr QuadCorner QUAD_CORNERS[6] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f},
                                        {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};

std::uint32_t PackColour(const HudColour& colour)
{
    // Each byte is widened before its shift, because 255 << 24 does not fit a signed int.
    // COLOUR_ORANGE (255, 128, 0, 255) packs to 0xFFFF8000.
    return (static_cast<std::uint32_t>(colour.alpha) << 24) | (static_cast<std::uint32_t>(colour.red) << 16) |
           (static_cast<std::uint32_t>(colour.green) << 8) | static_cast<std::uint32_t>(colour.blue);
}

Texture* ReadHudTexture(const char* image)
{
    char* path = ShellCreatePath(HUD_IMAGE_PATH);
    if (path == nullptr)
    {
        return nullptr;
    }
    // The engine's image path is shared state that AssetBank also sets, so it is set again before
    // each read.
    ImageSetPath(path);
    ShellDestroyPath(path);
    return TextureRead(image, nullptr);
}

} // namespace

// The initialisers hold a complete fallback, and each camera value replaces its own part only when
// usable. A button's place in its table is the selection number that highlights it.
Hud::Hud(const Camera* camera)
    : rasterHeight(DEFAULT_RASTER_HEIGHT), reciprocalNearPlane(1.0f / DEFAULT_NEAR_PLANE),
      titleButtons{{100.0f, 170.0f, 256.0f, 64.0f, "startbutton"},
                   {100.0f, 110.0f, 256.0f, 64.0f, "instructionsbutton"},
                   {160.0f, 60.0f, 128.0f, 64.0f, "creditsbutton"},
                   {160.0f, 0.0f, 128.0f, 64.0f, "quitbutton"}},
      pauseButtons{{32.0f, 170.0f, 256.0f, 64.0f, "resumebutton"},
                   {32.0f, 100.0f, 256.0f, 64.0f, "mainmenubutton"},
                   {32.0f, 55.0f, 256.0f, 64.0f, "instructionsbutton"},
                   {95.0f, 15.0f, 128.0f, 64.0f, "quitbutton"}}
{
    if (camera == nullptr)
    {
        return;
    }
    const Raster* raster = CameraGetRaster(camera);
    if (raster != nullptr)
    {
        rasterHeight = static_cast<float>(RasterGetHeight(raster));
    }
    const float nearPlane = CameraGetNearClipPlane(camera);
    // Guards the division: a zero or negative distance keeps the default reciprocal of 0.1.
    if (nearPlane > 0.0f)
    {
        reciprocalNearPlane = 1.0f / nearPlane;
    }
}

Hud::~Hud()
{
    for (const auto& entry : textures)
    {
        if (entry.second != nullptr)
        {
            TextureDestroy(entry.second);
        }
    }
    textures.clear();
}

void Hud::Begin()
{
    // Each pixel becomes image * alpha + background * (1 - alpha), so transparent parts of an
    // image show what was drawn before.
    RenderStateSet(RENDERSTATE_SOURCE_BLEND, BLEND_SOURCE_ALPHA);
    RenderStateSet(RENDERSTATE_DESTINATION_BLEND, BLEND_INVERSE_SOURCE_ALPHA);
}

Raster* Hud::FindRaster(const char* image)
{
    if (image == nullptr)
    {
        return nullptr;
    }
    // The map's transparent comparison looks the name up by its text, without building a
    // std::string for each draw.
    auto found = textures.find(std::string_view(image));
    if (found == textures.end())
    {
        // The key is a copy of the name, so the caller may reuse its buffer afterwards.
        found = textures.emplace(image, ReadHudTexture(image)).first;
    }
    return TextureGetRaster(found->second);
}

void Hud::DrawMappedQuad(const float x, const float y, const float w, const float h, const float uScale,
                         const float vScale, const HudColour& colour, const char* image)
{
    const float z = Im2DGetNearScreenZ();
    const std::uint32_t packed = PackColour(colour);
    for (int k = 0; k < 6; ++k)
    {
        const QuadCorner& corner = QUAD_CORNERS[k];
        Im2DVertex& vertex = quadVertices[k];
        vertex.x = x + corner.fx * w;
        // With a raster 768 high, a button at y = 170 and 64 high spans rows 534 to 598. The
        // height only flips the axis; nothing is scaled to the raster's size.
        vertex.y = rasterHeight - (y + corner.fy * h);
        vertex.z = z;
        vertex.reciprocalZ = reciprocalNearPlane;
        vertex.color = packed;
        // The image's top row (v = 0) at the quad's top edge.
        vertex.u = corner.fx * uScale;
        // A vScale of 0.5 runs v from 1 at the bottom edge to 0.5 at the top, which is the image's
        // lower half.
        vertex.v = 1.0f - corner.fy * vScale;
    }
    // Set for a null image too, or the quad would wear the previous draw's texture.
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, FindRaster(image));
    Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, quadVertices, 6);
}

void Hud::DrawQuad(const float x, const float y, const float w, const float h, const HudColour& colour,
                   const char* image)
{
    DrawMappedQuad(x, y, w, h, 1.0f, 1.0f, colour, image);
}

void Hud::DrawQuadFillV(const float x, const float y, const float w, const float h, const float totalH,
                        const HudColour& colour, const char* image)
{
    // Written as a negation so that NaN is turned away along with zero and negative totals.
    if (!(totalH > 0.0f))
    {
        return;
    }
    // h should stay within 0 to totalH: a larger one takes v below 0, past the image's top row.
    DrawMappedQuad(x, y, w, h, 1.0f, h / totalH, colour, image);
}

void Hud::DrawQuadFillH(const float x, const float y, const float w, const float totalW, const float h,
                        const HudColour& colour, const char* image)
{
    if (!(totalW > 0.0f))
    {
        return;
    }
    // A width of 32 out of 128 shows u from 0 to 0.25. The total comes before the height in this
    // parameter list, unlike in DrawQuadFillV.
    DrawMappedQuad(x, y, w, h, w / totalW, 1.0f, colour, image);
}

void Hud::DrawLine(const float x, const float y, const float h, const HudColour& colour, const char* image)
{
    const float z = Im2DGetNearScreenZ();
    const std::uint32_t packed = PackColour(colour);
    for (int k = 0; k < 2; ++k)
    {
        const float along = static_cast<float>(k);
        Im2DVertex& vertex = lineVertices[k];
        vertex.x = x;
        vertex.y = rasterHeight - (y + along * h);
        vertex.z = z;
        vertex.reciprocalZ = reciprocalNearPlane;
        vertex.color = packed;
        // u and v rise together, so a textured line samples its image along the diagonal.
        vertex.u = along;
        vertex.v = along;
    }
    RenderStateSet(RENDERSTATE_TEXTURE_RASTER, FindRaster(image));
    Im2DRenderPrimitive(PRIMITIVE_LINE_LIST, lineVertices, 2);
}

void Hud::DrawFullScreen(const char* image)
{
    DrawQuad(0.0f, 0.0f, SCREEN_WIDTH, SCREEN_HEIGHT, COLOUR_WHITE, image);
}

void Hud::DrawButtons(const HudButton (&buttons)[HUD_MENU_BUTTON_COUNT], const int selection)
{
    for (int i = 0; i < HUD_MENU_BUTTON_COUNT; ++i)
    {
        const HudButton& button = buttons[i];
        // Neighbouring buttons overlap by a few units, so a later one is drawn over the edge of
        // the one before. A selection outside the table leaves every button grey.
        DrawQuad(button.x, button.y, button.w, button.h, i == selection ? COLOUR_WHITE : COLOUR_GREY,
                 button.image);
    }
}

void Hud::DrawSplash(const char* image)
{
    DrawFullScreen(image);
}

void Hud::DrawLoadingScreen()
{
    DrawFullScreen("loading_screen");
}

void Hud::DrawTitleMenu(const char* image)
{
    // The background goes first, since the buttons are blended over it.
    DrawQuad(0.0f, 0.0f, SCREEN_WIDTH, TITLE_IMAGE_HEIGHT, COLOUR_WHITE, image);
    DrawButtons(titleButtons, titleSelection);
}

void Hud::DrawInstructionsScreen()
{
    DrawFullScreen("instructionsscreen");
}

void Hud::DrawCreditsScreen()
{
    DrawFullScreen("creditsscreen");
}

void Hud::DrawQuitScreen()
{
    DrawFullScreen("quitscreen");
}

void Hud::DrawPauseMenu()
{
    // The overlay replaces the whole menu, buttons included; pauseSelection is untouched and shows
    // again afterwards.
    if (instructionsOverlay != 0)
    {
        DrawFullScreen("instructionsscreen");
        return;
    }
    DrawFullScreen("pausescreen");
    DrawButtons(pauseButtons, pauseSelection);
}
