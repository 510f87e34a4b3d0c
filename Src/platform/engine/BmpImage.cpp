/*
 * Turns BMP bytes into an Image with four bytes per pixel in red, green, blue, alpha order.
 * BmpImageRead loads a file and hands its bytes to BmpImageDecode, which checks the header, lets
 * SDL parse the data and then copies the converted rows into a new Image. A failed step gives
 * null, after the SDL objects made so far are released.
 */
#include "Image.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace
{

std::int32_t ReadInt32(const std::uint8_t* bytes)
{
    // Assembles the bytes lowest first whatever the host's byte order, then copies the bits into a
    // signed value, so FF FF FF FF reads as -1.
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    std::int32_t result = 0;
    std::memcpy(&result, &value, sizeof(result));
    return result;
}

std::int32_t ReadInt16(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// SDL trusts the sizes a header claims; a file that says it is huge but holds a few bytes is turned
// away here, before SDL allocates for it.
bool HeaderIsSane(const std::uint8_t* data, const std::size_t size)
{
    constexpr std::size_t fileHeaderBytes = 14;
    // These 26 bytes cover the smallest header: its last field, at offset 24, ends with byte 25.
    if (size < fileHeaderBytes + 12 || data[0] != 'B' || data[1] != 'M')
    {
        return false;
    }
    const std::int32_t infoBytes = ReadInt32(data + fileHeaderBytes);
    long long width = 0;
    long long height = 0;
    int bitsPerPixel = 0;
    int compression = 0;
    if (infoBytes == 12)
    {
        width = ReadInt16(data + 18);
        height = ReadInt16(data + 20);
        bitsPerPixel = ReadInt16(data + 24);
    }
    else if (infoBytes >= 40 && size >= fileHeaderBytes + 40)
    {
        width = ReadInt32(data + 18);
        height = ReadInt32(data + 22);
        bitsPerPixel = ReadInt16(data + 28);
        compression = ReadInt32(data + 30);
    }
    else
    {
        return false;
    }
    if (height < 0)
    {
        // A negative height marks rows stored top-down. In long long even the smallest 32-bit
        // value can be negated.
        height = -height;
    }
    if (width < 1 || height < 1 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE ||
        width * height > IMAGE_MAX_PIXELS || bitsPerPixel < 1 || bitsPerPixel > 32)
    {
        return false;
    }
    // Plain rows (with or without bit fields) must all be in the file. Run-length data packs at most
    // 255 pixels into two bytes.
    constexpr int plain = 0;
    constexpr int bitFields = 3;
    if (compression == plain || compression == bitFields)
    {
        // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
        // 12 bytes.
        const long long rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
        return rowBytes * height <= static_cast<long long>(size);
    }
    // 255 pixels in two bytes is 127.5 per byte, rounded up to 128, so a 1000-byte file may claim
    // up to 128000 pixels.
    return width * height <= 128LL * static_cast<long long>(size);
}

} // namespace

Image* BmpImageDecode(const std::uint8_t* data, const std::size_t size)
{
    if (data == nullptr || size > IMAGE_MAX_FILE_BYTES || !HeaderIsSane(data, size))
    {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr)
    {
        return nullptr;
    }
    // The 1 makes SDL close the stream, also when loading fails.
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
    if (loaded == nullptr)
    {
        return nullptr;
    }
    // Read before the conversion, because the RGBA32 surface has an alpha mask whatever the source
    // had.
    const bool hasAlpha = loaded->format->Amask != 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr)
    {
        return nullptr;
    }
    Image* image = ImageCreate(rgba->w, rgba->h);
    if (image != nullptr)
    {
        image->hasAlpha = hasAlpha;
        const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
        {
            // SDL may pad its rows (pitch) while the image's rows are packed, so each row is
            // copied by itself.
            std::memcpy(&image->pixels[static_cast<std::size_t>(y) * rowBytes],
                        source + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                        rowBytes);
        }
    }
    SDL_FreeSurface(rgba);
    return image;
}

Image* BmpImageRead(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!ImageReadFileBytes(path, bytes))
    {
        return nullptr;
    }
    return BmpImageDecode(bytes.data(), bytes.size());
}
