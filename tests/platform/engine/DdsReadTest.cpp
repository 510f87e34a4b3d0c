/*
 * Decodes DDS files built in memory and compares their pixels with known ones, then reads files
 * from a temporary folder through the texture functions. Block compression loses detail, so
 * compressed images are compared with squish's own decompression of the same blocks, while
 * uncompressed ones must match their source byte for byte. Damaged files must give null.
 */
#include "platform/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using texture_test::Bytes;

class DdsReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        texture_test::ResetTextures();
        ImageSetPath(folder.AsImagePath().c_str());
    }
    void TearDown() override { texture_test::ResetTextures(); }

    Image* Decode(const Bytes& bytes) { return DdsImageDecode(bytes.data(), bytes.size()); }

    // googletest builds a new fixture object for each test, so each one starts with a folder of
    // its own.
    texture_test::TemporaryFolder folder;
};

// Odd sizes leave part of the last blocks outside the image.
TEST_F(DdsReadTest, BlockCompressedFilesDecodeAsSquishDecodesTheirBlocks)
{
    const int formats[] = {squish::kDxt1, squish::kDxt3, squish::kDxt5};
    // Blocks are 4 by 4: 8 by 4 fills two exactly, 5 by 3 needs two partly used ones, and 1 by 1
    // uses a single pixel of its block.
    const int sizes[][2] = {{8, 4}, {5, 3}, {1, 1}};
    for (const int format : formats)
    {
        for (const auto& size : sizes)
        {
            SCOPED_TRACE("format " + std::to_string(format) + ", width " + std::to_string(size[0]));
            const Bytes source = texture_test::MakePixels(size[0], size[1], format != squish::kDxt1);
            Bytes blocks;
            Image* image = Decode(texture_test::MakeDxtDds(size[0], size[1], source, format, &blocks));
            ASSERT_NE(image, nullptr);
            Bytes expected(source.size());
            squish::DecompressImage(expected.data(), size[0], size[1], blocks.data(), format);
            EXPECT_EQ(image->width, size[0]);
            EXPECT_EQ(image->height, size[1]);
            EXPECT_EQ(image->pixels, expected);
            ImageDestroy(image);
        }
    }
}

TEST_F(DdsReadTest, ASolidColourSurvivesCompression)
{
    Bytes source;
    for (int i = 0; i < 16; ++i)
    {
        // Pure red is exact in the 5:6:5 block colours (31, 0, 0 widens back to 255, 0, 0), so
        // this lossy format can be compared with its source directly.
        source.insert(source.end(), {255, 0, 0, 255});
    }
    Image* image = Decode(texture_test::MakeDxtDds(4, 4, source, squish::kDxt5, nullptr));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels, source);
    ImageDestroy(image);
}

TEST_F(DdsReadTest, UncompressedFilesKeepTheirValues)
{
    const Bytes translucent = texture_test::MakePixels(3, 2, true);
    const Bytes opaque = texture_test::MakePixels(3, 2, false);
    Image* bgra = Decode(texture_test::MakeRgbDds(3, 2, translucent, 32));
    // The same translucent source goes into 24 bits, which have no room for alpha, so the result
    // must equal the opaque pixels.
    Image* bgr = Decode(texture_test::MakeRgbDds(3, 2, translucent, 24));
    ASSERT_NE(bgra, nullptr);
    ASSERT_NE(bgr, nullptr);
    EXPECT_EQ(bgra->pixels, translucent);
    EXPECT_TRUE(bgra->hasAlpha);
    EXPECT_EQ(bgr->pixels, opaque);
    EXPECT_FALSE(bgr->hasAlpha);
    ImageDestroy(bgra);
    ImageDestroy(bgr);

    // 32 bits without the alpha flag: the fourth byte is padding, the image is opaque.
    Bytes padded = texture_test::MakeRgbDds(3, 2, translucent, 32);
    // Offset 80 is the low byte of the pixel format flags; 0x40 keeps the RGB flag and drops the
    // alpha flag, 1.
    padded[4 + 76] = 0x40;
    Image* opaqueImage = Decode(padded);
    ASSERT_NE(opaqueImage, nullptr);
    EXPECT_EQ(opaqueImage->pixels, opaque);
    ImageDestroy(opaqueImage);
}

