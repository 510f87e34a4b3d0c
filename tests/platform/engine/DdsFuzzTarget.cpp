/*
 * Feeds arbitrary bytes to the DDS decoder and frees the result, null or not; the seeds are small
 * valid files, 5 by 3 so that compressed ones have partly used blocks.
 */
#include "platform/engine/ImageFuzzDriver.h"

std::vector<texture_test::Bytes> FuzzSeeds()
{
    const texture_test::Bytes pixels = texture_test::MakePixels(5, 3, true);
    return {texture_test::MakeDxtDds(5, 3, pixels, squish::kDxt1, nullptr),
            texture_test::MakeDxtDds(5, 3, pixels, squish::kDxt3, nullptr),
            texture_test::MakeDxtDds(5, 3, pixels, squish::kDxt5, nullptr),
            texture_test::MakeRgbDds(5, 3, pixels, 24), texture_test::MakeRgbDds(5, 3, pixels, 32)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    ImageDestroy(DdsImageDecode(data, size));
    return 0;
}
