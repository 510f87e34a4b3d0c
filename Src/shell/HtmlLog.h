#pragma once

#include <cstdint>
#include <ctime>
#include <string>

enum HtmlLogLevel
{
    LOG_GREEN = 0,
    LOG_RED = 1,
    LOG_WHITE = 2,
    LOG_BLUE = 3
};

// A diagnostic log kept as a small HTML page that stays well formed after every line: each message
// is written over the closing tags, which follow it again. The file is opened and closed for every
// line, so a log survives a crash up to its last line. Lines end in CR LF, as the page has always
// been written.
class HtmlLog
{
public:
    // Creates the file with the header page and enables the log; false when it cannot be created.
    bool Open(const char* fileName);
    // Appends one line when enabled. `format` is always a fixed printf format of the caller's.
    void Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static const char* GetLevelColour(int level);

    std::string fileName;
    std::uint8_t enabled = 0;

    // Where the log reads the time of day; tests pin it.
    static std::time_t (*clock)();
};
