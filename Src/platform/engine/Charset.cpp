/*
 * Builds a font raster in memory: a grid of fixed cells, each but the first holding a hollow box
 * in the foreground colour. CharsetOpen must succeed before CharsetCreate will build one; the open
 * flag is the state they share. Closing clears the flag and leaves rasters already made untouched.
 */
#include "Charset.h"
#include "EngineTestHooks.h"

#include "EngineLifecycle.h"

namespace
{

bool charsetOpen = false;

// Rounds up, so a partly filled last row would still count: (96 + 16 - 1) / 16 = 6 rows, which
// makes a raster of 128 by 48 pixels.
constexpr int CHARSET_ROWS = (CHARSET_GLYPH_COUNT + CHARSET_COLUMNS - 1) / CHARSET_COLUMNS;

void PutPixel(Raster* raster, const int x, const int y, const RGBA& colour)
{
    // There is no bounds check: the caller must stay inside the raster and have sized pixels to
    // four bytes each.
    std::uint8_t* pixel = &raster->pixels[(static_cast<std::size_t>(y) * raster->width + x) * 4];
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
    pixel[3] = colour.alpha;
}

// Every printable glyph but the space is a box one pixel inside its cell.
void DrawGlyph(Raster* raster, const int glyph, const RGBA& foreground)
{
    // The glyph index is the character code minus 32: 'A' is 65 - 32 = 33, column 1, row 2, so its
    // cell starts at (8, 16) and its box runs from (9, 17) to (14, 22).
    const int left = (glyph % CHARSET_COLUMNS) * CHARSET_GLYPH_WIDTH;
    const int top = (glyph / CHARSET_COLUMNS) * CHARSET_GLYPH_HEIGHT;
    for (int y = 1; y < CHARSET_GLYPH_HEIGHT - 1; ++y)
    {
        for (int x = 1; x < CHARSET_GLYPH_WIDTH - 1; ++x)
        {
            const bool edge =
                x == 1 || y == 1 || x == CHARSET_GLYPH_WIDTH - 2 || y == CHARSET_GLYPH_HEIGHT - 2;
            if (edge)
            {
                PutPixel(raster, left + x, top + y, foreground);
            }
        }
    }
}

} // namespace

bool CharsetOpen()
{
    engine_test::RecordCall("CharsetOpen");
    // A forced failure is already recorded and leaves charsetOpen as it was.
    if (engine_test::ShouldFail("CharsetOpen"))
    {
        return false;
    }
    charsetOpen = true;
    return true;
}

void CharsetClose()
{
    engine_test::RecordCall("CharsetClose");
    charsetOpen = false;
}

bool CharsetIsOpen()
{
    return charsetOpen;
}

Charset* CharsetCreate(const RGBA* foreground, const RGBA* background)
{
    if (!charsetOpen || foreground == nullptr || background == nullptr)
    {
        return nullptr;
    }
    Raster* raster = RasterCreate(CHARSET_COLUMNS * CHARSET_GLYPH_WIDTH, CHARSET_ROWS * CHARSET_GLYPH_HEIGHT,
                                  32, RASTER_TYPE_TEXTURE);
    if (raster == nullptr)
    {
        return nullptr;
    }
    const std::size_t count =
        static_cast<std::size_t>(raster->width) * static_cast<std::size_t>(raster->height);
    raster->pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i)
    {
        raster->pixels[i * 4] = background->red;
        raster->pixels[i * 4 + 1] = background->green;
        raster->pixels[i * 4 + 2] = background->blue;
        raster->pixels[i * 4 + 3] = background->alpha;
    }
    // Glyph 0 is the space, which stays plain background.
    for (int glyph = 1; glyph < CHARSET_GLYPH_COUNT; ++glyph)
    {
        DrawGlyph(raster, glyph, *foreground);
    }
    ++raster->pixelVersion;
    return raster;
}

bool CharsetGetDesc(const Charset* charset, CharsetDesc* desc)
{
    if (charset == nullptr || desc == nullptr)
    {
        return false;
    }
    // The layout is the same for every charset, so nothing is read from the raster.
    desc->glyphWidth = CHARSET_GLYPH_WIDTH;
    desc->glyphHeight = CHARSET_GLYPH_HEIGHT;
    desc->glyphCount = CHARSET_GLYPH_COUNT;
    desc->columns = CHARSET_COLUMNS;
    desc->rows = CHARSET_ROWS;
    return true;
}
