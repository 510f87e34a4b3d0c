/*
 * Checks the Win32 and C runtime calls of the platform layer against the results a Windows program
 * expects, from random numbers and clocks to message boxes and the command line. Hooks replace the
 * clock, the system time, the current directory and the interactive setting. They outlast a single
 * test, so a test that sets one puts it back at its end.
 */
#include "platform/win/Win32.h"
#include "platform/win/Win32TestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

TEST(Random, GivesTheClassicSequenceInZeroTo32767)
{
    // The game's chance tests count on 0..32767 and the classic generator's numbers per seed.
    win::RandomSeed(1);
    // The first number, traced: 1 * 214013 + 2531011 = 2745024, and shifting that right by 16 bits
    // gives 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected)
    {
        EXPECT_EQ(win::Random(), value);
    }
    win::RandomSeed(59);
    for (int i = 0; i < 10000; ++i)
    {
        const int value = win::Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, win::RANDOM_MAX);
    }
}

TEST(Clock, TimeGetTimeFollowsTheTestClockAndWrapsAsUnsigned)
{
    win::DWORD now = 0xFFFFFFF0u;
    // Captures now by reference, so adding to it moves the clock, and the hook has to be cleared
    // before now goes away. The sum wraps to 0x10, and 0x10 - 0xFFFFFFF0 is 0x20 in unsigned
    // arithmetic.
    win::test::SetClock([&now]() { return now; });
    const win::DWORD before = win::timeGetTime();
    now += 0x20;
    EXPECT_EQ(win::timeGetTime() - before, 0x20u);
    win::test::SetClock(nullptr);

    win::SYSTEMTIME systemTime;
    win::GetSystemTime(&systemTime);
    EXPECT_LE(systemTime.wSecond, 59);
    EXPECT_GE(systemTime.wYear, 2024);
    win::TIMECAPS caps;
    EXPECT_EQ(win::timeGetDevCaps(&caps, sizeof(caps)), 0u);
    EXPECT_GE(caps.wPeriodMin, 1u);
}

TEST(Clock, GetSystemTimeReportsTheTestSystemTimeUntilTheHookIsCleared)
{
    win::SYSTEMTIME fixed;
    fixed.wYear = 2031;
    fixed.wSecond = 37;
    fixed.wMilliseconds = 5;
    win::test::SetSystemTime([fixed]() { return fixed; });
    win::SYSTEMTIME reported;
    win::GetSystemTime(&reported);
    EXPECT_EQ(reported.wYear, 2031);
    EXPECT_EQ(reported.wSecond, 37);
    EXPECT_EQ(reported.wMilliseconds, 5);
    // A null pointer has to be survived.
    win::GetSystemTime(nullptr);

    win::test::SetSystemTime(nullptr);
    win::GetSystemTime(&reported);
    // The host's clock answers again; 2031 here would mean the fixed time is still in use.
    EXPECT_GE(reported.wYear, 2024);
    EXPECT_LT(reported.wYear, 2031);
}

TEST(Files, CurrentDirectoryAnswersAsWindowsDoesForAShortBuffer)
{
    win::test::SetCurrentDirectoryText("/games/vexa");
    char buffer[260] = {};
    // On success the result is the length without the terminator. The short buffer stays empty,
    // and its 12 counts the terminator as well.
    EXPECT_EQ(win::GetCurrentDirectory(sizeof(buffer), buffer), 11u);
    EXPECT_STREQ(buffer, "/games/vexa");
    char small[5] = {};
    EXPECT_EQ(win::GetCurrentDirectory(sizeof(small), small), 12u); // the size needed
    EXPECT_STREQ(small, "");
    win::test::SetCurrentDirectoryText(nullptr);

    // A writable array, not a literal, because CharUpper changes the text in place.
    char text[] = "c:\\games";
    EXPECT_STREQ(win::CharUpper(text), "C:\\GAMES");

    // One fixed drive, so the shell's drive walk sets a default file system.
    EXPECT_EQ(win::GetLogicalDrives(), 1u << 2);
    EXPECT_EQ(win::GetDriveType("C:\\"), win::DRIVE_FIXED);
    EXPECT_EQ(win::GetDriveType("D:\\"), win::DRIVE_NO_ROOT_DIR);
}

TEST(MessageBox, NeverWaitsWhenTheRunIsNotInteractive)
{
    for (const int interactive : {0, -1})
    {
        win::test::SetInteractive(interactive);
        testing::internal::CaptureStderr();
        // A null caption comes out as "Error", and the text goes to stderr, where the capture
        // started beforehand picks it up.
        EXPECT_EQ(win::MessageBox(nullptr, "Error at AIManager Init", nullptr, win::MB_OK), win::IDOK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Error at AIManager Init\n");
    }
    // Asked to be modal with no display to show it on, the box still answers at once. (With a
    // display, SDL would really open a box and wait for a click.)
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    win::test::SetInteractive(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(win::MessageBox(nullptr, "text", "Caption", win::MB_OK), win::IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: text\n");
    win::test::SetInteractive(-1);
}

TEST(CommandLine, IsBuiltFromMainsArgumentsWithQuotesWhereAWordNeedsThem)
{
    // A space calls for quotes, and so does an empty argument, which would otherwise vanish from
    // the line.
    const char* argv[] = {"/opt/vexa chain/vexachain", "-vms", "", "two words"};
    win::SetCommandLine(4, argv);
    EXPECT_STREQ(win::GetCommandLine(), "\"/opt/vexa chain/vexachain\" -vms \"\" \"two words\"");
}

} // namespace
