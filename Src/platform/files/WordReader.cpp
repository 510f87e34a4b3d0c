/*
 * Turns a text into fields by moving one offset forward through a string held in memory. Open or
 * the constructor fills the string and steps over a byte-order mark; after that each read
 * continues where the last one stopped. ReadInt and ReadFloat both fetch their field with ReadWord
 * into one shared scratch string, then convert it and require the conversion to use the whole
 * word. A failed read leaves the caller's value alone but does not move the offset back, so the
 * same field cannot be tried again as another type.
 */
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
    // isspace is undefined for negative values other than EOF, which bytes above 0x7F would be
    // where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// What a decimal number is written with; strtof alone would also take hexadecimal, "nan" and "inf".
bool IsDecimalNumberCharacter(const char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

} // namespace

WordReader::WordReader(std::string contents) : text(std::move(contents)), open(true)
{
    SkipByteOrderMark();
}

bool WordReader::Open(const std::string& path)
{
    text.clear();
    // SkipByteOrderMark sets the offset only when it finds a mark, so a reader used for a second
    // file has to start from 0 here.
    offset = 0;
    open = LoadText(path, text);
    SkipByteOrderMark();
    return open;
}

void WordReader::SkipByteOrderMark()
{
    // sizeof counts the closing NUL, hence the minus one: three bytes are compared. A shorter
    // text, even an empty one, simply compares unequal.
    if (text.compare(0, sizeof(BYTE_ORDER_MARK) - 1, BYTE_ORDER_MARK) == 0)
    {
        offset = sizeof(BYTE_ORDER_MARK) - 1;
    }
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
    // An overlong word has already been passed at this point; the next read starts after it, not
    // in its middle.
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
    // The whole word is the number: a NUL inside it ends what strtol sees, not the word.
    const char* const wordEnd = number.c_str() + number.size();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    // "12abc" stops at the 'a' and fails. The INT limits matter where long is wider than int:
    // 3000000000 then parses without ERANGE.
    if (end == number.c_str() || end != wordEnd || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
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
    for (const char c : number)
    {
        if (!IsDecimalNumberCharacter(c))
        {
            return false;
        }
    }
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(number.c_str(), &end);
    // ERANGE: too large for a float, or so small it would read as 0 or lose its precision.
    if (end == number.c_str() || end != number.c_str() + number.size() || errno == ERANGE ||
        !std::isfinite(parsed))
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
        // Testing before the append keeps the text within the limit: exactly 1048576 bytes are
        // accepted, one more fails.
        if (contents.size() + count > MAX_TEXT_BYTES)
        {
            std::fclose(file);
            contents.clear();
            std::fprintf(stderr, "%s is larger than a data file may be (%zu bytes); it is not read.\n",
                         path.c_str(), MAX_TEXT_BYTES);
            return false;
        }
        contents.append(buffer, count);
    }
    std::fclose(file);
    return true;
}
