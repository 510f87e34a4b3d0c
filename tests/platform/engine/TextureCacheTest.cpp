#include "platform/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> callbackNames;
bool callbackFinds = true;

// Stands in for a file reader: a 1 x 1 texture under a name of its own, so the test sees that the
// engine renames it.
Texture* CountingRead(const char* name, const char* /*maskName*/)
{
    callbackNames.emplace_back(name);
    if (!callbackFinds)
    {
        return nullptr;
    }
    return TextureCreateOwning(RasterCreate(1, 1, 32, RASTER_TYPE_TEXTURE), "from-the-reader", nullptr);
}

class TextureCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        texture_test::ResetTextures();
        callbackNames.clear();
        callbackFinds = true;
        TextureSetReadCallback(CountingRead);
    }
    void TearDown() override { texture_test::ResetTextures(); }
};

TEST_F(TextureCacheTest, ANameHeldIsNotReadAgainAndCountsAReference)
{
    Texture* first = TextureRead("BuildersCard", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(TextureGetName(first), "BuildersCard");
    EXPECT_EQ(TextureGetRefCount(first), 1);

    // Letter case does not make another texture: the files behind the names are the same.
    EXPECT_EQ(TextureRead("BuildersCard", nullptr), first);
    EXPECT_EQ(TextureRead("builderscard", nullptr), first);
    EXPECT_EQ(TextureGetRefCount(first), 3);
    EXPECT_EQ(callbackNames, std::vector<std::string>{"BuildersCard"});

    EXPECT_TRUE(TextureDestroy(first));
    EXPECT_TRUE(TextureDestroy(first));
    EXPECT_EQ(TextureGetRefCount(first), 1);
    EXPECT_TRUE(TextureDestroy(first));
}

TEST_F(TextureCacheTest, ANameNotFoundIsAskedForAgainNextTime)
{
    callbackFinds = false;
    EXPECT_EQ(TextureRead("racehint", nullptr), nullptr);
    EXPECT_EQ(TextureRead("racehint", nullptr), nullptr);
    EXPECT_EQ(callbackNames.size(), 2u);
    EXPECT_EQ(TextureRead(nullptr, nullptr), nullptr);
    EXPECT_EQ(TextureRead("", nullptr), nullptr);
    EXPECT_EQ(callbackNames.size(), 2u);
}

// A reader that hands out a texture the engine already holds (an alias of another name).
Texture* AliasRead(const char* /*name*/, const char* /*maskName*/)
{
    return TextureAddRef(TextureDictionaryFindNamedTexture(TextureDictionaryGetCurrent(), "link"));
}

TEST_F(TextureCacheTest, ATextureReadNewIsKeptUnderTheNameAskedForAndAHeldOneKeepsItsName)
{
    Texture* link = TextureRead("link", nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(TextureGetName(link), "link") << "not the reader's own name";
    TextureSetReadCallback(AliasRead);
    EXPECT_EQ(TextureRead("boostbar", nullptr), link);
    EXPECT_STREQ(TextureGetName(link), "link");
    EXPECT_EQ(TextureRead("link", nullptr), link);
    EXPECT_EQ(TextureGetRefCount(link), 3);
    for (int i = 0; i < 3; ++i)
    {
        TextureDestroy(link);
    }
}

TEST_F(TextureCacheTest, TheReadCallbackCanBeReplacedButNotCleared)
{
    EXPECT_EQ(TextureGetReadCallback(), CountingRead);
    EXPECT_FALSE(TextureSetReadCallback(nullptr));
    EXPECT_EQ(TextureGetReadCallback(), CountingRead);
    EXPECT_TRUE(TextureSetReadCallback(TextureDefaultRead));
    EXPECT_EQ(TextureGetReadCallback(), TextureDefaultRead);
}

// The HUD gives its textures back before engine stop destroys the dictionaries; the particle
// textures are never given back. Under the address sanitizer a double free or a leak fails here.
TEST_F(TextureCacheTest, EngineStopFreesWhatIsLeftAndNothingTwice)
{
    Texture* hud = TextureRead("icon_speed", nullptr);
    Texture* particle = TextureRead("breakparticle", "breakparticle");
    Texture* shared = TextureRead("link", nullptr);
    TextureAddRef(shared);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(particle, nullptr);
    TextureDictionary* dictionary = TextureDictionaryGetCurrent();
    EXPECT_EQ(TextureDictionaryGetTextureCount(dictionary), 3);

    EXPECT_TRUE(TextureDestroy(hud));
    EXPECT_EQ(TextureDictionaryGetTextureCount(dictionary), 2);
    EXPECT_EQ(TextureDictionaryFindNamedTexture(dictionary, "icon_speed"), nullptr);

    TextureDictionaryForAll(texture_test::DestroyDictionary, nullptr);
    EXPECT_EQ(TextureDictionaryCount(), 0);

    // A texture someone still holds outlives its dictionary with the reference it had left.
    EXPECT_EQ(TextureGetRefCount(shared), 1);
    EXPECT_TRUE(TextureDestroy(shared));
}

TEST_F(TextureCacheTest, ADictionaryWalkSurvivesDestroyingEachDictionary)
{
    TextureDictionaryCreate();
    TextureDictionaryCreate();
    TextureDictionaryCreate();
    int visited = 0;
    TextureDictionaryForAll(
        [](TextureDictionary* dictionary, void* data) -> TextureDictionary*
        {
            ++*static_cast<int*>(data);
            TextureDictionaryDestroy(dictionary);
            return dictionary;
        },
        &visited);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(TextureDictionaryCount(), 0);
    // A read after engine stop makes a new current dictionary rather than using a freed one.
    Texture* texture = TextureRead("youwin", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureDictionaryCount(), 1);
    TextureDestroy(texture);
}

// The mirror wraps its render target; the game destroys that raster itself, after the texture.
TEST_F(TextureCacheTest, ATextureMadeFromARasterLeavesTheRasterAlone)
{
    Raster* target = RasterCreate(512, 512, 0, RASTER_TYPE_CAMERA_TEXTURE);
    Texture* texture = TextureCreate(target);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TextureGetRaster(texture), target);
    EXPECT_EQ(TextureGetRefCount(texture), 1);
    EXPECT_EQ(TextureCreate(nullptr), nullptr);

    TextureAddRef(texture);
    TextureDestroy(texture);
    TextureDestroy(texture);
    EXPECT_EQ(RasterGetWidth(target), 512);
    EXPECT_TRUE(RasterDestroy(target));
}

TEST_F(TextureCacheTest, FilterModeTakesNearestOrLinearOnly)
{
    Texture* texture = TextureRead("dizzystar", "dizzystar");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(TextureSetFilterMode(texture, FILTER_NEAREST));
    EXPECT_EQ(TextureGetFilterMode(texture), FILTER_NEAREST);
    EXPECT_TRUE(TextureSetFilterMode(texture, 2));
    EXPECT_FALSE(TextureSetFilterMode(texture, 7));
    EXPECT_EQ(TextureGetFilterMode(texture), FILTER_LINEAR);
    EXPECT_FALSE(TextureSetFilterMode(nullptr, FILTER_LINEAR));
    TextureDestroy(texture);
    EXPECT_FALSE(TextureDestroy(nullptr));
    EXPECT_EQ(TextureAddRef(nullptr), nullptr);
}

} // namespace
