#include "actors/ActorProperties.h"

#include "platform/files/PathResolver.h"
#include "shell/ShellServices.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

bool IsSpace(const char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

ActorPropertiesReader::ActorPropertiesReader(const std::string& text) : text(text) {}

bool ActorPropertiesReader::ReadWord(std::string& result, const std::size_t maxLength)
{
    while (offset < text.size() && IsSpace(text[offset]))
    {
        ++offset;
    }
    const std::size_t start = offset;
    while (offset < text.size() && !IsSpace(text[offset]))
    {
        ++offset;
    }
    const std::size_t length = offset - start;
    if (length == 0 || length > maxLength)
    {
        return false;
    }
    result.assign(text, start, length);
    return true;
}

bool ActorPropertiesReader::ReadInt(int& value)
{
    if (!ReadWord(word, MAX_NUMBER_LENGTH))
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
    {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ActorPropertiesReader::ReadFloat(float& value)
{
    if (!ReadWord(word, MAX_NUMBER_LENGTH))
    {
        return false;
    }
    char* end = nullptr;
    const float number = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(number))
    {
        return false;
    }
    value = number;
    return true;
}

bool ActorPropertiesReader::ReadRecord(ActorProperties& record)
{
    ActorProperties read;
    std::string strong;
    std::string weak;
    if (!ReadInt(read.kind) || !ReadWord(read.name, MAX_NAME_LENGTH) || !ReadFloat(read.spawnHeight) ||
        !ReadFloat(read.handHeight) || !ReadFloat(read.armLength) || !ReadInt(read.animated) ||
        !ReadWord(strong, MAX_ATTRIBUTE_LENGTH) || !ReadWord(weak, MAX_ATTRIBUTE_LENGTH) ||
        !ReadFloat(read.radius))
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
    char* copy = ShellCreatePath(path);
    if (copy == nullptr)
    {
        return false;
    }
    std::FILE* file = files::OpenFile(copy, "rb");
    ShellDestroyPath(copy);
    if (file == nullptr)
    {
        return false;
    }
    text.clear();
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        text.append(buffer, count);
    }
    std::fclose(file);
    return true;
}
