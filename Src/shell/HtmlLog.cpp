/*
 * Keeps a log as an HTML page of coloured lines stamped with the time. Open writes the head and
 * the closing tags, and Print seeks back over those tags by a fixed byte count, so both must end
 * the page with the same text. Files are opened in binary mode and line ends added by WithCrLf,
 * which keeps that count exact.
 */
#include "HtmlLog.h"

#include "platform/files/PathResolver.h"

#include <cstdarg>
#include <cstdio>

namespace
{

constexpr std::size_t MESSAGE_SIZE = 2048;
// 7 characters, 2 for the line end and 7 more make 16. Change this together with the endings in
// Open and Print.
constexpr long CLOSING_TAGS_SIZE = 16; // "</BODY>\r\n</HTML>"

std::time_t SystemClock()
{
    return std::time(nullptr);
}

std::string FormatNow(const char* format)
{
    const std::time_t now = HtmlLog::clock();
    std::tm local = {};
    localtime_r(&now, &local);
    char buffer[128] = {};
    std::strftime(buffer, sizeof(buffer), format, &local);
    return buffer;
}

// The page is written as a text-mode file on Windows writes it: every line end as CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string converted;
    // The spare 16 covers the added carriage returns: the header page has five line ends and a log
    // line two, plus those in the message. The string grows if there are more.
    converted.reserve(text.size() + 16);
    for (const char c : text)
    {
        if (c == '\n')
        {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

} // namespace

std::time_t (*HtmlLog::clock)() = SystemClock;

bool HtmlLog::Open(const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    fileName = name;
    const std::string started = FormatNow("Log Started on %m/%d/%Y at %H:%M:%S");
    // Empties a log left from an earlier run. On failure the enabled flag stays as it was.
    std::FILE* file = files::OpenFile(fileName, "wb");
    if (file == nullptr)
    {
        return false;
    }
    const std::string page = "<HTML>\n<TITLE>" + started +
                             "</TITLE>\n<BODY BGCOLOR= 000000>\n<FONT COLOR= FFFFFF>" + started +
                             "</FONT><BR><BR>\n</BODY>\n</HTML>";
    const std::string bytes = WithCrLf(page);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    enabled = 1;
    std::fclose(file);
    return true;
}

void HtmlLog::Print(const int level, const char* format, ...)
{
    if (enabled == 0 || format == nullptr)
    {
        return;
    }
    char message[MESSAGE_SIZE] = {};
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 2047 characters and the terminator.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);

    const std::string prefix = FormatNow("<PRE>%H:%M:%S    ");
    // This mode updates the file without emptying it and fails if it does not exist; the line is
    // then dropped.
    std::FILE* file = files::OpenFile(fileName, "rb+");
    if (file == nullptr)
    {
        return;
    }
    if (std::fseek(file, -CLOSING_TAGS_SIZE, SEEK_END) == 0)
    {
        const std::string line = std::string("<FONT COLOR= \"") + GetLevelColour(level) + "\">" + prefix +
                                 message + "</PRE></FONT>\n</BODY>\n</HTML>";
        const std::string bytes = WithCrLf(line);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
}

// An unknown level gives an empty colour, and the line is still written.
const char* HtmlLog::GetLevelColour(const int level)
{
    switch (level)
    {
        case LOG_GREEN:
            return "#00FF00";
        case LOG_RED:
            return "#FF0000";
        case LOG_WHITE:
            return "#FFFFFF";
        case LOG_BLUE:
            return "#4995B1";
        default:
            return "";
    }
}
