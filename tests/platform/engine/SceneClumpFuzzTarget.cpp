#include "SceneFuzzTarget.h"

#include "platform/engine/Texture.h"

namespace
{

// Every texture a fuzzed model names is found, so the reader's texture references are exercised and
// their release checked by the leak sanitizer.
Texture* MakeTexture(const char* name, const char* maskName)
{
    return TextureCreateOwning(RasterCreate(1, 1, 32, RASTER_TYPE_TEXTURE), name, maskName);
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    Clump* model = scene_fuzz::MakeModel();
    const FuzzBytes one = scene_fuzz::Written([&](Stream* stream) { ClumpStreamWrite(model, stream); });
    ClumpDestroy(model);
    return {one};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    TextureSetReadCallback(MakeTexture);
    Stream* stream = scene_fuzz::OpenAtChunk(data, size, CHUNK_CLUMP);
    if (stream == nullptr)
    {
        return 0;
    }
    Clump* clump = ClumpStreamRead(stream);
    StreamClose(stream, nullptr);
    if (clump != nullptr)
    {
        // What was read must stand up to use: clone, bounds, and destroy in the game's order.
        Clump* clone = ClumpClone(clump);
        BBox box;
        ClumpGetBoundingBox(clone, &box);
        ClumpDestroy(clump);
        ClumpDestroy(clone);
    }
    return 0;
}
