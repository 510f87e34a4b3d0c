/*
 * Tests the path from an image name to decoded RGBA pixels for BMP and PNG. Files built in memory
 * go into a temporary folder that the fixture sets as the image path; the texture calls find them
 * there, and the raster bytes are compared with the source pixels. The tests of broken and very
 * flat files call the format readers directly with full paths, without that search. The image path
 * and the format table are shared engine state, so the fixture sets the path before each test.
 */
#include "platform/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using texture_test::Bytes;

class ImageReadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        texture_test::ResetTextures();
        ImageSetPath(folder.AsImagePath().c_str());
    }
    // A failed ASSERT leaves the test body before its TextureDestroy calls, but TearDown still
    // runs.
    void TearDown() override { texture_test::ResetTextures(); }

    // The ASSERT ends only this helper: after a failed write the calling test is marked as failed
    // but runs on.
    void Write(const std::string& name, const Bytes& bytes)
    {
        ASSERT_TRUE(texture_test::WriteFile(folder.path / name, bytes));
    }

    texture_test::TemporaryFolder folder;
};

// Returns a copy, which stays valid after the texture is destroyed. A texture without a raster
// gives empty bytes, so a comparison fails instead of reading through null.
Bytes PixelsOf(const Texture* texture)
{
    const Raster* raster = TextureGetRaster(texture);
    return raster != nullptr ? raster->pixels : Bytes();
}

TEST_F(ImageReadTest, BmpAndPngDecodeToRgbaTopRowFirst)
{
    const Bytes opaque = texture_test::MakePixels(3, 2, false);
    const Bytes translucent = texture_test::MakePixels(3, 2, true);
    Write("plain.bmp", texture_test::MakeBmp(3, 2, opaque));
    Write("glass.png", texture_test::MakePng(3, 2, translucent, true));

    Texture* bmp = TextureRead("plain", nullptr);
    Texture* png = TextureRead("glass", nullptr);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(png, nullptr);
    // Width and height differ, so a reader that swaps them fails here.
    EXPECT_EQ(RasterGetWidth(TextureGetRaster(bmp)), 3);
    EXPECT_EQ(RasterGetHeight(TextureGetRaster(bmp)), 2);
    EXPECT_EQ(TextureGetRaster(bmp)->type, RASTER_TYPE_TEXTURE);
    EXPECT_EQ(PixelsOf(bmp), opaque);
    EXPECT_EQ(PixelsOf(png), translucent);
    TextureDestroy(bmp);
    TextureDestroy(png);
}

TEST_F(ImageReadTest, TheDefaultReaderFindsNamesWithAndWithoutExtensionInAnyCase)
{
    const Bytes bmpPixels = texture_test::MakePixels(2, 2, false);
    Bytes pngPixels = texture_test::MakePixels(2, 2, false);
    // Only the png gets 1 as its first red value, to tell which of the two files called both was
    // read.
    pngPixels[0] = 1;
    Write("Both.BMP", texture_test::MakeBmp(2, 2, bmpPixels));
    Write("both.png", texture_test::MakePng(2, 2, pngPixels, false));
    // No bitmap lies beside this one, so a lookup of "only" has to go past bmp to png.
    Write("Only.Png", texture_test::MakePng(2, 2, pngPixels, false));

    struct Case
    {
        const char* name;
        const Bytes* expected;
    };
    // In only.png.bmp the last extension decides: bmp is registered, no file has that full name,
    // and the lookup must not fall back to Only.Png.
    const Case cases[] = {
        {"both", &bmpPixels},      // bmp was registered first
        {"BOTH.png", &pngPixels},  // an extension of its own is read as it stands
        {"both.bmp", &bmpPixels},  // letter case of the file does not matter
        {"only", &pngPixels},      // the next registered extension
        {"only.PNG", &pngPixels},  //
        {"missing", nullptr},      //
        {"only.dds", nullptr},     // not a registered extension: only.dds.bmp, only.dds.png
        {"only.png.bmp", nullptr}, //
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Texture* texture = TextureDefaultRead(test.name, nullptr);
        if (test.expected == nullptr)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(PixelsOf(texture), *test.expected);
        TextureDestroy(texture);
    }
}

