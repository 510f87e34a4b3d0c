/*
 * Checks how names resolve through registered file systems and in which order the engine's
 * lifecycle calls are accepted. The first test registers two file systems, makes one the default,
 * resolves names against both and closes the manager, after which lookups give null. The second
 * takes the engine from init to term, with calls made too early or too late refused on the way.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/EngineTestHooks.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

namespace
{

TEST(EngineFileSystems, NamesOpenUnderTheDefaultPrefixUnlessTheyCarryADevice)
{
    TempDirectory folder;
    folder.Write("models/WORLD/BSP_WORLD_FINALE.bsp", "x");
    ASSERT_TRUE(FileSystemManagerOpen(-1));
    FileSystem* unc = Win32FileSystemCreate("unc", (folder.path + "\\").c_str(), 20);
    ASSERT_NE(unc, nullptr);
    ASSERT_TRUE(FileSystemManagerRegister(unc));
    FileSystem* drive = Win32FileSystemCreate("C", "C:", 20);
    ASSERT_TRUE(FileSystemManagerRegister(drive));
    // A second file system of a registered name cannot be made.
    EXPECT_EQ(Win32FileSystemCreate("unc", "", 20), nullptr);
    ASSERT_TRUE(FileSystemManagerSetDefault(unc));

    const std::string world = folder.path + "/models/WORLD/BSP_WORLD_FINALE.bsp";
    EXPECT_EQ(FileSystemManagerResolve("models\\WORLD\\BSP_WORLD_FINALE.bsp"), world);
    EXPECT_EQ(FileSystemManagerResolve("Models/world/bsp_world_finale.BSP"), world);
    // This name already starts with the prefix of unc, which must not be added a second time.
    EXPECT_EQ(FileSystemManagerResolve(folder.path + "\\MODELS\\world\\BSP_WORLD_FINALE.bsp"), world);
    // C: selects the other file system, so the result is /tmp and not a path below the folder.
    EXPECT_EQ(FileSystemManagerResolve("C:\\tmp"), "/tmp");

    FileSystemManagerClose();
    EXPECT_EQ(FileSystemManagerGetDefault(), nullptr);
    EXPECT_EQ(FileSystemManagerGet("unc"), nullptr);
}

TEST(EngineLifecycle, StepsRunOnlyInOrderAndAChosenOneFails)
{
    engine_test::Reset();
    EXPECT_FALSE(EngineOpen(nullptr)); // not initialised
    EXPECT_EQ(WorldPluginAttach(), 0);
    ASSERT_TRUE(EngineInit(nullptr, 0, 4194304));
    EXPECT_EQ(SkinPluginAttach(), 1);
    ASSERT_TRUE(EngineOpen(nullptr));
    EXPECT_EQ(SkinPluginAttach(), 0); // plugins attach before the engine opens
    ASSERT_TRUE(EngineStart());
    EXPECT_TRUE(EngineStop());
    EXPECT_TRUE(EngineClose());
    EXPECT_TRUE(EngineTerm());

    engine_test::Reset();
    // The same arguments were accepted above, so only the chosen failure can refuse them.
    engine_test::FailCall("EngineInit");
    EXPECT_FALSE(EngineInit(nullptr, 0, 4194304));
    engine_test::Reset();
    void* block = EngineMalloc(16, 0);
    ASSERT_NE(block, nullptr);
    EngineFree(block);
    EngineFree(nullptr);
}

} // namespace
