#pragma once

// A named set of textures. Every dictionary the engine made is destroyed at engine stop.
struct TextureDictionary;

using TextureDictionaryCallback = TextureDictionary* (*)(TextureDictionary* dictionary, void* data);

TextureDictionary* TextureDictionaryCreate();
// Unlinks and frees the dictionary; null does nothing.
bool TextureDictionaryDestroy(TextureDictionary* dictionary);
// Calls back for each dictionary until the callback answers null. The next dictionary is taken
// before the call, so the callback may destroy the one it was handed.
void TextureDictionaryForAll(TextureDictionaryCallback callback, void* data);
int TextureDictionaryCount();
