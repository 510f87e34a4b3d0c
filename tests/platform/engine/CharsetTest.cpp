/*
 * Checks that the character set is built as an ordinary raster, a grid of glyph cells in two given
 * colours. Order matters: creation gives null until CharsetOpen has run, and the raster is
 * destroyed before CharsetClose. Pixel positions are worked out from the description
 * CharsetGetDesc fills, so no grid layout is fixed here.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace
{

// Rows are packed at four bytes a pixel with no padding; x and y must lie inside the raster, as
// nothing checks them.
RGBA PixelAt(const Raster* raster, const int x, const int y)
{
    const std::uint8_t* pixel = &raster->pixels[(static_cast<std::size_t>(y) * raster->width + x) * 4];
    return RGBA{pixel[0], pixel[1], pixel[2], pixel[3]};
}

bool operator==(const RGBA& a, const RGBA& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The game's colours: light grey text on a transparent dark grey.
TEST(CharsetTest, TheCharsetIsARasterInTheTwoColoursAndDiesWithRasterDestroy)
{
    const RGBA foreground{200, 200, 200, 255};
    const RGBA background{64, 64, 64, 0};
    EXPECT_EQ(CharsetCreate(&foreground, &background), nullptr) << "needs the charset buffer open";

    ASSERT_TRUE(CharsetOpen());
    EXPECT_EQ(CharsetCreate(nullptr, &background), nullptr);
    Charset* charset = CharsetCreate(&foreground, &background);
    ASSERT_NE(charset, nullptr);

    CharsetDesc desc;
    ASSERT_TRUE(CharsetGetDesc(charset, &desc));
    EXPECT_EQ(desc.glyphCount, CHARSET_GLYPH_COUNT);
    EXPECT_EQ(RasterGetWidth(charset), desc.columns * desc.glyphWidth);
    EXPECT_EQ(RasterGetHeight(charset), desc.rows * desc.glyphHeight);
    EXPECT_GE(desc.columns * desc.rows, desc.glyphCount);
    EXPECT_FALSE(CharsetGetDesc(nullptr, &desc));

    // The space (cell 0) is blank; 'A' (cell 33) has its outline in the foreground colour.
    EXPECT_TRUE(PixelAt(charset, 1, 1) == background);
    // The remainder gives the column and the quotient the row: with 16 columns, cell 33 would be
    // column 1, row 2.
    const int left = ('A' - CHARSET_FIRST_CHARACTER) % desc.columns * desc.glyphWidth;
    const int top = ('A' - CHARSET_FIRST_CHARACTER) / desc.columns * desc.glyphHeight;
    EXPECT_TRUE(PixelAt(charset, left + 1, top + 1) == foreground);
    EXPECT_TRUE(PixelAt(charset, left + 3, top + 3) == background);

    EXPECT_TRUE(RasterDestroy(charset));
    CharsetClose();
    EXPECT_FALSE(CharsetIsOpen());
}

} // namespace
