#include "platform/files/PathResolver.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

namespace
{

struct ResolveCase
{
    const char* asked;
    const char* expected; // relative to the test folder
};

TEST(PathResolver, GameNamesInAnyCaseAndEitherSeparatorReachTheSameFile)
{
    TempDirectory folder;
    folder.Write("DATA/ACTOR_ASSETS.txt", "x");
    folder.Write("models/WORLD/BSP_WORLD_FINALE.bsp", "x");
    folder.Write("Data/AreaList.txt", "y");
    folder.Enter();

    const ResolveCase cases[] = {
        {"DATA/ACTOR_ASSETS.txt", "DATA/ACTOR_ASSETS.txt"},
        {"DATA\\ACTOR_ASSETS.txt", "DATA/ACTOR_ASSETS.txt"},
        {"data\\actor_assets.TXT", "DATA/ACTOR_ASSETS.txt"},
        {"./models/world/bsp_world_finale.bsp", "models/WORLD/BSP_WORLD_FINALE.bsp"},
        {"MODELS\\.\\WORLD//BSP_WORLD_FINALE.bsp", "models/WORLD/BSP_WORLD_FINALE.bsp"},
        {"Models/WORLD/../WORLD/BSP_WORLD_FINALE.bsp", "models/WORLD/BSP_WORLD_FINALE.bsp"},
        // An exact match wins over a folder that differs only in case.
        {"Data\\AreaList.txt", "Data/AreaList.txt"},
    };
    for (const ResolveCase& entry : cases)
    {
        EXPECT_EQ(files::ResolvePath(entry.asked), folder.path + "/" + entry.expected) << entry.asked;
        EXPECT_TRUE(files::FileExists(entry.asked)) << entry.asked;
    }
}

TEST(PathResolver, AMissingNameKeepsItsOwnSpellingFromTheFirstMissingPart)
{
    TempDirectory folder;
    folder.Write("DATA/keep.txt", "x");
    folder.Enter();

    EXPECT_EQ(files::ResolvePath("data/BreakLog.html"), folder.path + "/DATA/BreakLog.html");
    EXPECT_EQ(files::ResolvePath("nothing/Here/x.txt"), folder.path + "/nothing/Here/x.txt");
    EXPECT_FALSE(files::FileExists("DATA/missing.txt"));
    EXPECT_FALSE(files::FileExists("DATA")); // a folder is not a file
    EXPECT_EQ(files::OpenFile("DATA/missing.txt", "rb"), nullptr);
    EXPECT_EQ(files::OpenFile("", "rb"), nullptr);

    // A file made through a resolved name lands in the existing folder.
    std::FILE* made = files::OpenFile("data\\new.txt", "wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_EQ(folder.Read("DATA/new.txt"), "");
    EXPECT_TRUE(files::FileExists("DATA/new.txt"));
}

TEST(PathResolver, AbsoluteNamesAndTheCurrentDirectoryWithABackslashAppended)
{
    TempDirectory folder;
    folder.Write("DATA/a.txt", "x");
    // The engine's "unc" file system puts the current directory and a backslash before each name.
    EXPECT_EQ(files::ResolvePath(folder.path + "\\data\\A.TXT"), folder.path + "/DATA/a.txt");
    EXPECT_EQ(files::ResolvePath(folder.path + "/DATA/a.txt"), folder.path + "/DATA/a.txt");
}

} // namespace
