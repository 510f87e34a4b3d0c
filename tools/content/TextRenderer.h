#pragma once

#include "platform/engine/EngineTypes.h"

#include <string>

class Canvas;
struct FT_LibraryRec_;
struct FT_FaceRec_;

// Sets text into a canvas with one TrueType font, anti-aliased.
class TextRenderer
{
public:
    explicit TextRenderer(const std::string& fontPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool IsReady() const { return face != nullptr; }
    // The advance width of the text at that pixel size.
    int Measure(const std::string& text, int pixelSize);
    // Draws with the baseline at y, starting at x.
    void Draw(Canvas& canvas, const std::string& text, int x, int baseline, int pixelSize,
              const RGBA& colour);
    void DrawCentred(Canvas& canvas, const std::string& text, int centreX, int baseline, int pixelSize,
                     const RGBA& colour);
    // The largest size up to pixelSize at which the text fits in width.
    int FitSize(const std::string& text, int pixelSize, int width);

private:
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
};
