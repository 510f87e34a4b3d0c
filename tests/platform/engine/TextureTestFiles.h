#pragma once

// Small image files for the texture tests and the reader fuzz drivers, built in memory: BMP and DDS
// bytes by hand, PNG through libpng, DXT blocks through libsquish.
#include "platform/engine/Engine.h"

#include <png.h>
#include <squish.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace texture_test
{

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& bytes, const std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void PutU32(Bytes& bytes, const std::uint32_t value)
{
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

// A gradient with every pixel different, RGBA top row first.
inline Bytes MakePixels(const int width, const int height, const bool withAlpha)
{
    Bytes pixels;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            pixels.push_back(static_cast<std::uint8_t>(10 + 30 * x));
            pixels.push_back(static_cast<std::uint8_t>(20 + 40 * y));
            pixels.push_back(static_cast<std::uint8_t>(200 - 10 * (x + y)));
            pixels.push_back(withAlpha ? static_cast<std::uint8_t>(50 + 20 * (x + y)) : 255);
        }
    }
    return pixels;
}

// A 24-bit uncompressed BMP, stored bottom row first as the format has it.
inline Bytes MakeBmp(const int width, const int height, const Bytes& rgba)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
    Bytes bytes{'B', 'M'};
    PutU32(bytes, 54 + dataBytes);
    PutU32(bytes, 0);
    PutU32(bytes, 54);
    PutU32(bytes, 40);
    PutU32(bytes, static_cast<std::uint32_t>(width));
    PutU32(bytes, static_cast<std::uint32_t>(height));
    PutU16(bytes, 1);
    PutU16(bytes, 24);
    PutU32(bytes, 0);
    PutU32(bytes, dataBytes);
    PutU32(bytes, 2835);
    PutU32(bytes, 2835);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            bytes.push_back(pixel[2]);
            bytes.push_back(pixel[1]);
            bytes.push_back(pixel[0]);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
        {
            bytes.push_back(0);
        }
    }
    return bytes;
}

inline Bytes MakePng(const int width, const int height, const Bytes& rgba, const bool withAlpha)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Bytes source;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
    {
        source.insert(source.end(), rgba.begin() + static_cast<long>(i),
                      rgba.begin() + static_cast<long>(i) + 3);
        if (withAlpha)
        {
            source.push_back(rgba[i + 3]);
        }
    }
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr) == 0)
    {
        return Bytes();
    }
    Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, source.data(), 0, nullptr) == 0)
    {
        return Bytes();
    }
    bytes.resize(size);
    return bytes;
}

// The CRC-32 of a PNG chunk (over its type and data).
inline std::uint32_t PngCrc(const std::uint8_t* bytes, const std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutBigEndianU32(Bytes& bytes, const std::size_t at, const std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A PNG of a few dozen bytes whose header claims width x height RGBA pixels: the data after it holds
// one pixel.
inline Bytes MakePngClaiming(const int width, const int height)
{
    Bytes bytes = MakePng(1, 1, MakePixels(1, 1, true), true);
    // The signature (8 bytes), then the header chunk: length, "IHDR", width, height, 5 more bytes, CRC.
    PutBigEndianU32(bytes, 16, static_cast<std::uint32_t>(width));
    PutBigEndianU32(bytes, 20, static_cast<std::uint32_t>(height));
    PutBigEndianU32(bytes, 29, PngCrc(&bytes[12], 17));
    return bytes;
}

// The same claim with an ancillary chunk of zeros ahead of the header chunk, which libpng takes: a
// size check that reads the header at its usual offset reads the zeros instead.
inline Bytes MakePngClaimingBehindAChunk(const int width, const int height)
{
    const Bytes claiming = MakePngClaiming(width, height);
    // Length 16, type, 16 bytes of data, CRC.
    Bytes chunk(28, 0);
    PutBigEndianU32(chunk, 0, 16);
    const std::uint8_t type[4] = {'v', 'x', 'C', 'h'};
    std::copy(type, type + 4, chunk.begin() + 4);
    PutBigEndianU32(chunk, 24, PngCrc(&chunk[4], 20));
    Bytes bytes(claiming.size() + chunk.size());
    std::copy(claiming.begin(), claiming.begin() + 8, bytes.begin());
    std::copy(chunk.begin(), chunk.end(), bytes.begin() + 8);
    std::copy(claiming.begin() + 8, claiming.end(),
              bytes.begin() + 8 + static_cast<std::ptrdiff_t>(chunk.size()));
    return bytes;
}

inline Bytes MakeDdsHeader(const int width, const int height, const std::uint32_t formatFlags,
                           const std::uint32_t fourCC, const std::uint32_t bitCount,
                           const std::uint32_t redMask, const std::uint32_t greenMask,
                           const std::uint32_t blueMask, const std::uint32_t alphaMask)
{
    Bytes bytes{'D', 'D', 'S', ' '};
    PutU32(bytes, 124);
    PutU32(bytes, 0x1007); // caps, height, width, pixel format
    PutU32(bytes, static_cast<std::uint32_t>(height));
    PutU32(bytes, static_cast<std::uint32_t>(width));
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 1);
    for (int i = 0; i < 11; ++i)
    {
        PutU32(bytes, 0);
    }
    PutU32(bytes, 32);
    PutU32(bytes, formatFlags);
    PutU32(bytes, fourCC);
    PutU32(bytes, bitCount);
    PutU32(bytes, redMask);
    PutU32(bytes, greenMask);
    PutU32(bytes, blueMask);
    PutU32(bytes, alphaMask);
    PutU32(bytes, 0x1000); // a plain texture
    for (int i = 0; i < 4; ++i)
    {
        PutU32(bytes, 0);
    }
    return bytes;
}

inline std::uint32_t MakeFourCC(const char* code)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24);
}

