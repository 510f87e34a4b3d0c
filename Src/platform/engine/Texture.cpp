/*
 * Loads textures by name and manages their lifetime by reference counting. TextureRead looks in
 * the current dictionary first and otherwise calls a replaceable callback, by default
 * TextureDefaultRead, which finds an image file, applies an optional mask and hands the pixels to
 * a raster. The new texture then goes into the dictionary, so later reads of the name share it.
 * TextureDestroy drops one reference and frees the texture with the last. The callback is global
 * state without a lock.
 */
#include "Texture.h"

#include "FileSystem.h"
#include "Image.h"
#include "TextureDictionary.h"

#include "platform/files/PathResolver.h"

#include <string>

namespace
{

// Never null: it starts with the default and the setter refuses null, so TextureRead calls it
// unchecked.
TextureReadCallback readCallback = TextureDefaultRead;

// The extension after the last '.' of the file part, or empty.
std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t separator = name.find_last_of("/\\");
    // A dot in a folder name does not count: "a.b/c" has its dot at 1 and its separator at 3, so
    // the result is empty, while "a/c.bmp" gives "bmp".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
    {
        return std::string();
    }
    return name.substr(dot + 1);
}

// Reads "<image path><name>" with the reader its extension names, when the file is there.
Image* ReadImageFile(const std::string& fileName, const std::string& extension)
{
    const ImageReader reader = ImageGetReader(extension.c_str());
    if (reader == nullptr)
    {
        return nullptr;
    }
    const std::string path = FileSystemManagerResolve(fileName);
    // A missing file is passed over silently because FindImage may try several names; only a file
    // that exists but cannot be read is reported.
    if (!files::FileExists(path))
    {
        return nullptr;
    }
    Image* image = reader(path.c_str());
    if (image == nullptr)
    {
        ImageReportUnreadable(path.c_str());
    }
    return image;
}

// The name as given when it ends in a registered extension, otherwise the name with each
// registered extension in turn.
Image* FindImage(const std::string& name)
{
    const std::string prefix = ImageGetPath();
    const std::string extension = ExtensionOf(name);
    // With a registered extension only that file is tried, even if it is missing. An unregistered
    // one is treated as part of the name, so the extensions below are added after it.
    if (!extension.empty() && ImageGetReader(extension.c_str()) != nullptr)
    {
        return ReadImageFile(prefix + name, extension);
    }
    const std::string stem = prefix + name + ".";
    const int count = ImageGetFormatCount();
    for (int i = 0; i < count; ++i)
    {
        // The order of the format list decides which file wins when several exist for one name.
        const std::string candidate = ImageGetFormatExtension(i);
        Image* image = ReadImageFile(stem + candidate, candidate);
        if (image != nullptr)
        {
            return image;
        }
    }
    return nullptr;
}

// Particle sprites are drawn from plain bitmaps: their mask gives the alpha by its brightness.
void ApplyMask(Image* image, const Image* mask)
{
    // An image with its own alpha keeps it, and a mask of another size is ignored, since pixels
    // are paired by index.
    if (image->hasAlpha || mask->width != image->width || mask->height != image->height)
    {
        return;
    }
    const std::size_t count =
        static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t* source = &mask->pixels[i * 4];
        // Rec. 601 weights, in integers: 0.299, 0.587, 0.114.
        const unsigned luminance = (299u * source[0] + 587u * source[1] + 114u * source[2] + 500u) / 1000u;
        // The weights add up to 1000 and the added 500 rounds to the nearest value: bytes 255,
        // 255, 255 give 255, and 255, 0, 0 give 76.
        image->pixels[i * 4 + 3] = static_cast<std::uint8_t>(luminance);
    }
    image->hasAlpha = true;
}

} // namespace

// Takes over the image and destroys it on success and failure alike, so the caller must not touch
// it afterwards.
Texture* TextureCreateFromImage(Image* image, const char* name, const char* maskName)
{
    if (image == nullptr)
    {
        return nullptr;
    }
    Raster* raster = RasterCreate(image->width, image->height, 32, RASTER_TYPE_TEXTURE);
    if (raster == nullptr)
    {
        ImageDestroy(image);
        return nullptr;
    }
    // The swap hands over the pixels without copying them; the raster's former buffer goes away
    // with the image.
    raster->pixels.swap(image->pixels);
    ++raster->pixelVersion;
    raster->pixelsOnlyForUpload = true;
    ImageDestroy(image);
    return TextureCreateOwning(raster, name, maskName);
}

