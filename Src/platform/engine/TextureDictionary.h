#pragma once

// A named set of textures. Every dictionary the engine made is destroyed at engine stop.
struct Texture;
struct TextureDictionary;

using TextureDictionaryCallback = TextureDictionary* (*)(TextureDictionary* dictionary, void* data);
using TextureCallback = Texture* (*)(Texture* texture, void* data);

TextureDictionary* TextureDictionaryCreate();
// Unlinks and frees the dictionary; null does nothing. Each texture still in it leaves it and gives
// back one reference, so a texture nobody else holds goes with the dictionary.
bool TextureDictionaryDestroy(TextureDictionary* dictionary);
// Calls back for each dictionary until the callback answers null. The next dictionary is taken
// before the call, so the callback may destroy the one it was handed.
void TextureDictionaryForAll(TextureDictionaryCallback callback, void* data);
int TextureDictionaryCount();

// The dictionary that texture reads cache into; one is made on first need.
TextureDictionary* TextureDictionaryGetCurrent();
bool TextureDictionarySetCurrent(TextureDictionary* dictionary);

// A texture belongs to at most one dictionary: adding moves it. The dictionary holds no reference.
bool TextureDictionaryAddTexture(TextureDictionary* dictionary, Texture* texture);
bool TextureDictionaryRemoveTexture(Texture* texture);
// Letter case is ignored.
Texture* TextureDictionaryFindNamedTexture(const TextureDictionary* dictionary, const char* name);
int TextureDictionaryGetTextureCount(const TextureDictionary* dictionary);
// Same walk rules as the dictionary walk: the callback may destroy the texture it was handed, but
// not the dictionary being walked.
void TextureDictionaryForAllTextures(const TextureDictionary* dictionary, TextureCallback callback,
                                     void* data);
