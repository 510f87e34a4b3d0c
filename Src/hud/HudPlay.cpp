// The play HUD: the chain's gauges, the equaliser, the chain panel and boost bar, the intro tour's
// cards and the mission and race banners.
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "hud/Hud.h"

#include <cstdio>

namespace
{

// An image at a fixed place on the virtual screen.
struct PlacedImage
{
    const char* image = nullptr;
    // x and y are the lower left corner, as DrawQuad takes them.
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// The cards in the left half span y 128 to 640, so their top edge meets the bottom of the chain
// panel.
constexpr PlacedImage BUILDERS_CARD{"BuildersCard", 0.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage JOGGERS_CARD{"JoggersCard", 0.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage MIMES_CARD{"MimesCard", 0.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage GRANNIES_CARD{"GranniesCard", 0.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage FAT_MEN_CARD{"FatMenCard", 0.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage BUSKERS_CARD{"BuskersCard", 0.0f, 128.0f, 512.0f, 512.0f};
// These two take the right half of the screen instead, from x = 512 to 1024.
constexpr PlacedImage SILENCERS_CARD{"SilencersCard", 512.0f, 128.0f, 512.0f, 512.0f};
constexpr PlacedImage CLEF_CARD{"ClefCard", 512.0f, 128.0f, 512.0f, 512.0f};
// Centred: 128 units stay free on either side of the 768.
constexpr PlacedImage RACE_HINT{"racehint", 128.0f, 300.0f, 768.0f, 256.0f};
// Wider than the screen: it runs off the right edge.
constexpr PlacedImage TROLLEY_HINT{"trolleyhint", 128.0f, 300.0f, 1024.0f, 256.0f};
// The banners share a lower edge at y = 600 and grow upwards from it, to 632, 728 or 664 by their
// height. Two drawn in one frame overlap, with the later one on top.
constexpr PlacedImage TROLLEY_MISSION{"trolleymission", 128.0f, 600.0f, 768.0f, 32.0f};
constexpr PlacedImage TROLLEY_MISSION_HELPER{"trolleymissionhelper", 128.0f, 600.0f, 768.0f, 128.0f};
constexpr PlacedImage TROLLEY_MISSION_COMPLETE{"trolleymissioncomplete", 128.0f, 600.0f, 768.0f, 64.0f};
constexpr PlacedImage RACE_OBJECTIVE{"raceobjective", 128.0f, 600.0f, 768.0f, 64.0f};
constexpr PlacedImage RACE_WON{"racewon", 128.0f, 600.0f, 768.0f, 64.0f};
constexpr PlacedImage RACE_LOST{"racelost", 128.0f, 600.0f, 768.0f, 64.0f};
constexpr PlacedImage GAME_WON{"youwin", 128.0f, 300.0f, 768.0f, 256.0f};
constexpr PlacedImage GAME_LOST{"youlose", 128.0f, 300.0f, 768.0f, 256.0f};

// The six gauges, left to right, each an icon with its fill revealed from the bottom.
constexpr int POWER_ICON_COUNT = 6;
// Wider than the 60 units between icons, so neighbours overlap by 15 and the right one is drawn
// over the left.
constexpr float POWER_ICON_SIZE = 75.0f;
constexpr float POWER_ICON_Y = 10.0f;

struct PowerIcon
{
    float x = 0.0f;
    const char* icon = nullptr;
    const char* fill = nullptr;
};

// The order has to match the values and colours arrays in DrawPowerIcons, which pair with this
// table by index. The last icon ends at x = 1015, just inside the screen.
constexpr PowerIcon POWER_ICONS[POWER_ICON_COUNT] = {
    {640.0f, "icon_speed", "icon_speedfill"},           {700.0f, "icon_strength", "icon_strengthfill"},
    {760.0f, "icon_stability", "icon_stabilityfill"},   {820.0f, "icon_maneouv", "icon_maneouvfill"},
    {880.0f, "icon_attraction", "icon_attractionfill"}, {940.0f, "icon_invinc", "icon_invincfill"},
};

// Above this the speed icon warns in red.
constexpr float SPEED_WARNING = 0.83f;

// Bar i starts at 35 + 5 * i, so the last of the 23 stands at x = 145 and its second line at 147,
// well inside the panel's 20 to 276.
constexpr float EQUALISER_FIRST_BAR_X = 35.0f;
constexpr float EQUALISER_BAR_STEP = 5.0f;
// Each bar is two lines this far apart.
constexpr float EQUALISER_LINE_GAP = 2.0f;
constexpr float EQUALISER_FLOOR_Y = 24.0f;
constexpr float EQUALISER_BAR_HEIGHT = 64.0f;

// The link icons overlap: 16 wide, 13 apart, and a long chain runs past the panel.
constexpr float LINK_FIRST_X = 60.0f;
// Link i starts at 60 + 13 * i. The panel is 512 wide, so the 35th link, from 502 to 518, is the
// first to cross its edge.
constexpr float LINK_STEP = 13.0f;
constexpr float LINK_Y = 744.0f;
constexpr float LINK_SIZE = 16.0f;

// The bar lies inside the chain panel, below the row of links.
constexpr float BOOST_X = 62.0f;
constexpr float BOOST_Y = 714.0f;
constexpr float BOOST_WIDTH = 128.0f;
constexpr float BOOST_HEIGHT = 16.0f;

// The objective banner leaves the countdown alone for its last seconds.
constexpr int RACE_OBJECTIVE_LAST_SECOND = 4;

constexpr float DIGIT_SIZE = 64.0f;

// White leaves the image's own colours unchanged. The helper stands outside the class and
// therefore goes through the public DrawQuad.
void DrawPlacedImage(Hud& hud, const PlacedImage& placed)
{
    hud.DrawQuad(placed.x, placed.y, placed.w, placed.h, COLOUR_WHITE, placed.image);
}

// A link's grip by colour, red for the weakest.
const HudColour& LinkColour(const float strength)
{
    // Each limit belongs to the band above it: exactly 0.25 is orange, exactly 0.75 is white. The
    // returned references are to namespace constants, so they stay valid after the call.
    if (strength < 0.25f)
    {
        return COLOUR_RED;
    }
    if (strength < 0.5f)
    {
        return COLOUR_ORANGE;
    }
    if (strength < 0.75f)
    {
        return COLOUR_YELLOW;
    }
    return COLOUR_WHITE;
}

} // namespace

void Hud::DrawPowerIcons(const float speed, const float manoeuvrability, const float strength,
                         const float stability, const float attraction, const float invincibility,
                         const bool strengthWarning)
{
    // Reordered from the parameters into the left-to-right order of POWER_ICONS: manoeuvrability
    // is the second argument but the fourth icon.
    const float values[POWER_ICON_COUNT] = {speed,           strength,   stability,
                                            manoeuvrability, attraction, invincibility};
    const HudColour* colours[POWER_ICON_COUNT] = {
        speed > SPEED_WARNING ? &COLOUR_RED : &COLOUR_WHITE,
        strengthWarning ? &COLOUR_RED : &COLOUR_WHITE,
        &COLOUR_WHITE,
        &COLOUR_WHITE,
        &COLOUR_WHITE,
        &COLOUR_WHITE,
    };
    for (int i = 0; i < POWER_ICON_COUNT; ++i)
    {
        const PowerIcon& icon = POWER_ICONS[i];
        // Only the icon underneath takes the warning red; the fill stays white and has to be drawn
        // after it to lie on top.
        DrawQuad(icon.x, POWER_ICON_Y, POWER_ICON_SIZE, POWER_ICON_SIZE, *colours[i], icon.icon);
        // Values are expected in 0 to 1 and are not clamped. A value of 0.4 gives a fill 30 high
        // out of 75, showing the lowest 40 per cent of the fill image.
        DrawQuadFillV(icon.x, POWER_ICON_Y, POWER_ICON_SIZE, values[i] * POWER_ICON_SIZE, POWER_ICON_SIZE,
                      COLOUR_WHITE, icon.fill);
    }
}

void Hud::DrawEqualiser(const float* levels)
{
    DrawQuad(20.0f, 10.0f, 256.0f, 128.0f, COLOUR_WHITE, "equaliserpanel");
    if (levels == nullptr)
    {
        return;
    }
    // The array carries no length, so the caller must supply all 23 levels.
    for (int i = 0; i < HUD_EQUALISER_BAR_COUNT; ++i)
    {
        const float x = EQUALISER_FIRST_BAR_X + EQUALISER_BAR_STEP * static_cast<float>(i);
        // A level of 0.5 gives a height of 32, a line from y = 24 to 56; a full level reaches 88.
        const float height = levels[i] * EQUALISER_BAR_HEIGHT;
        DrawLine(x, EQUALISER_FLOOR_Y, height, COLOUR_WHITE, nullptr);
        DrawLine(x + EQUALISER_LINE_GAP, EQUALISER_FLOOR_Y, height, COLOUR_WHITE, nullptr);
    }
}

void Hud::DrawChainPanel(const Chain& chain)
{
    DrawQuad(0.0f, 640.0f, 512.0f, 128.0f, COLOUR_WHITE, "chainboostpanel");
    float x = LINK_FIRST_X;
    for (const ChainLink* link : chain.links)
    {
        if (link != nullptr)
        {
            DrawQuad(x, LINK_Y, LINK_SIZE, LINK_SIZE, LinkColour(link->GetStrength()), "link");
        }
        // Advances for a null link as well, so a missing link shows as a gap and the others keep
        // their places.
        x += LINK_STEP;
    }
}

void Hud::DrawBoostBar(const float energy)
{
    // An energy of 0.5 draws x 62 to 126 with the left half of the image. DrawChainPanel has to
    // come first, since its panel covers this area.
    DrawQuadFillH(BOOST_X, BOOST_Y, energy * BOOST_WIDTH, BOOST_WIDTH, BOOST_HEIGHT, COLOUR_WHITE,
                  "boostbar");
}

// The card, hint and mission methods keep no state: each draws for the current frame only, so the
// caller repeats the call for as long as the image should show.
void Hud::DrawBuildersCard()
{
    DrawPlacedImage(*this, BUILDERS_CARD);
}

void Hud::DrawJoggersCard()
{
    DrawPlacedImage(*this, JOGGERS_CARD);
}

void Hud::DrawMimesCard()
{
    DrawPlacedImage(*this, MIMES_CARD);
}

void Hud::DrawGranniesCard()
{
    DrawPlacedImage(*this, GRANNIES_CARD);
}

void Hud::DrawSilencersCard()
{
    DrawPlacedImage(*this, SILENCERS_CARD);
}

void Hud::DrawClefCard()
{
    DrawPlacedImage(*this, CLEF_CARD);
}

void Hud::DrawFatMenCard()
{
    DrawPlacedImage(*this, FAT_MEN_CARD);
}

void Hud::DrawBuskersCard()
{
    DrawPlacedImage(*this, BUSKERS_CARD);
}

void Hud::DrawRaceHint()
{
    DrawPlacedImage(*this, RACE_HINT);
}

void Hud::DrawTrolleyHint()
{
    DrawPlacedImage(*this, TROLLEY_HINT);
}

void Hud::DrawTrolleyMission()
{
    DrawPlacedImage(*this, TROLLEY_MISSION);
}

void Hud::DrawTrolleyMissionHelper()
{
    DrawPlacedImage(*this, TROLLEY_MISSION_HELPER);
}

void Hud::DrawTrolleyMissionComplete()
{
    DrawPlacedImage(*this, TROLLEY_MISSION_COMPLETE);
}

void Hud::DrawRaceObjective(const int secondsLeft)
{
    // Shown at 5 seconds, gone at 4.
    if (secondsLeft > RACE_OBJECTIVE_LAST_SECOND)
    {
        DrawPlacedImage(*this, RACE_OBJECTIVE);
    }
}

void Hud::DrawNumber(const int x, const int y, const int n)
{
    if (n < 0)
    {
        return;
    }
    // Any int's digits fit, with the terminator.
    char text[12] = {};
    const int length = std::snprintf(text, sizeof(text), "%i", n);
    // snprintf answers the length the full text would need, so a value of 12 or more would mean
    // the digits were cut.
    if (length <= 0 || length >= static_cast<int>(sizeof(text)))
    {
        return;
    }
    // Each digit is drawn from the image named by the digit alone.
    char digit[2] = {};
    // For x = 512 and n = 125 the three digits take 192 units, so they start at 416, 480 and 544.
    // y is their lower edge, not their centre.
    const float left = static_cast<float>(x) - 0.5f * DIGIT_SIZE * static_cast<float>(length);
    for (int k = 0; k < length; ++k)
    {
        // The second byte stays zero and ends the string. Reusing the buffer is fine because the
        // texture map keeps its own copy of the name.
        digit[0] = text[k];
        DrawQuad(left + DIGIT_SIZE * static_cast<float>(k), static_cast<float>(y), DIGIT_SIZE, DIGIT_SIZE,
                 COLOUR_WHITE, digit);
    }
}

void Hud::DrawRaceResult(const bool won)
{
    // The result takes the same place as the race objective banner, while the game's result below
    // uses the middle of the screen.
    DrawPlacedImage(*this, won ? RACE_WON : RACE_LOST);
}

void Hud::DrawGameResult(const bool won)
{
    DrawPlacedImage(*this, won ? GAME_WON : GAME_LOST);
}
