#pragma once

#include <cstddef>
#include <string>

// The one reader of the game's text data files: whitespace-separated fields, a record need not be one
// line. A field that cannot be read fails: the end of the text, a word longer than its limit, or a
// number field that is not wholly a number of its type. The caller ends the file at the first failure
// and drops the partial record.
class WordReader
{
public:
    // Longer than any number written by hand.
    static constexpr std::size_t MAX_NUMBER_LENGTH = 64;

    WordReader() = default;
    explicit WordReader(std::string text);

    // Reads the whole file through the path resolver; false, with no fields, when it cannot be opened.
    bool Open(const std::string& path);
    bool IsOpen() const { return open; }

    // The next word of at most maxLength characters.
    bool ReadWord(std::string& word, std::size_t maxLength);
    bool ReadInt(int& value);
    // A finite number.
    bool ReadFloat(float& value);

    // The whole file as it is on disk; false when it cannot be opened.
    static bool LoadText(const std::string& path, std::string& text);

private:
    std::string text;
    std::size_t offset = 0;
    bool open = false;
    std::string number;
};
