/*
 * Feeds input bytes to the clump reader, with a texture callback installed before each read to
 * answer the names found in them; the stream is closed before the clump is used and destroyed.
 */
#include "SceneFuzzTarget.h"

std::vector<FuzzBytes> FuzzSeeds()
{
    Clump* model = scene_fuzz::MakeModel();
    const FuzzBytes one = scene_fuzz::Written([&](Stream* stream) { ClumpStreamWrite(model, stream); });
    ClumpDestroy(model);
    return {one};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    TextureSetReadCallback(scene_fuzz::MakeTexture);
    Stream* stream = scene_fuzz::OpenAtChunk(data, size, CHUNK_CLUMP);
    if (stream == nullptr)
    {
        return 0;
    }
    Clump* clump = ClumpStreamRead(stream);
    StreamClose(stream, nullptr);
    scene_fuzz::UseClump(clump);
    return 0;
}
