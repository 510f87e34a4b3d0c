/*
 * Fuzzes the world reader. The seed is a world written by the engine's own writer, and each input
 * is read from its first world chunk, then the result is destroyed.
 */
#include "SceneFuzzTarget.h"

namespace
{

Texture* FindNoTexture(const char* /*name*/, const char* /*maskName*/)
{
    return nullptr;
}

} // namespace

std::vector<FuzzBytes> FuzzSeeds()
{
    Clump* model = scene_fuzz::MakeModel();
    World* world = WorldCreate();
    WorldAddGeometry(world, AtomicGetGeometry(model->atomics[0]));
    WorldAddGeometry(world, AtomicGetGeometry(model->atomics[0]));
    const FuzzBytes bytes = scene_fuzz::Written([&](Stream* stream) { WorldStreamWrite(world, stream); });
    // The bytes are a copy of their own, so the world and model can go before they are returned.
    WorldDestroy(world);
    ClumpDestroy(model);
    return {bytes};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    TextureSetReadCallback(FindNoTexture);
    Stream* stream = scene_fuzz::OpenAtChunk(data, size, CHUNK_WORLD);
    if (stream == nullptr)
    {
        // Input without a world chunk ends here, its stream already closed.
        return 0;
    }
    World* world = WorldStreamRead(stream);
    StreamClose(stream, nullptr);
    WorldDestroy(world);
    return 0;
}
