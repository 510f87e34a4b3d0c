#pragma once

#include <cstdint>
#include <vector>

// Images: decoded pixels on their way to a texture raster. The readers give RGBA, 8 bits a channel,
// top row first, whatever the file stored.
struct Image
{
    int width = 0;
    int height = 0;
    // False when the file had no alpha of its own (the alpha bytes are then 255).
    bool hasAlpha = false;
    std::vector<std::uint8_t> pixels;
};

// Null for a size below 1 or above the largest the readers take.
Image* ImageCreate(int width, int height);
// Null does nothing.
bool ImageDestroy(Image* image);

// The largest width or height any reader accepts; a bigger claim in a file is refused before any
// allocation.
constexpr int IMAGE_MAX_SIDE = 16384;

// Image formats by file extension. The shell registers "bmp" and "png" readers at engine start.
using ImageReader = Image* (*)(const char* path);
using ImageWriter = bool (*)(const Image* image, const char* path);

bool ImageRegisterFormat(const char* extension, ImageReader reader, ImageWriter writer);
// Letter case is ignored.
ImageReader ImageGetReader(const char* extension);
// The registered extensions in registration order, for readers that try each one.
int ImageGetFormatCount();
const char* ImageGetFormatExtension(int index);

// Each answers null for a missing, truncated or malformed file. The path goes through the path
// resolver.
Image* BmpImageRead(const char* path);
Image* PngImageRead(const char* path);
// The same decoders over bytes in memory (the fuzz targets feed these).
Image* BmpImageDecode(const std::uint8_t* data, std::size_t size);
Image* PngImageDecode(const std::uint8_t* data, std::size_t size);
