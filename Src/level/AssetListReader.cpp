/*
 * Takes each record field by field from one WordReader, so every call continues where the last one
 * stopped.
 */
#include "level/AssetListReader.h"

AssetListReader::AssetListReader(const std::string& text) : words(text) {}

bool AssetListReader::ReadActorAsset(std::string& path)
{
    int ignoredId = 0;
    if (!words.ReadInt(ignoredId) || !words.ReadWord(folder, MAX_WORD_LENGTH) ||
        !words.ReadWord(file, MAX_WORD_LENGTH))
    {
        return false;
    }
    // Reached only with a complete record; otherwise the caller's path stays unchanged.
    path = folder + file;
    return true;
}

bool AssetListReader::ReadDynObjAsset(std::string& path)
{
    int ignoredId = 0;
    if (!words.ReadInt(ignoredId) || !words.ReadWord(file, MAX_WORD_LENGTH))
    {
        return false;
    }
    path = "MODELS/" + file;
    return true;
}
