// The engine's file entry points for models, worlds and clips: each input is a file on disk, opened
// by name through the file-system manager and the path resolver as the game opens its content, and
// read by all three readers, each looking for its own chunk.
#include "SceneFuzzTarget.h"
#include "support/TempDirectory.h"

#include <string>

std::vector<FuzzBytes> FuzzSeeds()
{
    Clump* model = scene_fuzz::MakeModel();
    const FuzzBytes clump = scene_fuzz::Written([&](Stream* stream) { ClumpStreamWrite(model, stream); });
    World* world = WorldCreate();
    WorldAddGeometry(world, AtomicGetGeometry(model->atomics[0]));
    const FuzzBytes worldBytes =
        scene_fuzz::Written([&](Stream* stream) { WorldStreamWrite(world, stream); });
    WorldDestroy(world);
    ClumpDestroy(model);
    Animation* clip = scene_fuzz::MakeClip();
    const FuzzBytes clipBytes =
        scene_fuzz::Written([&](Stream* stream) { AnimationStreamWrite(clip, stream); });
    AnimationDestroy(clip);
    return {clump, worldBytes, clipBytes};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size)
{
    // The game runs in its data folder and names its files in any case with either separator. The
    // folder is the current one only while an input runs: libFuzzer reads its corpus by relative names.
    static const TempDirectory folder;
    folder.Enter();
    folder.Write("models/input.dff", std::string(data, data + size));
    const char* const name = "MODELS\\Input.dff";
    TextureSetReadCallback(scene_fuzz::MakeTexture);
    scene_fuzz::UseClump(ClumpRead(name));
    WorldDestroy(WorldRead(name));
    scene_fuzz::UseClip(AnimationRead(name));
    folder.Leave();
    return 0;
}
