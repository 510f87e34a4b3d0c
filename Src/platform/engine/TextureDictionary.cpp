/*
 * Keeps sets of textures and one file-wide list of the sets that exist. Creating a set enters it
 * in that list and destroying it takes it out, so the list also tells whether a pointer may be
 * destroyed or made current. Membership is held twice, in the set's vector and in the texture's
 * dictionary field, and adding, removing and destroying change both together. Both walks run over
 * a copy and check each entry against the live list before calling back.
 */
#include "TextureDictionary.h"

#include "Texture.h"

#include "platform/files/TextCase.h"

#include <algorithm>
#include <vector>

struct TextureDictionary
{
    // In the order added; a lookup takes the first match, so of two textures with equal names the
    // earlier one is found.
    std::vector<Texture*> textures;
};

namespace
{

std::vector<TextureDictionary*> dictionaries;
TextureDictionary* currentDictionary = nullptr;

bool IsRegistered(const TextureDictionary* dictionary)
{
    // Only compares addresses and never reads through the pointer.
    return std::find(dictionaries.begin(), dictionaries.end(), dictionary) != dictionaries.end();
}

} // namespace

TextureDictionary* TextureDictionaryCreate()
{
    TextureDictionary* dictionary = new TextureDictionary();
    dictionaries.push_back(dictionary);
    return dictionary;
}

bool TextureDictionaryDestroy(TextureDictionary* dictionary)
{
    if (dictionary == nullptr || !IsRegistered(dictionary))
    {
        return false;
    }
    dictionaries.erase(std::remove(dictionaries.begin(), dictionaries.end(), dictionary), dictionaries.end());
    if (currentDictionary == dictionary)
    {
        // The next TextureDictionaryGetCurrent then makes a new dictionary instead of handing out
        // the deleted one.
        currentDictionary = nullptr;
    }
    // Unlink every texture first, so that a texture freed below does not reach back into the
    // dictionary being taken apart.
    const std::vector<Texture*> textures = dictionary->textures;
    dictionary->textures.clear();
    for (Texture* texture : textures)
    {
        texture->dictionary = nullptr;
    }
    for (Texture* texture : textures)
    {
        TextureDestroy(texture);
    }
    delete dictionary;
    return true;
}

void TextureDictionaryForAll(const TextureDictionaryCallback callback, void* data)
{
    if (callback == nullptr)
    {
        return;
    }
    // The copy keeps the loop valid while callbacks create or destroy dictionaries; one created
    // during the walk is not visited.
    const std::vector<TextureDictionary*> snapshot = dictionaries;
    for (TextureDictionary* dictionary : snapshot)
    {
        // A callback may have destroyed a later dictionary as well as its own.
        if (!IsRegistered(dictionary))
        {
            continue;
        }
        if (callback(dictionary, data) == nullptr)
        {
            return;
        }
    }
}

int TextureDictionaryCount()
{
    return static_cast<int>(dictionaries.size());
}

TextureDictionary* TextureDictionaryGetCurrent()
{
    if (currentDictionary == nullptr)
    {
        currentDictionary = TextureDictionaryCreate();
    }
    return currentDictionary;
}

bool TextureDictionarySetCurrent(TextureDictionary* dictionary)
{
    // Null is accepted and leaves no current dictionary, until the next request for it makes one.
    if (dictionary != nullptr && !IsRegistered(dictionary))
    {
        return false;
    }
    currentDictionary = dictionary;
    return true;
}

bool TextureDictionaryAddTexture(TextureDictionary* dictionary, Texture* texture)
{
    if (dictionary == nullptr || texture == nullptr)
    {
        return false;
    }
    // Adding again must stop here, or the texture would be listed twice and give back two
    // references at destruction.
    if (texture->dictionary == dictionary)
    {
        return true;
    }
    // Has to run before the field below is overwritten, because removal finds the old list through
    // it. The false it answers for a texture in no dictionary is harmless.
    TextureDictionaryRemoveTexture(texture);
    dictionary->textures.push_back(texture);
    texture->dictionary = dictionary;
    return true;
}

bool TextureDictionaryRemoveTexture(Texture* texture)
{
    if (texture == nullptr || texture->dictionary == nullptr)
    {
        return false;
    }
    std::vector<Texture*>& textures = texture->dictionary->textures;
    textures.erase(std::remove(textures.begin(), textures.end(), texture), textures.end());
    texture->dictionary = nullptr;
    return true;
}

Texture* TextureDictionaryFindNamedTexture(const TextureDictionary* dictionary, const char* name)
{
    if (dictionary == nullptr || name == nullptr)
    {
        return nullptr;
    }
    for (Texture* texture : dictionary->textures)
    {
        if (files::EqualIgnoringCase(texture->name, name))
        {
            return texture;
        }
    }
    return nullptr;
}

int TextureDictionaryGetTextureCount(const TextureDictionary* dictionary)
{
    return dictionary != nullptr ? static_cast<int>(dictionary->textures.size()) : 0;
}

void TextureDictionaryForAllTextures(const TextureDictionary* dictionary, const TextureCallback callback,
                                     void* data)
{
    if (dictionary == nullptr || callback == nullptr)
    {
        return;
    }
    const std::vector<Texture*> snapshot = dictionary->textures;
    for (Texture* texture : snapshot)
    {
        // Skip a texture an earlier call freed or moved.
        if (std::find(dictionary->textures.begin(), dictionary->textures.end(), texture) ==
            dictionary->textures.end())
        {
            continue;
        }
        if (callback(texture, data) == nullptr)
        {
            return;
        }
    }
}
