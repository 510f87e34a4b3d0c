#pragma once

#include "platform/engine/Raster.h"

#include <string>

struct Image;
struct TextureDictionary;

enum TextureFilterMode
{
    FILTER_NEAREST = 1,
    FILTER_LINEAR = 2
};

// Textures: a raster with a name, reference counted and cached by name. A read of a name the engine
// does not hold yet goes to the current read callback; the result is kept under the name asked for.
// The drawing layer reads the fields; only the operations below change them.
struct Texture
{
    std::string name;
    std::string maskName;
    Raster* raster = nullptr;
    // False for a texture wrapped around a raster its caller keeps (a mirror's render target).
    bool ownsRaster = false;
    int refCount = 1;
    int filterMode = FILTER_LINEAR;
    // The dictionary that caches this texture by name; null when no dictionary holds it.
    TextureDictionary* dictionary = nullptr;
};

using TextureReadCallback = Texture* (*)(const char* name, const char* maskName);

// A held name gives that texture with one more reference; null when the callback finds nothing.
// Names are matched without regard to letter case, as the files behind them are.
Texture* TextureRead(const char* name, const char* maskName);
// Gives back one reference; the last one frees the texture (and its raster, unless the texture was
// made from a raster the caller keeps) and takes it out of its dictionary.
bool TextureDestroy(Texture* texture);
Texture* TextureAddRef(Texture* texture);
// Wraps a raster the caller keeps (a mirror's render target): the texture never destroys it.
Texture* TextureCreate(Raster* raster);
// A texture that owns its raster (image readers).
Texture* TextureCreateOwning(Raster* raster, const char* name, const char* maskName);
// Moves the image's pixels into a new texture raster and frees the image; null for a null image.
Texture* TextureCreateFromImage(Image* image, const char* name, const char* maskName);
Raster* TextureGetRaster(const Texture* texture);
const char* TextureGetName(const Texture* texture);
int TextureGetRefCount(const Texture* texture);
bool TextureSetFilterMode(Texture* texture, int filterMode);
int TextureGetFilterMode(const Texture* texture);

TextureReadCallback TextureGetReadCallback();
// A null callback is refused: the engine always has a reader.
bool TextureSetReadCallback(TextureReadCallback callback);
// The engine's own reader: the registered BMP and PNG images along the image path. A name that
// already ends in a registered extension is read as it stands; otherwise each registered extension
// is tried in registration order. With a mask image of the same size and an image without alpha,
// the mask's luminance becomes the alpha.
Texture* TextureDefaultRead(const char* name, const char* maskName);
// Reads "<image path><name>.dds"; the mask is not used. Null when the file is missing or bad.
Texture* DdsTextureRead(const char* name, const char* maskName);

// The search path for texture files, copied.
bool ImageSetPath(const char* path);
const char* ImageGetPath();
