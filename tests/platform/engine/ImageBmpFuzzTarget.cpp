/*
 * Feeds arbitrary bytes to the BMP decoder and offers two small valid bitmaps as seeds to mutate.
 */
#include "platform/engine/ImageFuzzDriver.h"

std::vector<texture_test::Bytes> FuzzSeeds()
{
    return {texture_test::MakeBmp(3, 2, texture_test::MakePixels(3, 2, false)),
            texture_test::MakeBmp(1, 1, texture_test::MakePixels(1, 1, false))};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    ImageDestroy(BmpImageDecode(data, size));
    return 0;
}
