#include "platform/engine/ImageFuzzDriver.h"

#include "actors/AllocationCounter.h"

#include <cstdlib>

std::vector<texture_test::Bytes> FuzzSeeds()
{
    return {texture_test::MakePng(3, 2, texture_test::MakePixels(3, 2, true), true),
            texture_test::MakePng(4, 1, texture_test::MakePixels(4, 1, false), false),
            // A header that claims far more than the file holds.
            texture_test::MakePngClaiming(4096, 4096),
            // The same with another chunk ahead of the header.
            texture_test::MakePngClaimingBehindAChunk(4096, 4096)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    ResetLargestAllocation();
    ImageDestroy(PngImageDecode(data, size));
    // A decode never allocates more than its file could unpack to: each byte of deflate data gives at
    // most 1032 bytes of rows, each bit of which (a one-bit image) becomes an RGBA pixel of 4 bytes.
    constexpr std::size_t RGBA_BYTES_PER_FILE_BYTE = 1032 * 8 * 4;
    if (LargestAllocation() > RGBA_BYTES_PER_FILE_BYTE * size + 4096)
    {
        std::abort();
    }
    return 0;
}