TEST_F(DdsReadTest, BrokenFilesGiveNull)
{
    const Bytes pixels = texture_test::MakePixels(8, 8, true);
    const Bytes dxt5 = texture_test::MakeDxtDds(8, 8, pixels, squish::kDxt5, nullptr);
    const Bytes rgb = texture_test::MakeRgbDds(8, 8, pixels, 32);
    // Takes the file by value, so calls can be nested to change several fields and the source
    // stays whole for the next case.
    const auto patched = [](Bytes bytes, const std::size_t offset, const std::uint32_t value)
    {
        std::memcpy(&bytes[offset], &value, sizeof(value));
        return bytes;
    };
    // Header fields, counted from the start of the file: size 4, height 12, width 16, pixel format
    // size 76, its flags 80, four-character code 84, bit count 88, masks from 92.
    struct Case
    {
        const char* label;
        Bytes bytes;
    };
    // Each case spoils one thing in a file that is otherwise valid. For example, 16384 by 16384
    // pixels would take 1 GiB at four bytes each, mask 0x00F0F000 has two separate runs of bits,
    // and mask 0xFF000000 needs bits 24 to 31 of a 24-bit pixel.
    const Case cases[] = {
        {"empty", Bytes()},
        {"magic only", Bytes(dxt5.begin(), dxt5.begin() + 4)},
        {"header cut short", Bytes(dxt5.begin(), dxt5.begin() + 100)},
        {"blocks cut short", Bytes(dxt5.begin(), dxt5.end() - 1)},
        {"pixels cut short", Bytes(rgb.begin(), rgb.end() - 1)},
        {"bad magic", patched(dxt5, 0, texture_test::MakeFourCC("DDX "))},
        {"bad header size", patched(dxt5, 4, 120)},
        {"bad pixel format size", patched(dxt5, 76, 0)},
        {"zero width", patched(dxt5, 16, 0)},
        {"zero height", patched(dxt5, 12, 0)},
        {"huge width", patched(dxt5, 16, 0x7FFFFFFF)},
        {"too many pixels", patched(patched(dxt5, 16, 16384), 12, 16384)},
        {"unknown code", patched(dxt5, 84, texture_test::MakeFourCC("ATI2"))},
        {"extended header", patched(dxt5, 84, texture_test::MakeFourCC("DX10"))},
        {"16-bit pixels", patched(rgb, 88, 16)},
        {"no colour masks", patched(patched(patched(rgb, 92, 0), 96, 0), 100, 0)},
        {"split mask", patched(rgb, 92, 0x00F0F000)},
        {"mask beyond the pixel", patched(patched(rgb, 88, 24), 104, 0xFF000000)},
        {"luminance only", patched(rgb, 80, 0x20000)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.label);
        Image* image = Decode(test.bytes);
        EXPECT_EQ(image, nullptr);
        // EXPECT_EQ does not end the test, so an image returned by mistake is still freed;
        // otherwise this passes null.
        ImageDestroy(image);
    }
    // The size of 200 exceeds the 128 bytes of magic and header, so a length check alone would not
    // catch the null pointer.
    EXPECT_EQ(DdsImageDecode(nullptr, 200), nullptr);
}

// The game probes "<image path><name>.dds" itself and hands the bare name over.
TEST_F(DdsReadTest, TheTextureReaderAppendsTheExtensionAlongTheImagePath)
{
    const Bytes pixels = texture_test::MakePixels(4, 4, true);
    // Stored as "Wall.DDS" but asked for as "wall": the lookup must ignore case in both name and
    // extension, even on a case-sensitive file system.
    ASSERT_TRUE(
        texture_test::WriteFile(folder.path / "Wall.DDS", texture_test::MakeRgbDds(4, 4, pixels, 32)));
    ASSERT_TRUE(texture_test::WriteFile(folder.path / "empty.dds", Bytes()));

    Texture* texture = DdsTextureRead("wall", "wall");
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(TextureGetName(texture), "wall");
    EXPECT_EQ(TextureGetRaster(texture)->pixels, pixels);
    TextureDestroy(texture);

    EXPECT_EQ(DdsTextureRead("empty", nullptr), nullptr);
    EXPECT_EQ(DdsTextureRead("absent", nullptr), nullptr);
    EXPECT_EQ(DdsTextureRead(nullptr, nullptr), nullptr);
}

// Serves as the read callback, so TextureRead can get a texture from a DDS file only.
Texture* ReadDdsOnly(const char* name, const char* maskName)
{
    return DdsTextureRead(name, maskName);
}

TEST_F(DdsReadTest, ADdsReadThroughTheCallbackIsCachedUnderTheNameAskedFor)
{
    const Bytes pixels = texture_test::MakePixels(4, 4, true);
    ASSERT_TRUE(texture_test::WriteFile(folder.path / "floor.dds",
                                        texture_test::MakeDxtDds(4, 4, pixels, squish::kDxt3, nullptr)));
    TextureSetReadCallback(ReadDdsOnly);
    Texture* first = TextureRead("floor", nullptr);
    ASSERT_NE(first, nullptr);
    // The file is gone, so a second read can only come from the cache.
    std::filesystem::remove(folder.path / "floor.dds");
    EXPECT_EQ(TextureRead("floor", nullptr), first);
    EXPECT_EQ(TextureGetRefCount(first), 2);
    // Each TextureRead handed out a reference, the cached one included, so two calls are needed to
    // bring the count from 2 to 0.
    TextureDestroy(first);
    TextureDestroy(first);
}

} // namespace
