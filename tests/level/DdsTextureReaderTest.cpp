/*
 * Tests a texture read callback that looks for a .dds file first and otherwise hands the read to
 * the callback installed before it. The fixture sets a recording callback, installs the DDS reader
 * in front of it and points the image path at a temporary folder. A test then writes files there,
 * asks for a texture and sees which reader took the request. The recorder logs to a list shared by
 * the whole file, so the list is cleared before each fixture test. The string helpers for suffixes
 * and extensions are tested on their own.
 */
#include "level/DdsTextureReader.h"
#include "platform/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The suffix counts as present only if the text is longer than it: "X.DDS" has five characters and
// stays as it is, but ".dds" has just the four and becomes ".dds.dds".
TEST(AppendSuffixIfMissing, AppendsUnlessALongerTextEndsWithItInAnyCase)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {{"a", "a.dds"},           {"X.DDS", "X.DDS"},
                 {"wall.DdS", "wall.DdS"}, {"foo.png", "foo.png.dds"},
                 {".dds", ".dds.dds"},     {"", ".dds"}};
    for (const auto& c : cases)
    {
        std::string text = c.text;
        AppendSuffixIfMissing(text, ".dds");
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// The result tells whether a dot was found, not whether a name is left: ".dds" returns true and
// leaves an empty string.
TEST(StripExtension, CutsAtTheLastDotOnly)
{
    const struct
    {
        const char* text;
        bool cut;
        const char* expected;
    } cases[] = {{"foo.png", true, "foo"}, {"foo", false, "foo"}, {"a.b.c", true, "a.b"}, {".dds", true, ""}};
    for (const auto& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(StripExtension(text), c.cut) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

struct Read
{
    std::string name;
    std::string mask; // "(none)" for a null mask
};

std::vector<Read> previousReads;

// Returning null keeps the two outcomes apart: a null texture with a new log entry came from here,
// a null texture with an empty log from the DDS reader.
Texture* RecordPreviousRead(const char* name, const char* maskName)
{
    previousReads.push_back(Read{name, maskName != nullptr ? maskName : "(none)"});
    return nullptr;
}

class DdsFirstReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        texture_test::ResetTextures();
        previousReads.clear();
        // The recorder must be set before the install, which keeps the callback it finds as its
        // fallback. In the other order the recorder would replace the DDS reader.
        TextureSetReadCallback(RecordPreviousRead);
        InstallDdsTextureReader();
        ImageSetPath(folder.AsImagePath().c_str());
    }
    void TearDown() override { texture_test::ResetTextures(); }

    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void WriteDds(const std::string& file) const
    {
        const texture_test::Bytes pixels = texture_test::MakePixels(2, 2, false);
        ASSERT_TRUE(texture_test::WriteFile(folder.path / file, texture_test::MakeRgbDds(2, 2, pixels, 24)));
    }

    // What the DDS reader made of the read: its name and mask ("(none)" when it got no mask).
    static Read Made(Texture* texture)
    {
        // The strings are copied before the texture is destroyed, so the result outlives it.
        Read made{TextureGetName(texture), texture->maskName.empty() ? "(none)" : texture->maskName};
        TextureDestroy(texture);
        return made;
    }

    texture_test::TemporaryFolder folder;
};

TEST_F(DdsFirstReading, InstallingKeepsThePreviousReaderOnceAndPutsItselfInFront)
{
    EXPECT_EQ(TextureGetReadCallback(), ReadTexturePreferDds);
    // SetUp has already installed the reader. If this second call stored the current callback as
    // the previous one, the reader would call itself without end; one logged read shows that it
    // does not.
    InstallDdsTextureReader();
    EXPECT_EQ(ReadTexturePreferDds("brick", nullptr), nullptr);
    ASSERT_EQ(previousReads.size(), 1u);
}

TEST_F(DdsFirstReading, ATextureWithADdsFileGoesToTheDdsReaderWithoutItsExtensions)
{
    WriteDds("brick.dds");
    // The probe adds the suffix to the whole name, "brick.png.dds", but the DDS reader then opens
    // the name without ".png". The "brick.png" case therefore needs both files.
    WriteDds("brick.png.dds");
    const struct
    {
        const char* name;
        const char* mask;
        const char* madeMask;
    } cases[] = {{"brick", nullptr, "(none)"},
                 {"brick", "", "(none)"},
                 {"brick", "m.bmp", "m"},
                 {"brick.png", "m", "m"},
                 {"BRICK.DDS", nullptr, "(none)"}};
    for (const auto& c : cases)
    {
        Texture* texture = ReadTexturePreferDds(c.name, c.mask);
        ASSERT_NE(texture, nullptr) << c.name;
        const Read made = Made(texture);
        // The first five characters are the name without extensions in the caller's own case, so
        // "BRICK.DDS" must give "BRICK".
        EXPECT_EQ(made.name, std::string(c.name).substr(0, 5)) << c.name;
        EXPECT_EQ(made.mask, c.madeMask) << c.name;
    }
    EXPECT_TRUE(previousReads.empty());
}

TEST_F(DdsFirstReading, WithoutADdsFileThePreviousReaderGetsTheNamesUnchanged)
{
    EXPECT_EQ(ReadTexturePreferDds("brick", "m.bmp"), nullptr);
    EXPECT_EQ(ReadTexturePreferDds("brick.png", nullptr), nullptr);
    ASSERT_EQ(previousReads.size(), 2u);
    EXPECT_EQ(previousReads[0].name, "brick");
    EXPECT_EQ(previousReads[0].mask, "m.bmp");
    EXPECT_EQ(previousReads[1].name, "brick.png");
    EXPECT_EQ(previousReads[1].mask, "(none)");
}

TEST_F(DdsFirstReading, ADdsFileThatIsPresentButUnreadableGivesNoTextureAndNoSecondTry)
{
    ASSERT_TRUE(texture_test::WriteFile(folder.path / "empty.dds", texture_test::Bytes()));
    // Size 0 still means present, as an absent file gives -1. The read is therefore given to the
    // DDS reader, and its failure is final.
    EXPECT_EQ(ProbeFileSize((folder.AsImagePath() + "empty.dds").c_str()), 0);
    EXPECT_EQ(ReadTexturePreferDds("empty", nullptr), nullptr);
    // Only the probed name exists: the DDS reader looks for the cut name and finds nothing.
    WriteDds("tile.png.dds");
    EXPECT_EQ(ReadTexturePreferDds("tile.png", nullptr), nullptr);
    EXPECT_TRUE(previousReads.empty());
}

TEST_F(DdsFirstReading, TheProbeFindsFilesAsEveryOtherOpenDoes)
{
    WriteDds("Stone.dds");
    // The HUD's path copy turns '/' into '\'; the probe still finds the folder.
    std::string backslashed = folder.AsImagePath();
    for (char& c : backslashed)
    {
        c = c == '/' ? '\\' : c;
    }
    ImageSetPath(backslashed.c_str());
    // The file was written as "Stone.dds", so this lookup has to get past a difference in case as
    // well as the backslashes.
    EXPECT_GT(ProbeFileSize((backslashed + "stone.dds").c_str()), 0);
    EXPECT_EQ(ProbeFileSize((backslashed + "absent.dds").c_str()), -1);
    EXPECT_EQ(ProbeFileSize(nullptr), -1);
}

TEST_F(DdsFirstReading, NamesBeyondTheProbeLimitGoToThePreviousReaderUnprobed)
{
    // The limit covers the whole probed path: folder prefix, name and the four characters of
    // ".dds".
    const std::size_t prefix = folder.AsImagePath().size();
    // With ".dds" the probe is one character over the limit.
    const std::string tooLong(MAX_TEXTURE_PROBE_LENGTH + 1 - prefix - 4, 'n');
    EXPECT_EQ(ReadTexturePreferDds(tooLong.c_str(), nullptr), nullptr);
    // A mask over the limit is enough to pass the read on, even though brick.dds exists.
    const std::string longMask(MAX_TEXTURE_PROBE_LENGTH + 1, 'm');
    WriteDds("brick.dds");
    EXPECT_EQ(ReadTexturePreferDds("brick", longMask.c_str()), nullptr);
    ASSERT_EQ(previousReads.size(), 2u);
    EXPECT_EQ(previousReads[0].name, tooLong);
    EXPECT_EQ(previousReads[1].name, "brick");
    EXPECT_EQ(previousReads[1].mask, longMask);
}

} // namespace
