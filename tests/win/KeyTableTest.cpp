/*
 * Checks two translations the shell relies on, with no window involved. For keys, the scan code
 * and extended bit packed into a message's lParam become an index, and KeyCodeTable maps that
 * index to a key code; SDL scancodes join the same path through win::ScancodeToSet1 and
 * win::MakeKeyLParam. For the command line, win::SetCommandLine turns an argument array into one
 * line, and ShellSplitCommandLine cuts such a line back into words. The stored line is shared
 * state, so each test that reads it sets it first.
 */
#include "platform/win/SdlKeyTable.h"
#include "platform/win/Win32TestHooks.h"
#include "win/win.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

TEST(KeyCodeTable, EveryRowOfTheUkTable)
{
    // Keys are table indexes. Indexes from 128 up belong to extended keys: scan code 72 with the
    // extended bit gives 72 + 128 = 200. An index absent from this map must hold KEY_NONE.
    std::map<int, int> expected = {
        {1, KEY_ESC},      {12, '-'},          {13, '='},         {14, KEY_BACKSPACE}, {15, KEY_TAB},
        {26, '['},         {27, ']'},          {28, KEY_ENTER},   {29, KEY_LCTRL},     {39, ';'},
        {40, '\''},        {41, '`'},          {42, KEY_LSHIFT},  {43, '#'},           {51, ','},
        {52, '.'},         {53, '/'},          {54, KEY_RSHIFT},  {55, KEY_TIMES},     {56, KEY_LALT},
        {57, ' '},         {58, KEY_CAPSLOCK}, {69, KEY_NUMLOCK}, {71, KEY_HOME},      {72, KEY_PADUP},
        {73, KEY_PADPGUP}, {74, KEY_MINUS},    {75, KEY_PADLEFT}, {76, KEY_PAD5},      {77, KEY_PADRIGHT},
        {78, KEY_PLUS},    {79, KEY_PADEND},   {80, KEY_PADDOWN}, {81, KEY_PADPGDN},   {82, KEY_PADINS},
        {83, KEY_PADDEL},  {86, '\\'},         {87, KEY_F11},     {88, KEY_F12},       {156, KEY_PADENTER},
        {157, KEY_RCTRL},  {181, KEY_DIVIDE},  {184, KEY_RALT},   {197, KEY_NUMLOCK},  {199, KEY_HOME},
        {200, KEY_UP},     {201, KEY_PGUP},    {203, KEY_LEFT},   {205, KEY_RIGHT},    {207, KEY_END},
        {208, KEY_DOWN},   {209, KEY_PGDN},    {210, KEY_INSERT}, {211, KEY_DELETE},
    };
    // The digit 0 comes last because its key follows 9: '1' lands at index 2 and '0' at 2 + 9 =
    // 11.
    const char* digits = "1234567890";
    for (int i = 0; i < 10; ++i)
    {
        expected[2 + i] = digits[i];
    }
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Each letter row is one unbroken run: q to p fill 16 to 25, a to l fill 30 to 38, and z to m
    // fill 44 to 50.
    const int rowStarts[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
    {
        for (int i = 0; rows[row][i] != '\0'; ++i)
        {
            expected[rowStarts[row] + i] = rows[row][i];
        }
    }
    // F1 to F10 fill 59 to 68, which relies on consecutive KEY_F values. F11 and F12 sit apart at
    // 87 and 88, so the map lists them directly.
    for (int i = 0; i < 10; ++i)
    {
        expected[59 + i] = KEY_F1 + i;
    }
    // Walking all 256 indexes also catches a stray code in a row that should be empty.
    for (int index = 0; index < 256; ++index)
    {
        const auto row = expected.find(index);
        const int code = row != expected.end() ? row->second : KEY_NONE;
        EXPECT_EQ(KeyCodeTable[index], code) << "key index " << index;
        EXPECT_NE(KeyCodeTable[index], 153) << "key index " << index;
    }
}

TEST(KeyCodeTable, TheKeyIndexComesFromTheScanCodeAndTheExtendedBit)
{
    EXPECT_EQ(ShellGetKeyIndex(win::MakeKeyLParam(0x48, true, false)), 200);
    EXPECT_EQ(KeyCodeTable[200], KEY_UP);
    // The same scan code without the extended bit stays at 72. The repeat flag is set here to show
    // that it does not leak into the index.
    EXPECT_EQ(ShellGetKeyIndex(win::MakeKeyLParam(0x48, false, true)), 72);
    EXPECT_EQ(KeyCodeTable[72], KEY_PADUP);
}

TEST(KeyCodeTable, SdlKeysReachTheCodesAPlayerExpects)
{
    struct Case
    {
        SDL_Scancode scancode;
        int code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, KEY_ESC},
        {SDL_SCANCODE_RETURN, KEY_ENTER},
        {SDL_SCANCODE_KP_ENTER, KEY_PADENTER},
        {SDL_SCANCODE_HOME, KEY_HOME},
        {SDL_SCANCODE_KP_7, KEY_HOME},
        {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_KP_8, KEY_PADUP},
        {SDL_SCANCODE_NONUSHASH, '#'},
        {SDL_SCANCODE_NONUSBACKSLASH, '\\'},
        {SDL_SCANCODE_SCROLLLOCK, KEY_NONE},
        {SDL_SCANCODE_PRINTSCREEN, KEY_NONE},
        {SDL_SCANCODE_LGUI, KEY_NONE},
        {SDL_SCANCODE_RGUI, KEY_NONE},
        {SDL_SCANCODE_APPLICATION, KEY_NONE},
        {SDL_SCANCODE_RCTRL, KEY_RCTRL},
        {SDL_SCANCODE_KP_DIVIDE, KEY_DIVIDE},
        {SDL_SCANCODE_RALT, KEY_RALT},
        {SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
        {SDL_SCANCODE_PAUSE, KEY_NUMLOCK},
        {SDL_SCANCODE_SPACE, ' '},
        {SDL_SCANCODE_P, 'p'},
        {SDL_SCANCODE_F10, KEY_F10},
        {SDL_SCANCODE_F12, KEY_F12},
        {SDL_SCANCODE_DELETE, KEY_DELETE},
    };
    for (const Case& entry : cases)
    {
        int scanCode = 0;
        bool extended = false;
        // A failed conversion must stop the test: scan code 0 would select index 0, whose KEY_NONE
        // would let the KEY_NONE cases pass for the wrong reason.
        ASSERT_TRUE(win::ScancodeToSet1(entry.scancode, &scanCode, &extended)) << entry.scancode;
        const int index = ShellGetKeyIndex(win::MakeKeyLParam(scanCode, extended, false));
        EXPECT_EQ(KeyCodeTable[index], entry.code) << SDL_GetScancodeName(entry.scancode);
    }
}

TEST(CommandLine, SplitsOnBlanksAndHighBytesOutsideQuotes)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes group blanks into a word and are themselves removed, and an unclosed quote runs to
    // the end of the line. Four quotes in a row still make a single word.
    const Case cases[] = {
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog\ta", {"prog", "a"}},
        {"prog\xA0x", {"prog", "x"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog \"\"\"\" x", {"prog", "", "x"}},
        {"  prog   -vms  ", {"prog", "-vms"}},
        {"\"C:\\Games\\vexa chain.exe\" -vms", {"C:\\Games\\vexa chain.exe", "-vms"}},
        {"prog \"open", {"prog", "open"}},
        {"", {}},
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(ShellSplitCommandLine(entry.line), entry.words) << entry.line;
    }
    EXPECT_TRUE(ShellSplitCommandLine(nullptr).empty());
}

TEST(CommandLine, MainsArgumentsComeBackWordForWord)
{
    const char* argv[] = {"/opt/vexa chain/vexachain", "-vms", "", "two words", "\xC3\xA9t\xC3\xA9"};
    win::SetCommandLine(5, argv);
    EXPECT_EQ(ShellSplitCommandLine(win::GetCommandLine()),
              (std::vector<std::string>{argv[0], argv[1], argv[2], argv[3], argv[4]}));
}

// The shell's splitting has no escape for a quote, so an argument holding one is left out, with a
// line that names it, and never comes back as other words.
TEST(CommandLine, AnArgumentWithADoubleQuoteIsLeftOutWithALine)
{
    struct Case
    {
        std::vector<const char*> arguments;
        std::vector<std::string> words;
        int lines;
        const char* named; // an argument the lines name
    };
    // A rejected program name keeps its place in the list, so "-vms" stays the second word. Later
    // arguments that are rejected leave no word behind.
    const Case cases[] = {
        {{"prog", "a\"b c", "say \"hi\""}, {"prog"}, 2, "say \"hi\""},
        {{"prog", "plain", "\"quoted\"", "two words"}, {"prog", "plain", "two words"}, 1, "\"quoted\""},
        {{"pro\"g", "-vms"}, {"", "-vms"}, 1, "pro\"g"},
        {{"prog", "-vms"}, {"prog", "-vms"}, 0, ""},
    };
    for (const Case& entry : cases)
    {
        // The capture surrounds SetCommandLine alone, because the complaint is printed while the
        // line is built, not while it is split.
        testing::internal::CaptureStderr();
        win::SetCommandLine(static_cast<int>(entry.arguments.size()), entry.arguments.data());
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ShellSplitCommandLine(win::GetCommandLine()), entry.words) << win::GetCommandLine();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), entry.lines) << output;
        EXPECT_NE(output.find(entry.named), std::string::npos) << output;
    }
}

} // namespace
