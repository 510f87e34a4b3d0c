#pragma once

#include <cstdint>

// A colour of the HUD as RGBA bytes. Quads tint their image with it; the engine's 2D vertices take it
// packed as alpha, red, green, blue.
struct HudColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

inline constexpr HudColour COLOUR_WHITE{255, 255, 255, 255};
inline constexpr HudColour COLOUR_BLACK{0, 0, 0, 255};
inline constexpr HudColour COLOUR_RED{255, 64, 64, 255};
inline constexpr HudColour COLOUR_GREEN{64, 200, 64, 255};
inline constexpr HudColour COLOUR_BLUE{64, 64, 200, 255};
inline constexpr HudColour COLOUR_YELLOW{200, 200, 64, 255};
inline constexpr HudColour COLOUR_MAGENTA{200, 64, 200, 255};
inline constexpr HudColour COLOUR_CYAN{64, 200, 200, 255};
inline constexpr HudColour COLOUR_ORANGE{255, 128, 0, 255};
// Menu buttons that are not selected.
inline constexpr HudColour COLOUR_GREY{192, 192, 194, 255};
