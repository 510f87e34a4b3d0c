#pragma once

#include <cstddef>
#include <string>

// The one reader of the game's text data files: whitespace-separated fields, a record need not be one
// line. A field that cannot be read fails: the end of the text, a word longer than its limit, or a
// number field that is not wholly a number of its type. The caller ends the file at the first failure
// and drops the partial record. A UTF-8 byte-order mark that an editor put at the start is skipped.
class WordReader
{
public:
    // Longer than any number written by hand.
    static constexpr std::size_t MAX_NUMBER_LENGTH = 64;
    // The largest text data file read, far beyond any list or table of the game's (a few KB each).
    static constexpr std::size_t MAX_TEXT_BYTES = 1024 * 1024;

    WordReader() = default;
    explicit WordReader(std::string text);

    // Reads the whole file through the path resolver; false, with no fields, when it cannot be opened
    // or is larger than MAX_TEXT_BYTES.
    bool Open(const std::string& path);
    bool IsOpen() const { return open; }

    // The next word of at most maxLength characters.
    bool ReadWord(std::string& word, std::size_t maxLength);
    // Decimal digits with an optional sign.
    bool ReadInt(int& value);
    // A finite decimal number (sign, digits, fraction, exponent) that neither overflows nor vanishes
    // below the smallest float; no hexadecimal, no "nan" or "inf".
    bool ReadFloat(float& value);

    // The whole file as it is on disk; false, with a line on the error stream for a file over
    // MAX_TEXT_BYTES, when it cannot be read.
    static bool LoadText(const std::string& path, std::string& text);

private:
    void SkipByteOrderMark();

    std::string text;
    std::size_t offset = 0;
    bool open = false;
    std::string number;
};
