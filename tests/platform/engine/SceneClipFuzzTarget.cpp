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
    if (clip != nullptr)
    {
        // A clip that was read must play: wrap both ways over whatever duration it has.
        Interpolator* player = InterpolatorCreate(AnimationGetNumNodes(clip), KEYFRAME_STANDARD_SIZE);
        InterpolatorSetAnimation(player, clip);
        InterpolatorAddTime(player, 0.7f);
        InterpolatorSubTime(player, 2.3f);
        InterpolatorDestroy(player);
        AnimationDestroy(clip);
    }
    return 0;
}
