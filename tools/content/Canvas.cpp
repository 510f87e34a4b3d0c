/*
 * Keeps a picture as one flat array of RGBA bytes, draws shapes into it and saves it as a PNG.
 * Rectangles, gradients and noise end in Set, which replaces a pixel outright, while circles and
 * polygons end in Blend, which lays a colour over what is there. Both ignore coordinates off the
 * picture, so a shape may hang over an edge. Drawing is immediate, so later calls cover earlier
 * ones and a gradient belongs before the shapes.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Linear step from a to b, rounded to the nearest whole value: Mix(10, 20, 0.25) gives 12.5, which
// becomes 13.
std::uint8_t Mix(const std::uint8_t a, const std::uint8_t b, const float t)
{
    const float value = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
} // namespace

// Sizes below 1 are raised to 1, so the pixel array is never empty. It is sized from the members,
// which works because width and height are declared before pixels.
Canvas::Canvas(const int w, const int h, const RGBA& background)
    : width(std::max(1, w)), height(std::max(1, h)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0)
{
    FillRect(0, 0, width, height, background);
}

void Canvas::Set(const int x, const int y, const RGBA& colour)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return;
    }
    // Widening to size_t before multiplying avoids int overflow on big pictures. With a width of
    // 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4u];
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
    p[3] = colour.alpha;
}

RGBA Canvas::Get(const int x, const int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return RGBA{};
    }
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4u];
    return RGBA{p[0], p[1], p[2], p[3]};
}

void Canvas::Blend(const int x, const int y, const RGBA& colour, const float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
    {
        return;
    }
    const float a = std::min(1.0f, coverage) * static_cast<float>(colour.alpha) / 255.0f;
    const RGBA old = Get(x, y);
    const float oldAlpha = static_cast<float>(old.alpha) / 255.0f;
    const float outAlpha = a + oldAlpha * (1.0f - a);
    // Old pixel and new colour are both fully transparent here, and going on would divide by zero.
    if (outAlpha <= 0.0f)
    {
        return;
    }
    // Colour over colour, weighted by alpha, so text on a transparent icon keeps its own colour.
    const float keep = oldAlpha * (1.0f - a) / outAlpha;
    // Opaque colour at coverage 0.5 on an empty pixel gives outAlpha 0.5, keep 0 and put 1, so the
    // colour stays at full strength and the alpha is stored as 128.
    const float put = a / outAlpha;
    RGBA out;
    out.red = static_cast<std::uint8_t>(std::lround(old.red * keep + colour.red * put));
    out.green = static_cast<std::uint8_t>(std::lround(old.green * keep + colour.green * put));
    out.blue = static_cast<std::uint8_t>(std::lround(old.blue * keep + colour.blue * put));
    out.alpha = static_cast<std::uint8_t>(std::lround(outAlpha * 255.0f));
    Set(x, y, out);
}

// The loops cover the overlap of rectangle and picture, right and bottom edges excluded; a zero or
// negative size draws nothing. x = -2 with w = 5 fills columns 0 to 2.
void Canvas::FillRect(const int x, const int y, const int w, const int h, const RGBA& colour)
{
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
    {
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
        {
            Set(column, row, colour);
        }
    }
}

// The border lies inside the rectangle. Its corners are filled twice, which does not show even
// with a translucent colour because FillRect replaces pixels.
void Canvas::FrameRect(const int x, const int y, const int w, const int h, const int thickness,
                       const RGBA& colour)
{
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
}

void Canvas::VerticalGradient(const RGBA& top, const RGBA& bottom)
{
    for (int row = 0; row < height; ++row)
    {
        // Dividing by height - 1 makes the last row exactly bottom; a picture one row high gets
        // top instead of a division by zero.
        const float t = height > 1 ? static_cast<float>(row) / static_cast<float>(height - 1) : 0.0f;
        const RGBA c{Mix(top.red, bottom.red, t), Mix(top.green, bottom.green, t),
                     Mix(top.blue, bottom.blue, t), Mix(top.alpha, bottom.alpha, t)};
        FillRect(0, row, width, 1, c);
    }
}

void Canvas::FillCircle(const float cx, const float cy, const float radius, const RGBA& colour)
{
    // The box is a pixel wider than the circle on each side, since the soft edge reaches half a
    // pixel beyond the radius.
    const int x0 = static_cast<int>(std::floor(cx - radius - 1.0f));
    const int x1 = static_cast<int>(std::ceil(cx + radius + 1.0f));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1.0f));
    const int y1 = static_cast<int>(std::ceil(cy + radius + 1.0f));
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Coverage falls from 1 to 0 across one pixel: with a radius of 10, a pixel centre 9.5
            // away gets 1, 10 away gets 0.5 and 10.5 away gets 0.
            Blend(x, y, colour, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

// The outline closes itself from the last point to the first. Samples are summed for a whole row
// before each pixel is blended once, because blending sample by sample would build up a different
// alpha at the edges.
void Canvas::FillPolygon(const std::vector<V2d>& points, const RGBA& colour)
{
    if (points.size() < 3)
    {
        return;
    }
    // Even-odd scanlines with four samples a pixel in each direction for soft edges.
    const int samples = 4;
    std::vector<float> coverage(static_cast<std::size_t>(width), 0.0f);
    std::vector<float> crossings;
    for (int y = 0; y < height; ++y)
    {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < samples; ++s)
        {
            const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / samples;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                const V2d& a = points[i];
                const V2d& b = points[(i + 1) % points.size()];
                // Counting one end of an edge but not the other keeps a corner on the sample line
                // from counting twice where the outline passes through it. Horizontal edges never
                // match, so dy is not zero.
                if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                {
                    const float dy = b.y - a.y;
                    crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / dy);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            {
                for (int sx = 0; sx < width * samples; ++sx)
                {
                    const float x = (static_cast<float>(sx) + 0.5f) / samples;
                    if (x >= crossings[i] && x < crossings[i + 1])
                    {
                        // Each of the 16 samples adds 1/16, so a pixel with 8 of them inside gets
                        // 0.5.
                        coverage[static_cast<std::size_t>(sx / samples)] += 1.0f / (samples * samples);
                        any = true;
                    }
                }
            }
        }
        if (!any)
        {
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            Blend(x, y, colour, coverage[static_cast<std::size_t>(x)]);
        }
    }
}

// Steps a linear congruential generator once per pixel and adds one offset to red, green and blue
// alike, leaving alpha as it was. strength must not be negative.
void Canvas::AddNoise(const int strength, std::uint32_t seed)
{
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat quickly. A
            // strength of 8 gives remainders 0 to 16, so offsets from -8 to 8.
            const int offset =
                static_cast<int>((seed >> 24) % static_cast<std::uint32_t>(2 * strength + 1)) - strength;
            RGBA c = Get(x, y);
            c.red = static_cast<std::uint8_t>(std::clamp(c.red + offset, 0, 255));
            c.green = static_cast<std::uint8_t>(std::clamp(c.green + offset, 0, 255));
            c.blue = static_cast<std::uint8_t>(std::clamp(c.blue + offset, 0, 255));
            Set(x, y, c);
        }
    }
}

bool Canvas::WritePng(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        // libpng wants one pointer per row; these point straight into pixels, so nothing is
        // copied.
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4u]);
    }
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at this point, so a failed close counts as a failed
    // write.
    return std::fclose(file) == 0;
}
