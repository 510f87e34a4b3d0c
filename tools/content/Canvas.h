#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture under construction, row 0 at the top, with the few drawing operations the game's
// images need. Text goes through a TextRenderer.
class Canvas
{
public:
    Canvas(int width, int height, const RGBA& background);

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }

    // Alpha-blends colour over the pixel with a coverage of 0..1.
    void Blend(int x, int y, const RGBA& colour, float coverage);
    void Set(int x, int y, const RGBA& colour);
    RGBA Get(int x, int y) const;
    void FillRect(int x, int y, int w, int h, const RGBA& colour);
    void FrameRect(int x, int y, int w, int h, int thickness, const RGBA& colour);
    // A top-to-bottom blend from one colour to the other over the whole picture.
    void VerticalGradient(const RGBA& top, const RGBA& bottom);
    void FillCircle(float cx, float cy, float radius, const RGBA& colour);
    void FillPolygon(const std::vector<V2d>& points, const RGBA& colour);
    // Scatters a fixed pattern of light and dark specks (the same every run).
    void AddNoise(int strength, std::uint32_t seed);
    bool WritePng(const std::string& path) const;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
