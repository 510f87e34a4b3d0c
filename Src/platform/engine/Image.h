#pragma once

#include <cstddef>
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
// The most pixels any reader decodes (64 MiB of RGBA), whatever the sides claim.
constexpr long long IMAGE_MAX_PIXELS = 4096LL * 4096LL;
// The largest image file read into memory.
constexpr std::size_t IMAGE_MAX_FILE_BYTES = 256u * 1024u * 1024u;

// Reads a whole file through the path resolver; false when it is missing, unreadable or larger than
// IMAGE_MAX_FILE_BYTES.
bool ImageReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes);
// Tells on the error stream that a texture file is there but cannot be decoded; a missing file is
// no error (the readers try the next name).
void ImageReportUnreadable(const char* path);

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
// DDS files: DXT1, DXT3 and DXT5 blocks and uncompressed 24- and 32-bit RGB(A); only the top image
// is decoded.
Image* DdsImageRead(const char* path);
// The same decoders over bytes in memory (the fuzz targets feed these).
Image* BmpImageDecode(const std::uint8_t* data, std::size_t size);
Image* PngImageDecode(const std::uint8_t* data, std::size_t size);
Image* DdsImageDecode(const std::uint8_t* data, std::size_t size);
