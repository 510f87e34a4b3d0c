#include "Image.h"

#include <png.h>

#include <vector>

namespace
{

// Deflate packs at most about 1032 bytes into one (a run of 258-byte matches at a bit or two each).
constexpr unsigned long long DEFLATE_LARGEST_RATIO = 1032;

constexpr std::size_t SIGNATURE_BYTES = 8;
// A chunk: its data length and type (4 bytes each), the data, then a checksum (4).
constexpr std::size_t CHUNK_FRAME_BYTES = 12;
// In the header chunk's data: width and height (4 bytes each), then bit depth and colour type.
constexpr std::size_t HEADER_DATA_BYTES = 13;
constexpr std::size_t HEADER_BIT_DEPTH = 8;
constexpr std::size_t HEADER_COLOUR_TYPE = 9;

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

// The header chunk's data, wherever it stands: libpng takes a file whose header follows other
// chunks, so its place is found by walking the chunks. Null when there is none.
const std::uint8_t* FindHeaderChunk(const std::uint8_t* data, const std::size_t size)
{
    std::size_t at = SIGNATURE_BYTES;
    while (at + CHUNK_FRAME_BYTES <= size)
    {
        const std::size_t length = ReadBigEndian32(data + at);
        if (length > size - at - CHUNK_FRAME_BYTES)
        {
            return nullptr;
        }
        const std::uint8_t* type = data + at + 4;
        if (type[0] == 'I' && type[1] == 'H' && type[2] == 'D' && type[3] == 'R')
        {
            return length >= HEADER_DATA_BYTES ? data + at + 8 : nullptr;
        }
        at += CHUNK_FRAME_BYTES + length;
    }
    return nullptr;
}

int ChannelsOf(const int colourType)
{
    switch (colourType)
    {
        case 2: // RGB
            return 3;
        case 4: // grey and alpha
            return 2;
        case 6: // RGBA
            return 4;
        default: // grey, palette
            return 1;
    }
}

// libpng trusts the header's sides; a file that claims more pixels than the limit, or more rows
// than its bytes could unpack to, is refused here, before the image is allocated.
bool SizeFitsFile(const png_image& png, const std::uint8_t* data, const std::size_t size)
{
    if (png.width < 1 || png.height < 1 || png.width > static_cast<png_uint_32>(IMAGE_MAX_SIDE) ||
        png.height > static_cast<png_uint_32>(IMAGE_MAX_SIDE) ||
        static_cast<long long>(png.width) * png.height > IMAGE_MAX_PIXELS)
    {
        return false;
    }
    const std::uint8_t* header = FindHeaderChunk(data, size);
    if (header == nullptr)
    {
        return false;
    }
    const unsigned long long bitsPerPixel =
        static_cast<unsigned long long>(header[HEADER_BIT_DEPTH]) * ChannelsOf(header[HEADER_COLOUR_TYPE]);
    const unsigned long long rowBytes = (png.width * bitsPerPixel + 7) / 8;
    return rowBytes * png.height <= DEFLATE_LARGEST_RATIO * size;
}

} // namespace

Image* PngImageDecode(const std::uint8_t* data, const std::size_t size)
{
    if (data == nullptr || size == 0)
    {
        return nullptr;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
    {
        png_image_free(&png);
        return nullptr;
    }
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    Image* image = SizeFitsFile(png, data, size)
                       ? ImageCreate(static_cast<int>(png.width), static_cast<int>(png.height))
                       : nullptr;
    if (image == nullptr)
    {
        png_image_free(&png);
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&png);
        ImageDestroy(image);
        return nullptr;
    }
    image->hasAlpha = hasAlpha;
    return image;
}

Image* PngImageRead(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!ImageReadFileBytes(path, bytes))
    {
        return nullptr;
    }
    return PngImageDecode(bytes.data(), bytes.size());
}
