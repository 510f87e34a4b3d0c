#include "WordReader.h"

#include "PathResolver.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{

bool IsSpace(const char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

WordReader::WordReader(std::string contents) : text(std::move(contents)), open(true) {}

bool WordReader::Open(const std::string& path)
{
    text.clear();
    offset = 0;
    open = LoadText(path, text);
    return open;
}

bool WordReader::ReadWord(std::string& word, const std::size_t maxLength)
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
    word.assign(text, start, length);
    return true;
}

bool WordReader::ReadInt(int& value)
{
    if (!ReadWord(number, MAX_NUMBER_LENGTH))
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
    {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool WordReader::ReadFloat(float& value)
{
    if (!ReadWord(number, MAX_NUMBER_LENGTH))
    {
        return false;
    }
    char* end = nullptr;
    const float parsed = std::strtof(number.c_str(), &end);
    if (end == number.c_str() || *end != '\0' || !std::isfinite(parsed))
    {
        return false;
    }
    value = parsed;
    return true;
}

bool WordReader::LoadText(const std::string& path, std::string& contents)
{
    std::FILE* file = files::OpenFile(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    contents.clear();
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        contents.append(buffer, count);
    }
    std::fclose(file);
    return true;
}
