// Time, randomness, command line, drives and diagnostics of the Win32 stand-in.

#include "Win32.h"
#include "Win32TestHooks.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace win
{

namespace
{

// While this is empty, timeGetTime reads the real clock.
std::function<DWORD()> testClock;
std::function<SYSTEMTIME()> testSystemTime;
unsigned int randomState = 1;
std::string commandLine;
// Negative lets IsInteractive judge by the environment; 1 forces yes, and 0 or any other positive
// number forces no.
int interactiveOverride = -1;
bool directoryOverridden = false;
std::string directoryOverride;
DWORD driveMask = 1u << 2; // C:
UINT driveType = DRIVE_FIXED;

// An empty word needs quotes to remain a word at all. Spaces, control bytes and bytes from 128 up
// call for them too.
bool NeedsQuotes(const char* word)
{
    if (*word == '\0')
    {
        return true;
    }
    for (const char* c = word; *c != '\0'; ++c)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= 32 || byte >= 128)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// A null or too small structure gives a nonzero result and is not written to.
UINT timeGetDevCaps(TIMECAPS* caps, const UINT size)
{
    if (caps == nullptr || size < sizeof(TIMECAPS))
    {
        return 1;
    }
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return 0;
}

UINT timeBeginPeriod(UINT /*period*/)
{
    return 0;
}

UINT timeEndPeriod(UINT /*period*/)
{
    return 0;
}

// The steady clock does not jump when the system time is changed. Its starting point is arbitrary,
// so only differences between two readings mean anything.
DWORD timeGetTime()
{
    if (testClock)
    {
        return testClock();
    }
    using Clock = std::chrono::steady_clock;
    const auto sinceEpoch = Clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    // Only the low 32 bits stay, so the count wraps after about 49.7 days: 4294967301 ms reads as
    // 5. Unsigned subtraction of two readings still gives the right interval across one wrap.
    return static_cast<DWORD>(static_cast<std::uint64_t>(milliseconds));
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (time == nullptr)
    {
        return;
    }
    if (testSystemTime)
    {
        *time = testSystemTime();
        return;
    }
    // One reading supplies both the seconds and the milliseconds; two readings could fall on
    // either side of a second's boundary.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc = {};
    gmtime_r(&seconds, &utc);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The C fields count years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(utc.tm_year + 1900);
    time->wMonth = static_cast<WORD>(utc.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
    time->wDay = static_cast<WORD>(utc.tm_mday);
    time->wHour = static_cast<WORD>(utc.tm_hour);
    time->wMinute = static_cast<WORD>(utc.tm_min);
    // A leap second reads as 60 on some systems; Windows never shows it.
    time->wSecond = static_cast<WORD>(utc.tm_sec > 59 ? 59 : utc.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

void RandomSeed(const unsigned int seed)
{
    randomState = seed;
}

// A linear congruential step in wrapping unsigned arithmetic. The result is taken from bits 16 to
// 30, because the low bits of such a state repeat after short cycles; it lies in 0 to 32767. From
// state 1 the next state is 2745024, and the answer is 41.
int Random()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

// Rebuilds the line from nothing on each call. The words game, my map and an empty one become:
// game "my map" "".
void SetCommandLine(const int argc, const char* const* argv)
{
    commandLine.clear();
    for (int i = 0; i < argc; ++i)
    {
        if (argv[i] == nullptr)
        {
            continue;
        }
        // The shell's splitting knows quotes only as toggles, so no quoting brings an inner double
        // quote back as it was: such an argument is left out rather than split into other words.
        // The program's own name keeps its place as an empty word.
        const bool holdsQuote = std::strchr(argv[i], '"') != nullptr;
        if (holdsQuote)
        {
            std::fprintf(stderr,
                         "The argument %s holds a double quote, which the command line cannot carry; it is "
                         "left out.\n",
                         argv[i]);
            if (i > 0)
            {
                continue;
            }
        }
        // Asks the line built so far rather than the index, so skipped arguments leave neither a
        // leading nor a doubled space.
        if (!commandLine.empty())
        {
            commandLine += ' ';
        }
        if (holdsQuote)
        {
            commandLine += "\"\"";
        }
        else if (NeedsQuotes(argv[i]))
        {
            commandLine += '"';
            commandLine += argv[i];
            commandLine += '"';
        }
        else
        {
            commandLine += argv[i];
        }
    }
}

const char* GetCommandLine()
{
    return commandLine.c_str();
}

// The result has two meanings: the length without the terminator when the path was copied, or the
// size needed when it was not. For /tmp a size of 5 copies and returns 4, while a size of 4 leaves
// the buffer alone and returns 5. It is 0 when the directory cannot be read.
DWORD GetCurrentDirectory(const DWORD size, char* buffer)
{
    char path[4096] = {};
    if (directoryOverridden)
    {
        std::snprintf(path, sizeof(path), "%s", directoryOverride.c_str());
    }
    else if (getcwd(path, sizeof(path)) == nullptr)
    {
        return 0;
    }
    const DWORD length = static_cast<DWORD>(std::strlen(path));
    if (buffer == nullptr || length + 1 > size)
    {
        // As on Windows: the size needed, terminator included.
        return length + 1;
    }
    std::memcpy(buffer, path, length + 1);
    return length;
}

// Changes the text in place and returns the same pointer. The cast to unsigned char is needed
// because toupper is undefined for negative values other than EOF.
char* CharUpper(char* text)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    for (char* c = text; *c != '\0'; ++c)
    {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return text;
}

DWORD GetLogicalDrives()
{
    return driveMask;
}

// Only the first character counts, in either case. With the starting mask, c gives bit 2 and is
// found, while d gives bit 3 and is not. Every drive in the mask reports the same type.
UINT GetDriveType(const char* root)
{
    if (root == nullptr)
    {
        return DRIVE_NO_ROOT_DIR;
    }
    const int letter = std::toupper(static_cast<unsigned char>(root[0]));
    if (letter < 'A' || letter > 'Z' || (driveMask & (1u << (letter - 'A'))) == 0)
    {
        return DRIVE_NO_ROOT_DIR;
    }
    return driveType;
}

void OutputDebugString(const char* text)
{
    if (text != nullptr)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

// The checks run from strongest to weakest: the override, the two environment variables, SDL's
// driver, then the display. A variable counts by being set, whatever its value.
bool IsInteractive()
{
    if (interactiveOverride >= 0)
    {
        return interactiveOverride == 1;
    }
    if (std::getenv("CI") != nullptr || std::getenv("VEXA_NO_MODAL") != nullptr)
    {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives null while its video is not initialised; the display variables then decide.
    if (driver != nullptr && std::strcmp(driver, "dummy") == 0)
    {
        return false;
    }
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int MessageBox(HWND /*owner*/, const char* text, const char* caption, UINT /*type*/)
{
    const char* title = caption != nullptr ? caption : "Error";
    const char* message = text != nullptr ? text : "";
    // SDL's box runs its own loop and never calls our window procedure, so no frame can start
    // inside it.
    if (IsInteractive() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) == 0)
    {
        return IDOK;
    }
    // Reached when no box may be shown or SDL failed to show one, so the message is still seen.
    // The caller gets IDOK either way.
    std::fprintf(stderr, "%s: %s\n", title, message);
    std::fflush(stderr);
    return IDOK;
}

namespace test
{

void SetClock(std::function<DWORD()> clock)
{
    testClock = std::move(clock);
}

void SetSystemTime(std::function<SYSTEMTIME()> clock)
{
    testSystemTime = std::move(clock);
}

void SetInteractive(const int interactive)
{
    interactiveOverride = interactive;
}

// Null returns to the real directory. The separate flag lets an empty text count as an override,
// and the string must not be assigned from null.
void SetCurrentDirectoryText(const char* directory)
{
    directoryOverridden = directory != nullptr;
    directoryOverride = directory != nullptr ? directory : "";
}

void SetDrives(const DWORD mask, const UINT type)
{
    driveMask = mask;
    driveType = type;
}

// These must stay the same as the starting values of the two variables, or a reset would not
// restore the first state.
void ResetDrives()
{
    driveMask = 1u << 2;
    driveType = DRIVE_FIXED;
}

} // namespace test

} // namespace win
