#pragma once

#include "actors/ActorAttribute.h"
#include "platform/files/WordReader.h"

#include <cstddef>
#include <string>

// One record of "DATA/ACTOR_PROPERTIES.txt": the per-kind values every actor of the kind shares.
// The defaults are what an actor gets when its kind is not in the file: a walker of no particular
// ability, without clips, standing on the ground. A radius of 0 or less or a negative arm length in
// the file gives way to the default too.
struct ActorProperties
{
    int kind = 0;
    std::string name; // the folder prefix of the kind's clip files
    float spawnHeight = 0.0f;
    float handHeight = 0.0f;
    float armLength = 20.0f;
    int animated = 0;
    ActorAttribute strongAttribute = NEUTRAL;
    ActorAttribute weakAttribute = NEUTRAL;
    float radius = 10.0f;
};

// Reads the properties text: records of nine whitespace-separated fields, in any layout of lines.
// Reading stops at the first field that cannot be read (the end of the text, a number field that is
// not a number, or a word longer than its limit), and that partial record is dropped.
class ActorPropertiesReader
{
public:
    // The name is joined with a clip file name in a 256-byte path: at most 242 characters.
    static constexpr std::size_t MAX_NAME_LENGTH = 242;
    static constexpr std::size_t MAX_ATTRIBUTE_LENGTH = 29;
    explicit ActorPropertiesReader(const std::string& text);

    // False when a field could not be read; the record is then left as it was.
    bool ReadRecord(ActorProperties& record);

    // The first record of the kind; false, with result untouched, when the text has none before its
    // end or an unreadable field.
    static bool FindKind(const std::string& text, int kind, ActorProperties& result);

    // The whole file through the shell's path copy; false when it cannot be opened.
    static bool LoadFile(const char* path, std::string& text);

private:
    WordReader words;
};
