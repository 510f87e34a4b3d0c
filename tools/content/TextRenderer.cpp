/*
 * Measures and draws single lines of text with FreeType, using one font face opened at
 * construction. Each call sets the pixel size anew, so calls may use different sizes in any order.
 * Text is read byte by byte, one glyph for each byte.
 */
#include "TextRenderer.h"

#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

TextRenderer::TextRenderer(const std::string& fontPath)
{
    if (FT_Init_FreeType(&library) != 0)
    {
        library = nullptr;
        return;
    }
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
    {
        // Without a face Measure answers 0 and Draw does nothing, so callers need no check.
        std::fprintf(stderr, "cannot open the font %s\n", fontPath.c_str());
        face = nullptr;
    }
}

TextRenderer::~TextRenderer()
{
    // The face goes first, because closing the library also destroys the faces it still holds.
    if (face != nullptr)
    {
        FT_Done_Face(face);
    }
    if (library != nullptr)
    {
        FT_Done_FreeType(library);
    }
}

int TextRenderer::Measure(const std::string& text, const int pixelSize)
{
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        return 0;
    }
    long width = 0;
    for (const char c : text)
    {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
        {
            // Advances are in 1/64 pixel: 640 becomes 10.
            width += face->glyph->advance.x >> 6;
        }
    }
    return static_cast<int>(width);
}

void TextRenderer::Draw(Canvas& canvas, const std::string& text, const int x, const int baseline,
                        const int pixelSize, const RGBA& colour)
{
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    {
        return;
    }
    int penX = x;
    for (const char c : text)
    {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0)
        {
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned int row = 0; row < bitmap.rows; ++row)
        {
            for (unsigned int column = 0; column < bitmap.width; ++column)
            {
                const unsigned char value =
                    bitmap.buffer[row * static_cast<unsigned int>(bitmap.pitch) + column];
                if (value == 0)
                {
                    continue;
                }
                // bitmap_top is the distance from the baseline up to the first row, so it is
                // subtracted. The grey value, 1 to 255, becomes the blend strength.
                canvas.Blend(penX + glyph->bitmap_left + static_cast<int>(column),
                             baseline - glyph->bitmap_top + static_cast<int>(row), colour,
                             static_cast<float>(value) / 255.0f);
            }
        }
        penX += static_cast<int>(glyph->advance.x >> 6);
    }
}

void TextRenderer::DrawCentred(Canvas& canvas, const std::string& text, const int centreX, const int baseline,
                               const int pixelSize, const RGBA& colour)
{
    Draw(canvas, text, centreX - Measure(text, pixelSize) / 2, baseline, pixelSize, colour);
}

// Shrinks one pixel at a time and stops at 6, even if the text is still too wide. A starting size
// of 6 or less comes back unchanged.
int TextRenderer::FitSize(const std::string& text, const int pixelSize, const int width)
{
    int size = pixelSize;
    while (size > 6 && Measure(text, size) > width)
    {
        --size;
    }
    return size;
}
