#include "TextureDictionary.h"

#include <algorithm>
#include <vector>

struct TextureDictionary
{
    int unused = 0;
};

namespace
{
std::vector<TextureDictionary*> dictionaries;
}

TextureDictionary* TextureDictionaryCreate()
{
    TextureDictionary* dictionary = new TextureDictionary();
    dictionaries.push_back(dictionary);
    return dictionary;
}

bool TextureDictionaryDestroy(TextureDictionary* dictionary)
{
    if (dictionary == nullptr)
    {
        return false;
    }
    dictionaries.erase(std::remove(dictionaries.begin(), dictionaries.end(), dictionary), dictionaries.end());
    delete dictionary;
    return true;
}

void TextureDictionaryForAll(const TextureDictionaryCallback callback, void* data)
{
    if (callback == nullptr)
    {
        return;
    }
    const std::vector<TextureDictionary*> snapshot = dictionaries;
    for (TextureDictionary* dictionary : snapshot)
    {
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
