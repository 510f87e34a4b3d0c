#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads the whitespace-separated fields of a sound list. A field that cannot be read, including a
// word longer than its limit, fails, and the caller ends the list there.
class SoundListReader
{
public:
    // Longest sample-file word a list may hold.
    static constexpr std::size_t MAX_FILE_WORD = 254;

    explicit SoundListReader(const char* path);
    ~SoundListReader();
    SoundListReader(const SoundListReader&) = delete;
    SoundListReader& operator=(const SoundListReader&) = delete;

    bool IsOpen() const { return file != nullptr; }
    bool ReadWord(std::string& word, std::size_t maxLength);
    // A decimal integer that fits an int, and nothing else in the word.
    bool ReadInteger(int& value);

private:
    std::FILE* file = nullptr;
};
