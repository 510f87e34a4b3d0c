#include "Image.h"

#include "EngineLifecycle.h"
#include "Texture.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{

struct ImageFormat
{
    std::string extension;
    ImageReader reader = nullptr;
    ImageWriter writer = nullptr;
};

std::vector<ImageFormat> formats;
std::string imagePath;

std::string Lower(const char* text)
{
    std::string lower = text;
    for (char& c : lower)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

} // namespace

bool ImageRegisterFormat(const char* extension, const ImageReader reader, const ImageWriter writer)
{
    engine_test::RecordCall("ImageRegisterFormat");
    if (extension == nullptr || engine_test::ShouldFail("ImageRegisterFormat"))
    {
        return false;
    }
    const std::string key = Lower(extension);
    for (ImageFormat& format : formats)
    {
        if (format.extension == key)
        {
            format.reader = reader;
            format.writer = writer;
            return true;
        }
    }
    formats.push_back(ImageFormat{key, reader, writer});
    return true;
}

ImageReader ImageGetReader(const char* extension)
{
    if (extension == nullptr)
    {
        return nullptr;
    }
    const std::string key = Lower(extension);
    for (const ImageFormat& format : formats)
    {
        if (format.extension == key)
        {
            return format.reader;
        }
    }
    return nullptr;
}

int ImageGetFormatCount()
{
    return static_cast<int>(formats.size());
}

const char* ImageGetFormatExtension(const int index)
{
    if (index < 0 || index >= ImageGetFormatCount())
    {
        return nullptr;
    }
    return formats[static_cast<std::size_t>(index)].extension.c_str();
}

Image* ImageCreate(const int width, const int height)
{
    if (width < 1 || height < 1 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE)
    {
        return nullptr;
    }
    Image* image = new Image();
    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    return image;
}

bool ImageDestroy(Image* image)
{
    if (image == nullptr)
    {
        return false;
    }
    delete image;
    return true;
}

bool ImageSetPath(const char* path)
{
    if (path == nullptr)
    {
        return false;
    }
    // The caller frees its text right after the call.
    imagePath = path;
    return true;
}

const char* ImageGetPath()
{
    return imagePath.c_str();
}

Image* BmpImageDecode(const std::uint8_t* /*data*/, std::size_t /*size*/)
{
    return nullptr;
}

Image* PngImageDecode(const std::uint8_t* /*data*/, std::size_t /*size*/)
{
    return nullptr;
}