// squishFlags: squish::kDxt1, kDxt3 or kDxt5. The blocks are handed back for comparison.
inline Bytes MakeDxtDds(const int width, const int height, const Bytes& rgba, const int squishFlags,
                        Bytes* blocks)
{
    const char* code =
        squishFlags == squish::kDxt1 ? "DXT1" : (squishFlags == squish::kDxt3 ? "DXT3" : "DXT5");
    Bytes bytes = MakeDdsHeader(width, height, 0x4, MakeFourCC(code), 0, 0, 0, 0, 0);
    Bytes compressed(static_cast<std::size_t>(squish::GetStorageRequirements(width, height, squishFlags)));
    squish::CompressImage(rgba.data(), width, height, compressed.data(), squishFlags);
    bytes.insert(bytes.end(), compressed.begin(), compressed.end());
    if (blocks != nullptr)
    {
        *blocks = compressed;
    }
    return bytes;
}

// Uncompressed BGR or BGRA, the usual byte order of such files.
inline Bytes MakeRgbDds(const int width, const int height, const Bytes& rgba, const int bitCount)
{
    const bool withAlpha = bitCount == 32;
    Bytes bytes =
        MakeDdsHeader(width, height, withAlpha ? 0x41u : 0x40u, 0, static_cast<std::uint32_t>(bitCount),
                      0x00FF0000, 0x0000FF00, 0x000000FF, withAlpha ? 0xFF000000u : 0u);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
    {
        bytes.push_back(rgba[i + 2]);
        bytes.push_back(rgba[i + 1]);
        bytes.push_back(rgba[i]);
        if (withAlpha)
        {
            bytes.push_back(rgba[i + 3]);
        }
    }
    return bytes;
}

inline bool WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A fresh folder under the system's temporary one, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        static int serial = 0;
        ++serial;
        path = std::filesystem::temp_directory_path() /
               ("vexa-textures-" + std::to_string(::getpid()) + "-" + std::to_string(serial));
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder as an image path: with its trailing separator.
    std::string AsImagePath() const { return path.string() + "/"; }

    std::filesystem::path path;
};

inline TextureDictionary* DestroyDictionary(TextureDictionary* dictionary, void* /*data*/)
{
    TextureDictionaryDestroy(dictionary);
    return dictionary;
}

// The engine's texture state as engine start leaves it: both image formats, the default reader, no
// dictionary.
inline void ResetTextures()
{
    TextureDictionaryForAll(DestroyDictionary, nullptr);
    TextureSetReadCallback(TextureDefaultRead);
    ImageRegisterFormat("bmp", BmpImageRead, nullptr);
    ImageRegisterFormat("png", PngImageRead, nullptr);
    ImageSetPath("");
}

} // namespace texture_test
