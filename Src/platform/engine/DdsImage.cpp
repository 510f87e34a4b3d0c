/*
 * Turns the bytes of a DDS texture into an image of four bytes per pixel, either by unpacking
 * masked 24- or 32-bit pixels or by decompressing DXT1, DXT3 or DXT5 blocks with squish. A texture
 * read resolves the name to a path, loads the whole file and passes the bytes to DdsImageDecode.
 * That function checks the header and the byte count before it creates the image, then picks one
 * of the two decoders. The decoders do not check the source length themselves, so they must run
 * only after those checks. Whatever follows the top image, such as smaller mip levels, is ignored.
 */
#include "FileSystem.h"
#include "Image.h"
#include "Texture.h"

#include "platform/files/PathResolver.h"

#include <squish.h>

#include <string>
#include <vector>

namespace
{

// The container: the four bytes "DDS ", a 124-byte header whose pixel format sits at byte 72, then
// the top image.
constexpr std::size_t MAGIC_BYTES = 4;
constexpr std::uint32_t HEADER_BYTES = 124;
constexpr std::uint32_t PIXEL_FORMAT_BYTES = 32;
// 4 + 124 = 128, the offset of the first pixel or block and also the smallest size a file may
// have.
constexpr std::size_t DATA_OFFSET = MAGIC_BYTES + HEADER_BYTES;

constexpr std::uint32_t PIXEL_ALPHA = 0x1;
constexpr std::uint32_t PIXEL_FOURCC = 0x4;
constexpr std::uint32_t PIXEL_RGB = 0x40;

// The header fields the decoder uses, already converted to host integers; the rest of the 124
// bytes is skipped.
struct DdsHeader
{
    std::uint32_t size = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t formatSize = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
};

// Builds a little-endian value byte by byte, so neither the alignment of the pointer nor the
// host's byte order matters. The bytes 44 44 53 20 (hex) give 0x20534444, which equals FourCC('D',
// 'D', 'S', ' ').
std::uint32_t ReadU32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Puts the first character in the lowest byte to match ReadU32. Each character passes through
// unsigned char so that a negative char is not sign-extended over the other bytes.
constexpr std::uint32_t FourCC(const char a, const char b, const char c, const char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// Reads as far as byte 108 of the file without a length check, so the caller must have made sure
// that DATA_OFFSET bytes are there.
DdsHeader ReadHeader(const std::uint8_t* data)
{
    const std::uint8_t* header = data + MAGIC_BYTES;
    DdsHeader result;
    result.size = ReadU32(header);
    // Height is stored before width in the file.
    result.height = ReadU32(header + 8);
    result.width = ReadU32(header + 12);
    result.formatSize = ReadU32(header + 72);
    result.formatFlags = ReadU32(header + 76);
    result.fourCC = ReadU32(header + 80);
    result.bitCount = ReadU32(header + 84);
    for (int i = 0; i < 4; ++i)
    {
        result.masks[i] = ReadU32(header + 88 + 4 * i);
    }
    return result;
}

// One channel of an uncompressed pixel, spread to 8 bits. The mask must be one run of bits.
struct Channel
{
    // Zero marks a channel the pixel format does not have; ChannelValue then returns its fallback.
    std::uint32_t mask = 0;
    int shift = 0;
    // The largest value the channel can hold once shifted down, such as 31 for five bits.
    std::uint32_t maximum = 0;
};

// Checks a mask and derives its shift and maximum. For 0xFF00 the shift is 8 and the run 0xFF;
// 0x100 & 0xFF is 0, so the mask is accepted. For 0x0500 the run is 5, and 6 & 5 is 4, so the gap
// is caught. A zero mask succeeds and leaves the channel absent.
bool MakeChannel(const std::uint32_t mask, const std::uint32_t bitCount, Channel& channel)
{
    channel = Channel{};
    if (mask == 0)
    {
        return true;
    }
    // A mask bit above the pixel's width could never be set. The test for 32 comes first because
    // shifting a 32-bit value by 32 is undefined.
    if (bitCount < 32 && (mask >> bitCount) != 0)
    {
        return false;
    }
    int shift = 0;
    // Ends because the mask is known to have at least one bit set.
    while (((mask >> shift) & 1u) == 0)
    {
        ++shift;
    }
    const std::uint32_t run = mask >> shift;
    // A single run of ones plus one is a power of two (a run of 32 ones is the whole word).
    if (run != 0xFFFFFFFFu && ((run + 1) & run) != 0)
    {
        return false;
    }
    channel.mask = mask;
    channel.shift = shift;
    channel.maximum = run;
    return true;
}

std::uint8_t ChannelValue(const Channel& channel, const std::uint32_t pixel, const std::uint8_t missing)
{
    if (channel.mask == 0)
    {
        return missing;
    }
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    // Scales to 0..255 with rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The 64-bit
    // value keeps the product from overflowing when a mask is wide.
    return static_cast<std::uint8_t>((value * 255u + channel.maximum / 2) / channel.maximum);
}

// Takes charge of the image: it is returned filled, or destroyed with null returned when the masks
// are unusable.
Image* DecodeUncompressed(const DdsHeader& header, const std::uint8_t* data, Image* image)
{
    const std::uint32_t bytesPerPixel = header.bitCount / 8;
    // Alpha counts only when the flag and the mask agree. Otherwise its mask is taken as zero
    // below and each pixel becomes opaque.
    const bool hasAlpha = (header.formatFlags & PIXEL_ALPHA) != 0 && header.masks[3] != 0;
    Channel channels[4];
    bool good = true;
    for (int i = 0; i < 4 && good; ++i)
    {
        const std::uint32_t mask = (i == 3 && !hasAlpha) ? 0 : header.masks[i];
        good = MakeChannel(mask, header.bitCount, channels[i]);
    }
    // One or two missing colour channels decode as 0, but a format with no colour mask at all is
    // refused.
    good = good && (channels[0].mask | channels[1].mask | channels[2].mask) != 0;
    if (!good)
    {
        ImageDestroy(image);
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Rows are taken as tightly packed, which matches the byte count from TopImageBytes.
        const std::uint8_t* source = data + i * bytesPerPixel;
        std::uint32_t pixel = 0;
        for (std::uint32_t b = 0; b < bytesPerPixel; ++b)
        {
            pixel |= static_cast<std::uint32_t>(source[b]) << (8 * b);
        }
        std::uint8_t* target = &image->pixels[i * 4];
        target[0] = ChannelValue(channels[0], pixel, 0);
        target[1] = ChannelValue(channels[1], pixel, 0);
        target[2] = ChannelValue(channels[2], pixel, 0);
        target[3] = ChannelValue(channels[3], pixel, 255);
    }
    image->hasAlpha = hasAlpha;
    return image;
}

// Zero means an unsupported code; the squish format flags are all nonzero, so the two cannot be
// confused.
int SquishFlags(const DdsHeader& header)
{
    if (header.fourCC == FourCC('D', 'X', 'T', '1'))
    {
        return squish::kDxt1;
    }
    if (header.fourCC == FourCC('D', 'X', 'T', '3'))
    {
        return squish::kDxt3;
    }
    if (header.fourCC == FourCC('D', 'X', 'T', '5'))
    {
        return squish::kDxt5;
    }
    return 0;
}

// The bytes the top image takes, or 0 for a format this reader does not know.
std::size_t TopImageBytes(const DdsHeader& header)
{
    // The compressed flag is tested first here and in DdsImageDecode. Both must keep the same
    // order, or the size checked would not be that of the decoder that runs.
    if ((header.formatFlags & PIXEL_FOURCC) != 0)
    {
        const int flags = SquishFlags(header);
        if (flags == 0)
        {
            return 0;
        }
        // Counts whole 4 x 4 blocks: a 5 x 5 DXT1 image needs 2 x 2 blocks of 8 bytes, 32 in all.
        return static_cast<std::size_t>(squish::GetStorageRequirements(
            static_cast<int>(header.width), static_cast<int>(header.height), flags));
    }
    if ((header.formatFlags & PIXEL_RGB) != 0 && (header.bitCount == 24 || header.bitCount == 32))
    {
        return static_cast<std::size_t>(header.width) * header.height * (header.bitCount / 8);
    }
    return 0;
}

// Block by block on this thread: the library's whole-image call starts a team of threads for every
// texture, which costs more than the decoding of the game's small textures.
void DecodeBlocks(Image* image, const std::uint8_t* blocks, const int flags)
{
    const std::size_t blockBytes = flags == squish::kDxt1 ? 8 : 16;
    // Sixteen decoded pixels in row order, four bytes each.
    std::uint8_t block[16 * 4] = {};
    for (int top = 0; top < image->height; top += 4)
    {
        for (int left = 0; left < image->width; left += 4)
        {
            squish::Decompress(block, blocks, flags);
            blocks += blockBytes;
            // The last blocks of an odd size reach past the image; those pixels are dropped.
            for (int y = 0; y < 4 && top + y < image->height; ++y)
            {
                for (int x = 0; x < 4 && left + x < image->width; ++x)
                {
                    const std::size_t target =
                        (static_cast<std::size_t>(top + y) * static_cast<std::size_t>(image->width) +
                         static_cast<std::size_t>(left + x)) *
                        4;
                    const std::size_t source = static_cast<std::size_t>(y * 4 + x) * 4;
                    for (int c = 0; c < 4; ++c)
                    {
                        image->pixels[target + static_cast<std::size_t>(c)] =
                            block[source + static_cast<std::size_t>(c)];
                    }
                }
            }
        }
    }
    // Set for each compressed format, even if all the decoded pixels turn out opaque.
    image->hasAlpha = true;
}

} // namespace

Image* DdsImageDecode(const std::uint8_t* data, const std::size_t size)
{
    // The length is tested before the magic is read, so a short buffer is never read past its end.
    if (data == nullptr || size < DATA_OFFSET || ReadU32(data) != FourCC('D', 'D', 'S', ' '))
    {
        return nullptr;
    }
    const DdsHeader header = ReadHeader(data);
    // The sides are compared while still unsigned, so a huge value cannot turn negative in the
    // later casts to int.
    if (header.size != HEADER_BYTES || header.formatSize != PIXEL_FORMAT_BYTES || header.width < 1 ||
        header.height < 1 || header.width > static_cast<std::uint32_t>(IMAGE_MAX_SIDE) ||
        header.height > static_cast<std::uint32_t>(IMAGE_MAX_SIDE))
    {
        return nullptr;
    }
    // The whole top image must be in the file before anything is allocated for it.
    const std::size_t needed = TopImageBytes(header);
    // The subtraction cannot wrap, because size is already known to be at least DATA_OFFSET.
    if (needed == 0 || needed > size - DATA_OFFSET)
    {
        return nullptr;
    }
    // ImageCreate also refuses a pixel count over the limit.
    Image* image = ImageCreate(static_cast<int>(header.width), static_cast<int>(header.height));
    if (image == nullptr)
    {
        return nullptr;
    }
    const std::uint8_t* pixels = data + DATA_OFFSET;
    if ((header.formatFlags & PIXEL_FOURCC) != 0)
    {
        DecodeBlocks(image, pixels, SquishFlags(header));
        return image;
    }
    return DecodeUncompressed(header, pixels, image);
}

Image* DdsImageRead(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!ImageReadFileBytes(path, bytes))
    {
        return nullptr;
    }
    return DdsImageDecode(bytes.data(), bytes.size());
}

Texture* DdsTextureRead(const char* name, const char* maskName)
{
    if (name == nullptr || name[0] == '\0')
    {
        return nullptr;
    }
    const std::string path = FileSystemManagerResolve(std::string(ImageGetPath()) + name + ".dds");
    Image* image = DdsImageRead(path.c_str());
    // Only a file that exists but fails to decode is reported; a missing one passes without a
    // report.
    if (image == nullptr && files::FileExists(path))
    {
        ImageReportUnreadable(path.c_str());
    }
    return TextureCreateFromImage(image, name, maskName);
}
