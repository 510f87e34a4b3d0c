/*
 * Keeps the table of image formats by file extension and the image search path, and creates images
 * and reads whole files for the code that decodes them. The table and path are shared by the whole
 * process and last between calls. An image from ImageCreate belongs to the caller until it goes to
 * ImageDestroy.
 */
#include "Image.h"
#include "EngineTestHooks.h"

#include "EngineLifecycle.h"
#include "Texture.h"

#include "platform/files/PathResolver.h"
#include "platform/files/TextCase.h"

#include <cstdio>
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

} // namespace

// Extensions are unique regardless of case: registering one again replaces both its functions in
// place, even with null ones, and keeps its index.
bool ImageRegisterFormat(const char* extension, const ImageReader reader, const ImageWriter writer)
{
    engine_test::RecordCall("ImageRegisterFormat");
    if (extension == nullptr || engine_test::ShouldFail("ImageRegisterFormat"))
    {
        return false;
    }
    for (ImageFormat& format : formats)
    {
        if (files::EqualIgnoringCase(format.extension, extension))
        {
            format.reader = reader;
            format.writer = writer;
            return true;
        }
    }
    formats.push_back(ImageFormat{extension, reader, writer});
    return true;
}

// Null means either an unknown extension or one registered without a reader.
ImageReader ImageGetReader(const char* extension)
{
    if (extension == nullptr)
    {
        return nullptr;
    }
    for (const ImageFormat& format : formats)
    {
        if (files::EqualIgnoringCase(format.extension, extension))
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

// The text belongs to the table, so a later registration that grows the table can leave the
// pointer dangling.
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
    // The product is taken in 64 bits, so it cannot overflow before the comparison.
    if (width < 1 || height < 1 || width > IMAGE_MAX_SIDE || height > IMAGE_MAX_SIDE ||
        static_cast<long long>(width) * height > IMAGE_MAX_PIXELS)
    {
        return nullptr;
    }
    Image* image = new Image();
    image->width = width;
    image->height = height;
    // Four bytes a pixel, all starting at 255: a 2 by 3 image gets 24 bytes.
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

// The pointer holds only until the next ImageSetPath.
const char* ImageGetPath()
{
    return imagePath.c_str();
}

// On any failure the buffer comes back empty, never partly filled; an empty file counts as
// success.
bool ImageReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (path == nullptr)
    {
        return false;
    }
    std::FILE* file = files::OpenFile(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    bool good = std::fseek(file, 0, SEEK_END) == 0;
    const long size = good ? std::ftell(file) : -1;
    // The size is checked before the buffer grows, and the rewind is needed because measuring left
    // the position at the end.
    good = good && size >= 0 && static_cast<unsigned long>(size) <= IMAGE_MAX_FILE_BYTES &&
           std::fseek(file, 0, SEEK_SET) == 0;
    if (good)
    {
        bytes.resize(static_cast<std::size_t>(size));
        good = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!good)
    {
        bytes.clear();
    }
    return good;
}

void ImageReportUnreadable(const char* path)
{
    std::fprintf(stderr, "Texture file %s is damaged or of a kind the engine cannot read.\n",
                 path != nullptr ? path : "(none)");
}
