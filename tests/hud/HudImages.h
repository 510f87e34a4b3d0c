#pragma once

// HUD images from the built content compared with frames read back from a real window: an element
// is shown where its texels, tinted and blended over what lay beneath, are what the frame holds.

#include "hud/HudColour.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hud_test
{

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

using Pixels = std::vector<std::uint8_t>;

struct ImageDeleter
{
    void operator()(Image* image) const { ImageDestroy(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

inline ImagePtr LoadHudImage(const std::string& name)
{
    return ImagePtr(PngImageRead((std::string(GAME_DATA_DIR) + "/textures/" + name + ".png").c_str()));
}

inline RGBA PixelAt(const Pixels& frame, const int x, const int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * SCREEN_WIDTH + static_cast<std::size_t>(x)) * 4u;
    return RGBA{frame[i], frame[i + 1], frame[i + 2], 255};
}

inline RGBA TexelAt(const Image& image, const int x, const int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4u;
    return RGBA{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

// The texel tinted by the quad's colour and blended by its alpha over what lay beneath.
inline bool ShowsTexel(const RGBA& seen, const RGBA& texel, const HudColour& tint, const RGBA& under)
{
    const float alpha = (texel.alpha / 255.0f) * (tint.alpha / 255.0f);
    const auto channel = [alpha](const int texelChannel, const int tintChannel, const int underChannel)
    {
        const float source = texelChannel * (tintChannel / 255.0f);
        return source * alpha + underChannel * (1.0f - alpha);
    };
    const float expected[3] = {channel(texel.red, tint.red, under.red),
                               channel(texel.green, tint.green, under.green),
                               channel(texel.blue, tint.blue, under.blue)};
    const int actual[3] = {seen.red, seen.green, seen.blue};
    for (int c = 0; c < 3; ++c)
    {
        if (std::abs(expected[c] - static_cast<float>(actual[c])) > 8.0f)
        {
            return false;
        }
    }
    return true;
}

// One element drawn at its image's own size: texel (tx, ty) lands on pixel (left + tx, top + ty).
// Over another HUD element only the element's opaque texels can be judged.
struct Placed
{
    const Image* image = nullptr;
    int left = 0;
    int top = 0;
    HudColour tint = COLOUR_WHITE;
    bool opaqueOnly = false;
};

struct Counts
{
    int judged = 0;
    int wrong = 0;
};

// Over the texel rectangle [x0, x1) x [y0, y1).
inline Counts Compare(const Pixels& drawn, const Pixels& under, const Placed& placed, const int x0,
                      const int y0, const int x1, const int y1)
{
    Counts counts;
    for (int ty = y0; ty < y1; ++ty)
    {
        for (int tx = x0; tx < x1; ++tx)
        {
            const RGBA texel = TexelAt(*placed.image, tx, ty);
            if (placed.opaqueOnly && texel.alpha != 255)
            {
                continue;
            }
            const int x = placed.left + tx;
            const int y = placed.top + ty;
            ++counts.judged;
            if (!ShowsTexel(PixelAt(drawn, x, y), texel, placed.tint, PixelAt(under, x, y)))
            {
                ++counts.wrong;
            }
        }
    }
    return counts;
}

// The share of the image's opaque texels in the texel rectangle [x0, x1) x [y0, y1) (the whole image
// when none is given) that the frame shows as they are, the image placed at (left, top): what lay
// beneath does not show through them. Texels off the screen are not judged; 0 when none is.
inline float ShownShare(const Pixels& frame, const Image& image, const int left, const int top,
                        const HudColour& tint = COLOUR_WHITE, int x0 = 0, int y0 = 0, int x1 = -1,
                        int y1 = -1)
{
    x1 = x1 < 0 ? image.width : x1;
    y1 = y1 < 0 ? image.height : y1;
    x0 = std::max(x0, -left);
    y0 = std::max(y0, -top);
    x1 = std::min(x1, SCREEN_WIDTH - left);
    y1 = std::min(y1, SCREEN_HEIGHT - top);
    if (x1 <= x0 || y1 <= y0 || frame.size() < static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 4u)
    {
        return 0.0f;
    }
    const Counts counts = Compare(frame, frame, {&image, left, top, tint, true}, x0, y0, x1, y1);
    if (counts.judged == 0)
    {
        return 0.0f;
    }
    return static_cast<float>(counts.judged - counts.wrong) / static_cast<float>(counts.judged);
}

} // namespace hud_test