// "textures/" reaches the engine as "textures\" once the shell has converted it.
TEST_F(ImageReadTest, TheImagePathIsCopiedAndTakesEitherSeparator)
{
    std::filesystem::create_directories(folder.path / "Textures");
    Write("Textures/link.bmp", texture_test::MakeBmp(1, 1, texture_test::MakePixels(1, 1, false)));
    // The folder on disk is Textures, so the read below has to match the letter case as well as
    // convert the backslashes.
    std::string path = folder.path.string() + "\\textures\\";
    char buffer[1024] = {};
    std::strncpy(buffer, path.c_str(), sizeof(buffer) - 1);
    EXPECT_TRUE(ImageSetPath(buffer));
    // Overwriting the caller's buffer shows that the engine holds its own copy. The last byte
    // stays zero, so the buffer is still a terminated string.
    std::memset(buffer, 'x', sizeof(buffer) - 1);
    EXPECT_EQ(ImageGetPath(), path);
    // The refused null must leave the path in place, because the read of link still needs it.
    EXPECT_FALSE(ImageSetPath(nullptr));

    Texture* texture = TextureRead("link", nullptr);
    ASSERT_NE(texture, nullptr);
    TextureDestroy(texture);
}

// Particle sprites are plain bitmaps read with a mask of the same name.
TEST_F(ImageReadTest, AMaskGivesItsBrightnessAsAlphaToAnImageWithoutAlpha)
{
    Bytes sprite(4 * 4, 0);
    const std::uint8_t greys[4] = {0, 255, 128, 30};
    for (int i = 0; i < 4; ++i)
    {
        // Equal red, green and blue make the brightness the grey value itself: the third pixel,
        // 128 in each channel, must end up with alpha 128.
        sprite[i * 4] = greys[i];
        sprite[i * 4 + 1] = greys[i];
        sprite[i * 4 + 2] = greys[i];
        sprite[i * 4 + 3] = 255;
    }
    Write("breakparticle.bmp", texture_test::MakeBmp(2, 2, sprite));
    Write("wrongsize.bmp", texture_test::MakeBmp(1, 1, texture_test::MakePixels(1, 1, false)));
    const Bytes translucent = texture_test::MakePixels(2, 2, true);
    Write("glass.png", texture_test::MakePng(2, 2, translucent, true));

    // The same bitmap serves as image and as mask.
    Texture* masked = TextureRead("breakparticle", "breakparticle");
    ASSERT_NE(masked, nullptr);
    const Bytes pixels = PixelsOf(masked);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pixels[i * 4 + 3], greys[i]) << "pixel " << i;
    }
    // A mask of another size, a missing mask, or an image with alpha of its own keep the alpha.
    Texture* odd = TextureDefaultRead("breakparticle", "wrongsize");
    Texture* unmasked = TextureDefaultRead("breakparticle", "nosuchmask");
    Texture* glass = TextureDefaultRead("glass", "breakparticle");
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(unmasked, nullptr);
    ASSERT_NE(glass, nullptr);
    // Byte 3 is the alpha of the first pixel and byte 7 that of the second; both were written as
    // 255.
    EXPECT_EQ(PixelsOf(odd)[3], 255);
    EXPECT_EQ(PixelsOf(unmasked)[7], 255);
    EXPECT_EQ(PixelsOf(glass), translucent);
    for (Texture* texture : {masked, odd, unmasked, glass})
    {
        TextureDestroy(texture);
    }
}

