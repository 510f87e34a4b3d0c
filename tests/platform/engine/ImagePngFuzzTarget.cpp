#include "platform/engine/ImageFuzzDriver.h"

#include <cstdlib>
#include <new>

namespace
{

// The largest single allocation of the decode running now.
std::size_t largestAllocation = 0;

} // namespace

void* operator new(const std::size_t size)
{
    largestAllocation = size > largestAllocation ? size : largestAllocation;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept
{
    std::free(memory);
}

std::vector<texture_test::Bytes> FuzzSeeds()
{
    return {texture_test::MakePng(3, 2, texture_test::MakePixels(3, 2, true), true),
            texture_test::MakePng(4, 1, texture_test::MakePixels(4, 1, false), false),
            // A header that claims far more than the file holds.
            texture_test::MakePngClaiming(4096, 4096)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    largestAllocation = 0;
    ImageDestroy(PngImageDecode(data, size));
    // A decode never allocates more than its file could unpack to: each byte of deflate data gives at
    // most 1032 bytes of rows, each bit of which (a one-bit image) becomes an RGBA pixel of 4 bytes.
    constexpr std::size_t RGBA_BYTES_PER_FILE_BYTE = 1032 * 8 * 4;
    if (largestAllocation > RGBA_BYTES_PER_FILE_BYTE * size + 4096)
    {
        std::abort();
    }
    return 0;
}
