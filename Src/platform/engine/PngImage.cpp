#include "Image.h"

#include <png.h>

#include <vector>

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
    // ImageCreate refuses sides and pixel counts beyond the limits before anything is decoded.
    const bool sideFits = png.width <= static_cast<png_uint_32>(IMAGE_MAX_SIDE) &&
                          png.height <= static_cast<png_uint_32>(IMAGE_MAX_SIDE);
    Image* image =
        sideFits ? ImageCreate(static_cast<int>(png.width), static_cast<int>(png.height)) : nullptr;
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
