#include "Image.h"

#include "EngineLifecycle.h"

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

// The decoders come with the texture readers.
Image* BmpImageRead(const char* /*path*/)
{
    return nullptr;
}

Image* PngImageRead(const char* /*path*/)
{
    return nullptr;
}
