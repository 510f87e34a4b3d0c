/*
 * Checks over a table of string pairs that files::EqualIgnoringCase treats ASCII letters alike in
 * either case, and still tells apart other bytes and strings of different length.
 */
#include "platform/files/TextCase.h"

#include <gtest/gtest.h>

namespace
{

TEST(TextCase, OnlyAsciiLettersCompareWithoutCase)
{
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"DATA/Game_Sounds.TXT", "data/game_sounds.txt", true},
        {"png", "PNG", true},
        {"", "", true},
        {"png", "pngs", false},
        {"a/b", "a\\b", false},                            // separators are the path resolver's business
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false}, // no case outside ASCII
        {"[", "{", false},                                 // 'Z' + 1 and 'z' + 1
    };
    for (const auto& c : cases)
    {
        // The pair is printed because each row fails at this same line.
        EXPECT_EQ(files::EqualIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

} // namespace
