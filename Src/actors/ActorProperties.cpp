/*
 * Reads the per-kind records of the properties text one after another and picks the first one of a
 * given kind. Every FindKind makes a new reader, so each search begins at the top of the text.
 */
#include "actors/ActorProperties.h"

#include "shell/ShellServices.h"

ActorPropertiesReader::ActorPropertiesReader(const std::string& text) : words(text) {}

bool ActorPropertiesReader::ReadRecord(ActorProperties& record)
{
    ActorProperties read;
    std::string strong;
    std::string weak;
    // The || chain reads the fields in file order and stops at the first failure, so reordering it
    // would put values in the wrong fields.
    if (!words.ReadInt(read.kind) || !words.ReadWord(read.name, MAX_NAME_LENGTH) ||
        !words.ReadFloat(read.spawnHeight) || !words.ReadFloat(read.handHeight) ||
        !words.ReadFloat(read.armLength) || !words.ReadInt(read.animated) ||
        !words.ReadWord(strong, MAX_ATTRIBUTE_LENGTH) || !words.ReadWord(weak, MAX_ATTRIBUTE_LENGTH) ||
        !words.ReadFloat(read.radius))
    {
        return false;
    }
    read.strongAttribute = AttributeFromName(strong);
    read.weakAttribute = AttributeFromName(weak);
    record = read;
    return true;
}

bool ActorPropertiesReader::FindKind(const std::string& text, const int kind, ActorProperties& result)
{
    ActorPropertiesReader reader(text);
    ActorProperties record;
    while (reader.ReadRecord(record))
    {
        if (record.kind == kind)
        {
            result = record;
            return true;
        }
    }
    return false;
}

bool ActorPropertiesReader::LoadFile(const char* path, std::string& text)
{
    return ShellLoadTextFile(path, text);
}