Texture* TextureRead(const char* name, const char* maskName)
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    TextureDictionary* dictionary = TextureDictionaryGetCurrent();
    Texture* held = TextureDictionaryFindNamedTexture(dictionary, name);
    if (held != nullptr)
    {
        // A hit adds a reference, which the caller gives back with TextureDestroy. The lookup goes
        // by name alone, so maskName plays no part here.
        return TextureAddRef(held);
    }
    Texture* texture = readCallback(name, maskName);
    if (texture == nullptr)
    {
        return nullptr;
    }
    // A callback that answered a texture held under another name keeps that name for it.
    if (texture->dictionary != nullptr)
    {
        // No reference is added here, so the count is as the callback left it.
        return texture;
    }
    // Kept under the name asked for, so that the next read of that name finds it.
    texture->name = name;
    texture->maskName = maskName != nullptr ? maskName : "";
    TextureDictionaryAddTexture(dictionary, texture);
    return texture;
}

// Also answers true when other holders remain: a count of 2 drops to 1 and nothing is freed. After
// the last reference the pointer is dead.
bool TextureDestroy(Texture* texture)
{
    if (texture == nullptr)
    {
        return false;
    }
    --texture->refCount;
    if (texture->refCount > 0)
    {
        return true;
    }
    // Out of its dictionary first, so that the dictionary's own destroy never frees it again.
    TextureDictionaryRemoveTexture(texture);
    // A raster passed to TextureCreate stays with its owner; only textures made by
    // TextureCreateOwning free theirs.
    if (texture->ownsRaster)
    {
        RasterDestroy(texture->raster);
    }
    delete texture;
    return true;
}

Texture* TextureAddRef(Texture* texture)
{
    if (texture == nullptr)
    {
        return nullptr;
    }
    ++texture->refCount;
    return texture;
}

// The raster is borrowed, so it must stay alive as long as the texture uses it and be destroyed
// separately.
Texture* TextureCreate(Raster* raster)
{
    if (raster == nullptr)
    {
        return nullptr;
    }
    Texture* texture = new Texture();
    texture->raster = raster;
    texture->ownsRaster = false;
    return texture;
}

Texture* TextureCreateOwning(Raster* raster, const char* name, const char* maskName)
{
    if (raster == nullptr)
    {
        return nullptr;
    }
    Texture* texture = new Texture();
    texture->raster = raster;
    texture->ownsRaster = true;
    texture->name = name != nullptr ? name : "";
    texture->maskName = maskName != nullptr ? maskName : "";
    return texture;
}

Raster* TextureGetRaster(const Texture* texture)
{
    return texture != nullptr ? texture->raster : nullptr;
}

// The text belongs to the texture, so the pointer must not be kept beyond the texture's life or a
// change of its name. Null gives an empty string, never a null pointer.
const char* TextureGetName(const Texture* texture)
{
    return texture != nullptr ? texture->name.c_str() : "";
}

int TextureGetRefCount(const Texture* texture)
{
    return texture != nullptr ? texture->refCount : 0;
}

bool TextureSetFilterMode(Texture* texture, const int filterMode)
{
    if (texture == nullptr || (filterMode != FILTER_NEAREST && filterMode != FILTER_LINEAR))
    {
        return false;
    }
    texture->filterMode = filterMode;
    return true;
}

int TextureGetFilterMode(const Texture* texture)
{
    return texture != nullptr ? texture->filterMode : 0;
}

TextureReadCallback TextureGetReadCallback()
{
    return readCallback;
}

// The callback can be replaced but not removed; passing TextureDefaultRead brings back the
// default, and TextureGetReadCallback lets a caller save the current one first.
bool TextureSetReadCallback(const TextureReadCallback callback)
{
    if (callback == nullptr)
    {
        return false;
    }
    readCallback = callback;
    return true;
}

// Makes a new texture on each call and leaves the dictionary alone; sharing by name is the work of
// TextureRead.
Texture* TextureDefaultRead(const char* name, const char* maskName)
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    Image* image = FindImage(name);
    if (image == nullptr)
    {
        return nullptr;
    }
    if (maskName != nullptr && maskName[0] != '\0')
    {
        Image* mask = FindImage(maskName);
        // A mask that cannot be found does not fail the read: the image is used as it is.
        if (mask != nullptr)
        {
            ApplyMask(image, mask);
            ImageDestroy(mask);
        }
    }
    // The image is handed over here, whereas the mask was only read and had to be destroyed above.
    return TextureCreateFromImage(image, name, maskName);
}
