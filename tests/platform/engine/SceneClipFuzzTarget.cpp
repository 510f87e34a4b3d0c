/*
 * Feeds input bytes to the animation reader and uses whatever clip comes back; the single seed is
 * a clip saved by the engine's own writer, so mutation starts from valid data.
 */
#include "SceneFuzzTarget.h"

std::vector<FuzzBytes> FuzzSeeds()
{
    Animation* clip = scene_fuzz::MakeClip();
    const FuzzBytes bytes = scene_fuzz::Written([&](Stream* stream) { AnimationStreamWrite(clip, stream); });
    AnimationDestroy(clip);
    return {bytes};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    Stream* stream = scene_fuzz::OpenAtChunk(data, size, CHUNK_ANIMATION);
    if (stream == nullptr)
    {
        return 0;
    }
    Animation* clip = AnimationStreamRead(stream);
    StreamClose(stream, nullptr);
    scene_fuzz::UseClip(clip);
    return 0;
}
