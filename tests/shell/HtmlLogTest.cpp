/*
 * Checks the page an HTML log keeps on disk, down to its line ends and closing tags. Each test
 * runs with a fixed clock and a fresh temporary folder, drives logs through Open and Print, and
 * then looks at the file left behind. The clock is a static member that all logs share, so the
 * fixture replaces it before a test and puts real time back afterwards.
 */
#include "shell/HtmlLog.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace
{

// 14:05:09 on 6 March 2026, in UTC.
std::time_t FixedClock()
{
    return 1772805909;
}

const std::string STARTED = "Log Started on 03/06/2026 at 14:05:09";

class HtmlLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The expected text holds the UTC time, so the machine's own zone must not matter; tzset
        // makes the C library take up the changed TZ.
        setenv("TZ", "UTC", 1);
        tzset();
        HtmlLog::clock = FixedClock;
        folder.Enter();
    }

    void TearDown() override
    {
        HtmlLog::clock = [] { return std::time(nullptr); };
    }

    std::string Header() const
    {
        return "<HTML>\r\n<TITLE>" + STARTED + "</TITLE>\r\n<BODY BGCOLOR= 000000>\r\n<FONT COLOR= FFFFFF>" +
               STARTED + "</FONT><BR><BR>\r\n</BODY>\r\n</HTML>";
    }

    TempDirectory folder;
};

TEST_F(HtmlLogTest, OpenWritesTheHeaderPageAndEachLineGoesOverTheClosingTags)
{
    HtmlLog log;
    ASSERT_TRUE(log.Open("DATA/BREAKLOG.html") == false); // no DATA folder yet
    // Writing a file here creates the DATA folder, so the Open that just failed can now succeed.
    folder.Write("DATA/.keep", "");
    ASSERT_TRUE(log.Open("DATA/BREAKLOG.html"));
    EXPECT_EQ(log.enabled, 1);
    EXPECT_EQ(folder.Read("DATA/BREAKLOG.html"), Header());

    log.Print(LOG_RED, "%.0f %.0f %.0f", 10.4, -2.0, 300.0);
    const std::string afterOne = folder.Read("DATA/BREAKLOG.html");
    // The closing BODY tag, CR LF and closing HTML tag take 7 + 2 + 7 = 16 characters; Print
    // replaces them with the new line and writes them again.
    const std::string body = Header().substr(0, Header().size() - 16);
    EXPECT_EQ(afterOne,
              body +
                  "<FONT COLOR= \"#FF0000\"><PRE>14:05:09    10 -2 300</PRE></FONT>\r\n</BODY>\r\n</HTML>");
    EXPECT_EQ(afterOne.substr(afterOne.size() - 16), "</BODY>\r\n</HTML>");
}

TEST_F(HtmlLogTest, LevelsLineEndsAndLongMessages)
{
    HtmlLog log;
    ASSERT_TRUE(log.Open("Main.html"));
    // Level 7 has no colour, yet the line is still written, with an empty colour attribute.
    log.Print(7, "two\nlines");
    const std::string longMessage(3000, 'x');
    log.Print(LOG_BLUE, "%s", longMessage.c_str());
    const std::string page = folder.Read("Main.html");
    EXPECT_NE(page.find("<FONT COLOR= \"\"><PRE>14:05:09    two\r\nlines</PRE>"), std::string::npos);
    EXPECT_NE(page.find("<FONT COLOR= \"#4995B1\"><PRE>14:05:09    " + std::string(2047, 'x') + "</PRE>"),
              std::string::npos);
    // Of the 3000 characters only the first 2047 reach the page; the rest is dropped.
    EXPECT_EQ(page.find(std::string(2048, 'x')), std::string::npos);
    EXPECT_STREQ(HtmlLog::GetLevelColour(LOG_GREEN), "#00FF00");
    EXPECT_STREQ(HtmlLog::GetLevelColour(LOG_WHITE), "#FFFFFF");
    EXPECT_STREQ(HtmlLog::GetLevelColour(-1), "");
}

TEST_F(HtmlLogTest, DisabledOrDeletedLogsTouchNoFile)
{
    HtmlLog fresh;
    // A file name alone does not enable a log, so Print must not create the page.
    fresh.fileName = "never.html";
    fresh.Print(LOG_WHITE, "x");
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/never.html"));

    HtmlLog switchedOff;
    ASSERT_TRUE(switchedOff.Open("AIManager.html"));
    switchedOff.enabled = 0;
    switchedOff.Print(LOG_WHITE, "quiet");
    EXPECT_EQ(folder.Read("AIManager.html"), Header());

    HtmlLog deleted;
    ASSERT_TRUE(deleted.Open("pathfinder.html"));
    std::filesystem::remove(folder.path + "/pathfinder.html");
    deleted.Print(LOG_RED, "lost");
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/pathfinder.html"));
}

TEST_F(HtmlLogTest, TwoLogsOfOneNameShareThePage)
{
    HtmlLog first;
    HtmlLog second;
    ASSERT_TRUE(first.Open("Behaviour.html"));
    // The second log skips Open and is set up by hand, so it must add to the page that the first
    // one started.
    second.fileName = "Behaviour.html";
    second.enabled = 1;
    first.Print(LOG_WHITE, "one");
    second.Print(LOG_GREEN, "two");
    const std::string page = folder.Read("Behaviour.html");
    const size_t one = page.find("one</PRE>");
    const size_t two = page.find("two</PRE>");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(two, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_EQ(page.substr(page.size() - 16), "</BODY>\r\n</HTML>");
}

} // namespace
