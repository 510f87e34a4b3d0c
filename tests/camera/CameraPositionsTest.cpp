/*
 * Feeds the positions reader text from memory and checks what it fills in or that it refuses. A
 * file is three blocks in a row, stands, tour positions and look-at points, each a count followed
 * by that many x y z triples. The tests cover a valid file in loose layout, a table of files that
 * must be refused, and the largest count allowed.
 */
#include "camera/CameraPositions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(CameraPositionsReader, ReadsTheThreeBlocksInAnyLayoutAndTheWholePartOfTheFirstTwoCounts)
{
    // 3.5 counts as 3 and 2.9 as 2; were 2.9 rounded up to 3, the count of the third block would
    // be taken as a coordinate.
    const std::string text = "3.5\n1 2 3\t4 5 6\n\n7 8 9\n"
                             "2.9 10 11 12 13\n14 15\n"
                             "1\n16 17 18\n"
                             "what follows the third block is never read";
    CameraPositions positions;
    std::string problem;
    ASSERT_TRUE(CameraPositionsReader::Read(text, positions, problem)) << problem;
    ASSERT_EQ(positions.stands.size(), 3u);
    EXPECT_FLOAT_EQ(positions.stands[0].x, 1.0f);
    EXPECT_FLOAT_EQ(positions.stands[1].y, 5.0f);
    EXPECT_FLOAT_EQ(positions.stands[2].z, 9.0f);
    ASSERT_EQ(positions.tourPositions.size(), 2u);
    EXPECT_FLOAT_EQ(positions.tourPositions[1].x, 13.0f);
    EXPECT_FLOAT_EQ(positions.tourPositions[1].z, 15.0f);
    ASSERT_EQ(positions.tourLooks.size(), 1u);
    EXPECT_FLOAT_EQ(positions.tourLooks[0].y, 17.0f);
}

TEST(CameraPositionsReader, AFileTheCameraCannotRunOnFailsWithItsReasonAndLeavesThePositionsAlone)
{
    // A valid ending of one tour position and one look-at point, so a case that adds it can fail
    // just through its first block.
    const std::string tour = " 1 0 0 0 1 0 0 100";
    const struct
    {
        const char* why;
        std::string text;
    } cases[] = {
        {"an empty file", ""},
        {"no stand", "0" + tour},
        {"a stand count below one", "0.9 1 2 3" + tour},
        {"a negative stand count", "-2 1 2 3" + tour},
        {"a stand count that is not a number", "two 1 2 3 4 5 6" + tour},
        {"a stand count far too large", "1e9 1 2 3" + tour},
        {"one more than the largest count", "10001 1 2 3" + tour},
        {"a stand cut short", "2 1 2 3 4 5"},
        {"a coordinate that is not a number", "1 1 2,5 3" + tour},
        {"a coordinate that is not finite", "1 1 inf 3" + tour},
        {"a coordinate longer than any number", "1 1 " + std::string(65, '1') + " 3" + tour},
        {"no tour position", "1 1 2 3 0 1 0 0 100"},
        {"the tour positions missing", "1 1 2 3"},
        {"no look-at point", "1 1 2 3 1 0 0 0 0"},
        {"a look-at count that is not whole", "1 1 2 3 1 0 0 0 1.0 0 0 100"},
        {"the look-at points cut short", "1 1 2 3 1 0 0 0 2 0 0 100 1 0"},
    };
    for (const auto& c : cases)
    {
        CameraPositions positions;
        // This marker must survive a refused read, which shows that the output is neither added to
        // nor emptied on failure.
        positions.tourLooks.push_back(V3d{7.0f, 7.0f, 7.0f});
        std::string problem;
        EXPECT_FALSE(CameraPositionsReader::Read(c.text, positions, problem)) << c.why;
        EXPECT_FALSE(problem.empty()) << c.why;
        EXPECT_TRUE(positions.stands.empty()) << c.why;
        EXPECT_EQ(positions.tourLooks.size(), 1u) << c.why;
    }
}

TEST(CameraPositionsReader, TakesTheLargestCount)
{
    std::string text = "10000";
    // Exactly the cap; the table above refuses 10001, so together they fix the limit from both
    // sides.
    for (int i = 0; i < CameraPositionsReader::MAX_COUNT; ++i)
    {
        text += " 1 2 3";
    }
    text += " 1 0 0 0 1 0 0 100";
    CameraPositions positions;
    std::string problem;
    ASSERT_TRUE(CameraPositionsReader::Read(text, positions, problem)) << problem;
    EXPECT_EQ(positions.stands.size(), 10000u);
}

} // namespace
