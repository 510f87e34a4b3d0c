/*
 * Splits a file into words one character at a time and turns number words into ints. The
 * constructor opens the file and the destructor closes it; a null path or a failed open leaves
 * file null, and each read then fails. ReadInteger is built on ReadWord, so both move through the
 * same file position.
 */
#include "SoundListReader.h"

#include "platform/files/PathResolver.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// Long enough for any int with its sign; a longer number word is not an int.
constexpr std::size_t MAX_INTEGER_WORD = 24;

bool IsSpace(int c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

SoundListReader::SoundListReader(const char* path)
{
    if (path != nullptr)
    {
        file = files::OpenFile(path, "rb");
    }
}

SoundListReader::~SoundListReader()
{
    if (file != nullptr)
    {
        std::fclose(file);
    }
}

bool SoundListReader::ReadWord(std::string& word, std::size_t maxLength)
{
    word.clear();
    if (file == nullptr)
    {
        return false;
    }
    int c = std::fgetc(file);
    while (c != EOF && IsSpace(c))
    {
        c = std::fgetc(file);
    }
    while (c != EOF && !IsSpace(c))
    {
        // Tested before the append, so a word of exactly maxLength still passes. On failure the
        // word keeps its first maxLength characters, and the rest of it stays in the file, where a
        // further read would take it for a new word.
        if (word.size() == maxLength)
        {
            return false;
        }
        word.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    return !word.empty();
}

bool SoundListReader::ReadInteger(int& value)
{
    std::string word;
    if (!ReadWord(word, MAX_INTEGER_WORD))
    {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    // "12x" fails because parsing stops at the x. The int limits matter where long is wider than
    // int.
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
    {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}
