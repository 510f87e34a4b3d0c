#include "platform/engine/ImageFuzzDriver.h"

std::vector<texture_test::Bytes> FuzzSeeds()
{
    return {texture_test::MakePng(3, 2, texture_test::MakePixels(3, 2, true), true),
            texture_test::MakePng(4, 1, texture_test::MakePixels(4, 1, false), false)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    ImageDestroy(PngImageDecode(data, size));
    return 0;
}