TEST_F(ImageReadTest, BrokenFilesGiveNull)
{
    const Bytes pixels = texture_test::MakePixels(4, 4, true);
    const Bytes bmp = texture_test::MakeBmp(4, 4, pixels);
    const Bytes png = texture_test::MakePng(4, 4, pixels, true);
    // A header that claims 16384 x 16384 over a few bytes of data.
    Bytes hugeBmp = bmp;
    // Width starts at byte 18 and height at byte 22, low byte first: 00 40 reads as 0x4000, which
    // is 16384. The upper bytes are already 0 from the 4 x 4 picture.
    hugeBmp[18] = 0x00;
    hugeBmp[19] = 0x40;
    hugeBmp[22] = 0x00;
    hugeBmp[23] = 0x40;
    Bytes widePng = png;
    // PNG stores the high byte first, so a width of 4 becomes 0x7F000004, over two thousand
    // million pixels.
    widePng[16] = 0x7F; // width field of the header chunk
    Bytes flippedPng = png;
    flippedPng[png.size() / 2] ^= 0x55;

    struct Case
    {
        const char* label;
        Bytes bytes;
        ImageReader reader;
    };
    const Case cases[] = {
        {"empty bmp", Bytes(), BmpImageRead},
        {"bmp header only", Bytes(bmp.begin(), bmp.begin() + 30), BmpImageRead},
        {"bmp cut short", Bytes(bmp.begin(), bmp.end() - 20), BmpImageRead},
        {"huge bmp", hugeBmp, BmpImageRead},
        {"png as bmp", png, BmpImageRead},
        {"empty png", Bytes(), PngImageRead},
        {"png signature only", Bytes(png.begin(), png.begin() + 8), PngImageRead},
        {"png cut short", Bytes(png.begin(), png.end() - 30), PngImageRead},
        {"png with a wild width", widePng, PngImageRead},
        {"png with a damaged body", flippedPng, PngImageRead},
        {"png claiming 4096 x 4096 in a few bytes", texture_test::MakePngClaiming(4096, 4096), PngImageRead},
        {"the same behind another chunk", texture_test::MakePngClaimingBehindAChunk(4096, 4096),
         PngImageRead},
        {"bmp as png", bmp, PngImageRead},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Each round overwrites the same file. It has no extension because the case names its
        // reader directly.
        Write("broken", test.bytes);
        Image* image = test.reader((folder.path / "broken").string().c_str());
        EXPECT_EQ(image, nullptr);
        // Matters only when the check above has failed and a reader did return an image; otherwise
        // this passes null.
        ImageDestroy(image);
    }
    EXPECT_EQ(BmpImageRead((folder.path / "absent.bmp").string().c_str()), nullptr);
    EXPECT_EQ(PngImageRead(nullptr), nullptr);
}

// The size check leaves room for deflate at its best: a flat picture packs about a thousand to one.
TEST_F(ImageReadTest, AFlatPngThatDeflatesAThousandToOneStillReads)
{
    constexpr int side = 1024;
    const Bytes black(static_cast<std::size_t>(side) * side * 4, 0);
    const Bytes png = texture_test::MakePng(side, side, black, true);
    // Guards the premise of the test: the pixels take 1024 * 1024 * 4 = 4194304 bytes, so the file
    // may have at most 8388.
    ASSERT_LT(png.size() * 500, black.size());
    Write("flat.png", png);
    Image* image = PngImageRead((folder.path / "flat.png").string().c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, side);
    EXPECT_EQ(image->pixels, black);
    ImageDestroy(image);
}

TEST_F(ImageReadTest, FormatsAreRegisteredByExtensionInAnyCase)
{
    EXPECT_EQ(ImageGetReader("PNG"), PngImageRead);
    EXPECT_EQ(ImageGetReader("bmp"), BmpImageRead);
    EXPECT_EQ(ImageGetReader("tga"), nullptr);
    EXPECT_EQ(ImageGetReader(nullptr), nullptr);
    EXPECT_FALSE(ImageRegisterFormat(nullptr, BmpImageRead, nullptr));
    // Registering an extension again replaces its reader instead of adding a second entry.
    const int count = ImageGetFormatCount();
    EXPECT_TRUE(ImageRegisterFormat("BMP", BmpImageRead, nullptr));
    EXPECT_EQ(ImageGetFormatCount(), count);
    // The entry keeps its place and its lower-case name although it was registered again as BMP.
    // Its place matters, since a name without extension tries the formats in order of
    // registration.
    EXPECT_STREQ(ImageGetFormatExtension(0), "bmp");
    // Indices run from 0 to count - 1, so count itself is the first one past the end.
    EXPECT_EQ(ImageGetFormatExtension(count), nullptr);
}

} // namespace
