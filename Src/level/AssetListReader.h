#pragma once

#include "platform/files/WordReader.h"

#include <cstddef>
#include <string>

// Reads the two model lists: "DATA/ACTOR_ASSETS.txt" (id, folder, file) and "DATA/DYNOBJ_ASSETS.txt"
// (id, file), whitespace-separated in any layout of lines. The id is read and ignored: a model's
// index is its record's place. Reading stops at the first field that cannot be read (the end of the
// text, an id that is not a whole number, a word longer than its limit), and that partial record is
// dropped. An over-long word is refused rather than shortened, which would name another file.
class AssetListReader
{
public:
    static constexpr std::size_t MAX_WORD_LENGTH = 99;
    explicit AssetListReader(const std::string& text);

    // The model path of the next actor record: the folder word and the file word joined as they
    // stand (the folder carries its own '/').
    bool ReadActorAsset(std::string& path);
    // The model path of the next object record: "MODELS/" and the file word.
    bool ReadDynObjAsset(std::string& path);

private:
    WordReader words;
    std::string folder;
    std::string file;
};
