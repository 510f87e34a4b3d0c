/*
 * Feeds text to WordReader, from a string or from a file, and checks which fields come out and
 * which fail. A reader moves forward through its text, so the result of a read depends on the
 * reads before it and the calls must stay in order. The file tests write into a temporary folder
 * and enter it first, because the names they open are relative.
 */
#include "platform/files/WordReader.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

namespace
{

TEST(WordReader, FieldsSpanLinesAndAWordOverItsLimitFailsTheField)
{
    // The gaps mix spaces, CR LF, a tab and an empty line, and each must count as one separator.
    WordReader reader("3 granny\r\n\t45.5\n\n  -7 abcdef abcdefg");
    int kind = 0;
    std::string name;
    float height = 0.0f;
    int number = 0;
    std::string word;
    ASSERT_TRUE(reader.ReadInt(kind));
    ASSERT_TRUE(reader.ReadWord(name, 6));
    ASSERT_TRUE(reader.ReadFloat(height));
    ASSERT_TRUE(reader.ReadInt(number));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(name, "granny");
    EXPECT_FLOAT_EQ(height, 45.5f);
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(reader.ReadWord(word, 6));  // exactly at the limit
    EXPECT_FALSE(reader.ReadWord(word, 6)); // one over it
    // This would succeed if the failed read had left the tail "g" of the long word behind.
    EXPECT_FALSE(reader.ReadWord(word, 6)); // the end
}

TEST(WordReader, ANumberFieldMustBeWhollyANumberOfItsType)
{
    struct Case
    {
        std::string text;
        bool isInt;
        bool isFloat;
    };
    const Case cases[] = {
        {"12", true, true},
        {"-3", true, true},
        {"3.5", false, true},
        {"12abc", false, false},
        {"abc", false, false},
        {"1e3", false, true},
        {"nan", false, false},
        {"inf", false, false},
        {"99999999999", false, true},
        {"", false, false},
        {std::string("1\0zz", 4), false, false}, // a NUL does not end the word
        {"0x10", false, false},                  // no hexadecimal
        {"1e-50", false, false},                 // vanishes below the smallest float
        {"1e39", false, false},                  // beyond the largest
        {"0.0", false, true},
        {"+7", true, true},
    };
    for (const Case& entry : cases)
    {
        int integer = 0;
        float real = 0.0f;
        // One reader for each type, since a successful read uses up the word.
        WordReader integers(entry.text);
        WordReader reals(entry.text);
        // c_str() cuts the printed text at a NUL, so the row "1\0zz" shows up as "1" in a failure
        // message.
        EXPECT_EQ(integers.ReadInt(integer), entry.isInt) << entry.text.c_str();
        EXPECT_EQ(reals.ReadFloat(real), entry.isFloat) << entry.text.c_str();
    }
}

TEST(WordReader, OpensThroughThePathResolverAndAMissingFileHasNoFields)
{
    TempDirectory folder;
    folder.Write("DATA/GAME_SOUNDS.txt", "0 audio/sfx/pickup.wav\n");
    folder.Enter();
    WordReader reader;
    ASSERT_TRUE(reader.Open("data\\game_sounds.TXT"));
    int number = -1;
    std::string file;
    EXPECT_TRUE(reader.ReadInt(number));
    EXPECT_TRUE(reader.ReadWord(file, 254));
    EXPECT_EQ(file, "audio/sfx/pickup.wav");

    // A failed Open leaves a reader that can still be asked for fields and refuses them.
    WordReader missing;
    EXPECT_FALSE(missing.Open("DATA/NOTHING.txt"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.ReadWord(file, 254));
}

TEST(WordReader, AByteOrderMarkAtTheStartIsSkippedAndAnOversizedFileIsNotRead)
{
    TempDirectory folder;
    const std::string mark = "\xEF\xBB\xBF";
    folder.Write("DATA/MARKED.txt", mark + "3 granny");
    // Only spaces, so the result of Open depends on the size alone: the limit itself is accepted
    // and one byte more is refused.
    folder.Write("DATA/LARGEST.txt", std::string(WordReader::MAX_TEXT_BYTES, ' '));
    folder.Write("DATA/TOO_LARGE.txt", std::string(WordReader::MAX_TEXT_BYTES + 1, ' '));
    folder.Enter();
    int kind = 0;
    std::string word;
    WordReader marked;
    ASSERT_TRUE(marked.Open("DATA/MARKED.txt"));
    EXPECT_TRUE(marked.ReadInt(kind));
    EXPECT_EQ(kind, 3);
    // Text handed to the constructor has its mark skipped just as a file does.
    WordReader text(mark + "4");
    EXPECT_TRUE(text.ReadInt(kind));
    EXPECT_EQ(kind, 4);
    // Only at the start: elsewhere it is part of a word.
    WordReader inside("5 " + mark + "6");
    EXPECT_TRUE(inside.ReadInt(kind));
    EXPECT_FALSE(inside.ReadInt(kind));

    WordReader largest;
    EXPECT_TRUE(largest.Open("DATA/LARGEST.txt"));
    WordReader tooLarge;
    EXPECT_FALSE(tooLarge.Open("DATA/TOO_LARGE.txt"));
    EXPECT_FALSE(tooLarge.ReadWord(word, 10));
}

} // namespace
