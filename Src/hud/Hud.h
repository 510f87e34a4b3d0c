#pragma once

#include "hud/HudButton.h"
#include "hud/HudColour.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class Chain;

// Buttons in each of the two menus.
constexpr int HUD_MENU_BUTTON_COUNT = 4;
// Bars of the music equaliser: one per band of the music's spectrum.
constexpr int HUD_EQUALISER_BAR_COUNT = 23;

// Everything that is not the 3D world: the front end's screens, the pause menu and the play HUD,
// drawn as textured quads and lines on a virtual screen of 1024 x 768 whose y runs up from the bottom
// edge. It reads no game state: the game's render functions pass every value it shows, between the
// camera's begin and end of update, and the menu handlers write the selections and the overlay flag.
class Hud
{
public:
    // The camera the world and the HUD are drawn through; its raster height and near clip plane are
    // taken here, once.
    explicit Hud(const Camera* camera);
    // Gives back every texture it read.
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // Primitives. A quad covers x to x + w and y to y + h with its image upright; the colour tints
    // the image, and a null or unreadable image draws the quad untextured in its colour.
    void Begin();
    void DrawQuad(float x, float y, float w, float h, const HudColour& colour, const char* image);
    // A gauge filling from the bottom: the lower h / totalH of the image, at the scale at which the
    // whole image spans totalH. Nothing for totalH <= 0.
    void DrawQuadFillV(float x, float y, float w, float h, float totalH, const HudColour& colour,
                       const char* image);
    // A bar filling from the left: the left w / totalW of the image, unstretched. Nothing for
    // totalW <= 0.
    void DrawQuadFillH(float x, float y, float w, float totalW, float h, const HudColour& colour,
                       const char* image);
    // A vertical line from (x, y) up to (x, y + h).
    void DrawLine(float x, float y, float h, const HudColour& colour, const char* image);

    // Screens and menus.
    void DrawSplash(const char* image);
    void DrawLoadingScreen();
    void DrawTitleMenu(const char* image);
    void DrawInstructionsScreen();
    void DrawCreditsScreen();
    void DrawQuitScreen();
    void DrawPauseMenu();

    // The play HUD, in the order the play render calls it.
    void DrawPowerIcons(float speed, float manoeuvrability, float strength, float stability, float attraction,
                        float invincibility, bool strengthWarning);
    // The caller's HUD_EQUALISER_BAR_COUNT levels, 0 to 1; null draws the panel alone.
    void DrawEqualiser(const float* levels);
    void DrawChainPanel(const Chain& chain);
    void DrawBoostBar(float energy);
    void DrawBuildersCard();
    void DrawJoggersCard();
    void DrawMimesCard();
    void DrawGranniesCard();
    void DrawSilencersCard();
    void DrawClefCard();
    void DrawFatMenCard();
    void DrawBuskersCard();
    void DrawRaceHint();
    void DrawTrolleyHint();
    void DrawTrolleyMission();
    void DrawTrolleyMissionHelper();
    void DrawTrolleyMissionComplete();
    // Shown only while more than 4 whole seconds are left.
    void DrawRaceObjective(int secondsLeft);
    // n in 64 x 64 digits centred on x; nothing for a negative n.
    void DrawNumber(int x, int y, int n);
    void DrawRaceResult(bool won);
    void DrawGameResult(bool won);

    // Written by the menu handlers, which keep each selection in 0 to 3; the drawing only reads them.
    // They keep their values between visits of the menus.
    int titleSelection = 0;
    int pauseSelection = 0;
    // 1 while the pause menu shows the instructions screen instead of itself.
    std::uint8_t instructionsOverlay = 0;

private:
    // The raster of the image's texture, read on its first draw; null without one.
    Raster* FindRaster(const char* image);
    void DrawMappedQuad(float x, float y, float w, float h, float uScale, float vScale,
                        const HudColour& colour, const char* image);
    void DrawFullScreen(const char* image);
    void DrawButtons(const HudButton (&buttons)[HUD_MENU_BUTTON_COUNT], int selection);

    float rasterHeight = 0.0f;
    float reciprocalNearPlane = 0.0f;
    Im2DVertex quadVertices[6];
    Im2DVertex lineVertices[2];
    // Keyed by the name's text (digits are drawn from a scratch buffer); an image that could not be
    // read is kept as null, so that a missing file is not looked for again every frame.
    std::map<std::string, Texture*, std::less<>> textures;
    HudButton titleButtons[HUD_MENU_BUTTON_COUNT];
    HudButton pauseButtons[HUD_MENU_BUTTON_COUNT];
};
