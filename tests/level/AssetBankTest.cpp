/*
 * Checks how a bank fills its model lists from the two asset lists on disk, what it does with
 * entries that fail to load, and how its models are cloned. Each test writes its models and lists
 * into a temporary folder and only then makes the bank, which loads them as it is constructed.
 * Models are recognised by the height of their box, and a read callback notes the image path in
 * force at each texture request.
 */
#include "level/AssetBank.h"
#include "actors/ActorFixtures.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Models told apart by their height.
void WriteModel(const TempDirectory& folder, const std::string& relative, const float height)
{
    Clump* clump = fixtures::MakeBoxClump(5.0f, height);
    const std::string path = folder.Write(relative, "");
    ASSERT_TRUE(ClumpWrite(clump, path.c_str()));
    ClumpDestroy(clump);
}

// Real models have positive heights, so -1 can stand for a missing model or one without a box.
float HeightOf(Clump* clump)
{
    BBox box;
    if (clump == nullptr || !ClumpGetBoundingBox(clump, &box))
    {
        return -1.0f;
    }
    return box.sup.y - box.inf.y;
}

std::vector<std::string> texturePathsSeen;

Texture* RecordImagePath(const char* /*name*/, const char* /*maskName*/)
{
    texturePathsSeen.emplace_back(ImageGetPath());
    return nullptr;
}

class AssetBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Enter();
        // A marker path that shows whether the bank has changed it.
        ImageSetPath("before/");
        previousReader = TextureGetReadCallback();
        TextureSetReadCallback(RecordImagePath);
        texturePathsSeen.clear();
    }
    void TearDown() override
    {
        TextureSetReadCallback(previousReader);
        ImageSetPath("");
    }

    TempDirectory folder;
    TextureReadCallback previousReader = nullptr;
};

// Places follow the order of the records, not their numbers: 5, 7, 7, 9, 9 fill places 0 to 4. A
// failed load keeps its place, so later models do not move up.
TEST_F(AssetBankTest, ModelsTakeTheirRecordsPlacesAndAFailedLoadKeepsANullPlace)
{
    // One folder on disk; the list names it in another letter case.
    WriteModel(folder, "models/a.dff", 10.0f);
    WriteModel(folder, "models/c.dff", 30.0f);
    folder.Write("models/broken.dff", "not a model");
    folder.Write("DATA/DYNOBJ_ASSETS.txt", "5 a.dff\n7 missing.dff 7 c.dff\n9 broken.dff 9 a.dff");
    folder.Write("DATA/ACTOR_ASSETS.txt", "0 Models/ c.dff 1 MODELS/ a.dff");

    const AssetBank bank;

    ASSERT_EQ(bank.dynObjModels.size(), 5u);
    const float heights[] = {10.0f, -1.0f, 30.0f, -1.0f, 10.0f};
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(HeightOf(bank.dynObjModels[i]), heights[i]) << i;
    }
    ASSERT_EQ(bank.actorModels.size(), 2u);
    EXPECT_FLOAT_EQ(HeightOf(bank.actorModels[0]), 30.0f);
    EXPECT_FLOAT_EQ(HeightOf(bank.actorModels[1]), 10.0f);
}

TEST_F(AssetBankTest, ClonesOnlyExistingModelsAndEachCloneIsItsOwn)
{
    WriteModel(folder, "models/a.dff", 10.0f);
    folder.Write("DATA/DYNOBJ_ASSETS.txt", "0 a.dff 1 missing.dff");
    const AssetBank bank;

    // Below the range, a failed load and one past the end. With no actor list, the same indices
    // find no actor model either.
    for (const int index : {-1, 1, 2})
    {
        EXPECT_EQ(bank.CloneDynObjClump(index), nullptr) << index;
        EXPECT_EQ(bank.CloneActorClump(index), nullptr) << index;
    }
    Clump* clone = bank.CloneDynObjClump(0);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, bank.dynObjModels[0]);
    EXPECT_NE(ClumpGetFrame(clone), ClumpGetFrame(bank.dynObjModels[0]));
    ClumpDestroy(clone);
    EXPECT_FLOAT_EQ(HeightOf(bank.dynObjModels[0]), 10.0f);
}

TEST_F(AssetBankTest, TheCharacterTexturePathIsSetOnlyWhenTheActorListOpens)
{
    // A model that names a texture shows the image path in force while it loads.
    Clump* clump = fixtures::MakeBoxClump(5.0f, 10.0f);
    Material* material = MaterialCreate();
    material->textureName = "skin";
    GeometryAddMaterial(AtomicGetGeometry(clump->atomics[0]), material);
    MaterialDestroy(material);
    ASSERT_TRUE(ClumpWrite(clump, folder.Write("models/a.dff", "").c_str()));
    ClumpDestroy(clump);
    folder.Write("DATA/DYNOBJ_ASSETS.txt", "0 a.dff");

    {
        const AssetBank withoutActorList;
        EXPECT_STREQ(ImageGetPath(), "before/");
    }
    folder.Write("DATA/ACTOR_ASSETS.txt", "0 models/ a.dff");
    texturePathsSeen.clear();
    const AssetBank bank;
    EXPECT_STREQ(ImageGetPath(), "./textures/");
    ASSERT_FALSE(texturePathsSeen.empty());
    // Both lists name the same model, so the first request already seeing this path shows it was
    // set before any model was loaded.
    EXPECT_EQ(texturePathsSeen.front(), "./textures/");
}

TEST(LoadClump, GivesNullForAMissingFileOrOneWithoutAModel)
{
    TempDirectory folder;
    folder.Enter();
    folder.Write("models/empty.dff", "");
    EXPECT_EQ(LoadClump("models/missing.dff"), nullptr);
    // The file exists but holds no model; its folder is also given in another letter case and with
    // a backslash.
    EXPECT_EQ(LoadClumpFile("MODELS\\empty.dff"), nullptr);
    EXPECT_EQ(LoadClump(nullptr), nullptr);
}

} // namespace
