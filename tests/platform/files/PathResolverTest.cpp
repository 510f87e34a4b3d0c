#include "platform/files/PathResolver.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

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

// A folder left alone for a while has its names kept between look-ups; adding or removing a file
// changes the folder, and the next look-up sees it.
TEST(PathResolver, ASettledFolderIsSeenAfreshOnceAFileComesOrGoes)
{
    TempDirectory folder;
    folder.Write("textures/Old.png", "x");
    folder.Enter();
    const std::string textures = folder.path + "/textures";
    const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, textures.c_str(), hourAgo, 0), 0);

    EXPECT_EQ(files::ResolvePath("TEXTURES/old.png"), textures + "/Old.png");
    EXPECT_FALSE(files::FileExists("textures/new.png"));

    folder.Write("textures/New.PNG", "y");
    EXPECT_EQ(files::ResolvePath("textures/new.png"), textures + "/New.PNG");
    std::filesystem::remove(textures + "/Old.png");
    EXPECT_FALSE(files::FileExists("textures/old.png"));
    EXPECT_EQ(files::ResolvePath("textures/old.png"), textures + "/old.png");
}
