/*
 * Compares names byte by byte, independent of the locale, and settles unequal lengths before
 * looking at a letter.
 */
#include "TextCase.h"

namespace files
{

namespace
{

char LowerAscii(const char c)
{
    // 'C' lies 2 past 'A', so it becomes 'a' + 2, which is 'c'.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameLetterIgnoringCase(const char a, const char b)
{
    return LowerAscii(a) == LowerAscii(b);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (!SameLetterIgnoringCase(a[i], b[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace files
