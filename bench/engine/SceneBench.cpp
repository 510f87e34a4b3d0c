// Per-frame animation cost of the default level (25 characters) and the stress scene (250), each
// character a ~30-node skinned model; plus the load-time work of cloning models, taking bounds and
// reading model files of very many frames.
#include "platform/engine/EngineScene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int kNodes = 30;
constexpr int kArmA = 21;
constexpr int kArmB = 26;

// A clip with a few keys on every node: a walk cycle's worth of motion.
Animation* MakeWalkClip()
{
    Animation* clip = AnimationCreate(kNodes, 1.2f);
    for (int n = 0; n < kNodes; ++n)
    {
        std::vector<KeyFrame>& keys = clip->tracks[static_cast<std::size_t>(n)];
        keys.clear();
        for (int k = 0; k <= 8; ++k)
        {
            KeyFrame key;
            key.time = 0.15f * static_cast<float>(k);
            const V3d axis{0.2f, 1.0f, 0.1f * static_cast<float>(n % 3)};
            QuatRotate(&key.q, &axis, 10.0f * static_cast<float>((k + n) % 5), COMBINE_REPLACE);
            key.t = V3d{0.0f, n == 0 ? 90.0f : 8.0f, 0.0f};
            keys.push_back(key);
        }
    }
    return clip;
}

// A model of kNodes frames in a chain of limbs, the hierarchy on the frame below the root and one
// skinned atomic of vertexCount vertices.
Clump* MakeActorModel(const int vertexCount)
{
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    ClumpSetFrame(clump, root);
    std::vector<Frame*> frames;
    std::vector<int> parents(kNodes);
    Frame* carrier = FrameCreate();
    FrameAddChild(root, carrier);
    for (int n = 0; n < kNodes; ++n)
    {
        parents[static_cast<std::size_t>(n)] = n == 0 ? -1 : (n < 6 ? n - 1 : (n % 6));
        Frame* frame = FrameCreate();
        FrameAddChild(
            n == 0 ? carrier : frames[static_cast<std::size_t>(parents[static_cast<std::size_t>(n)])], frame);
        frames.push_back(frame);
    }
    AnimHierarchy* hierarchy = HierarchyCreate(kNodes, parents.data(), nullptr);
    for (int n = 0; n < kNodes; ++n)
    {
        hierarchy->nodes[static_cast<std::size_t>(n)].frame = frames[static_cast<std::size_t>(n)];
    }
    FrameSetHierarchy(carrier, hierarchy);
    Geometry* geometry = GeometryCreate(vertexCount, vertexCount / 3, GEOMETRY_TEXTURED, 1);
    for (int i = 0; i < vertexCount; ++i)
    {
        geometry->vertices[static_cast<std::size_t>(i)] =
            V3d{static_cast<float>(i % 17) - 8.0f, static_cast<float>(i % 180),
                static_cast<float>(i % 11) - 5.0f};
    }
    GeometryAddMaterial(geometry, MaterialCreate());
    MaterialDestroy(geometry->materials[0]);
    SkinGeometrySetSkin(geometry, SkinCreate(vertexCount, kNodes));
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    AtomicSetFrame(atomic, root);
    ClumpAddAtomic(clump, atomic);
    GeometryDestroy(geometry);
    return clump;
}

Frame* FindHierarchy(Frame* frame, void* data)
{
    if (FrameGetHierarchy(frame) != nullptr)
    {
        *static_cast<AnimHierarchy**>(data) = FrameGetHierarchy(frame);
        return nullptr;
    }
    FrameForAllChildren(frame, FindHierarchy, data);
    return frame;
}

struct Character
{
    Clump* clone = nullptr;
    AnimHierarchy* hierarchy = nullptr;
    std::vector<Matrix> skinMatrices;
};

// One play frame of animation for every character, as an actor's update does it: advance the clip,
// turn the two arm nodes, build the node matrices, then the skinning matrices the drawing uploads.
void AnimateCharacters(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Animation* clip = MakeWalkClip();
    Clump* master = MakeActorModel(600);
    std::vector<Character> characters(static_cast<std::size_t>(count));
    for (Character& character : characters)
    {
        character.clone = ClumpClone(master);
        FrameForAllChildren(ClumpGetFrame(character.clone), FindHierarchy, &character.hierarchy);
        SkinAtomicSetHierarchy(character.clone->atomics[0], character.hierarchy);
        InterpolatorSetAnimation(HierarchyGetInterpolator(character.hierarchy), clip);
        character.skinMatrices.resize(kNodes);
    }
    const V3d zAxis{0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    for (auto _ : state)
    {
        angle += 1.0f;
        for (Character& character : characters)
        {
            Interpolator* player = HierarchyGetInterpolator(character.hierarchy);
            InterpolatorAddTime(player, 1.0f / 60.0f);
            QuatRotate(&InterpolatorGetInterpFrame(player, kArmA)->q, &zAxis, angle, COMBINE_PRECONCAT);
            QuatRotate(&InterpolatorGetInterpFrame(player, kArmB)->q, &zAxis, -angle, COMBINE_PRECONCAT);
            HierarchyUpdateMatrices(character.hierarchy);
            SkinAtomicComputeMatrices(character.clone->atomics[0], character.skinMatrices.data());
        }
        benchmark::DoNotOptimize(characters.back().skinMatrices.data());
    }
    state.SetLabel(std::to_string(count) + " characters of " + std::to_string(kNodes) + " nodes");
    for (Character& character : characters)
    {
        ClumpDestroy(character.clone);
    }
    ClumpDestroy(master);
    AnimationDestroy(clip);
}
BENCHMARK(AnimateCharacters)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

// A level load clones every placed model from the bank: 250 actor clones, then their teardown.
void CloneModels(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Clump* master = MakeActorModel(600);
    std::vector<Clump*> clones(static_cast<std::size_t>(count));
    for (auto _ : state)
    {
        for (Clump*& clone : clones)
        {
            clone = ClumpClone(master);
        }
        for (Clump* clone : clones)
        {
            ClumpDestroy(clone);
        }
    }
    ClumpDestroy(master);
}
BENCHMARK(CloneModels)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);

// The bounds of every model the stress scene places (its 250 characters, 170 props and 230 static
// objects), each from its vertices in the root frame's space.
void ModelBounds(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<Clump*> models;
    for (int i = 0; i < count; ++i)
    {
        models.push_back(MakeActorModel(600));
        const V3d place{static_cast<float>(i) * 40.0f, 0.0f, static_cast<float>(i % 7) * 60.0f};
        FrameTranslate(ClumpGetFrame(models.back()), &place, COMBINE_REPLACE);
    }
    BBox box;
    for (auto _ : state)
    {
        for (Clump* model : models)
        {
            ClumpGetBoundingBox(model, &box);
        }
        benchmark::DoNotOptimize(box);
    }
    for (Clump* model : models)
    {
        ClumpDestroy(model);
    }
}
BENCHMARK(ModelBounds)->Arg(65)->Arg(650)->Unit(benchmark::kMicrosecond);

// A model file of count bare frames: side by side below the root, or in chains each as deep as a
// model may be. Reading it takes time in step with its frames, whatever the shape.
std::vector<std::uint8_t> FrameTreeFile(const int count, const bool deep)
{
    Clump* clump = ClumpCreate();
    std::vector<Frame*> frames;
    for (int i = 0; i < count; ++i)
    {
        Frame* frame = FrameCreate();
        if (i > 0)
        {
            const bool chainStarts = !deep || (i - 1) % static_cast<int>(CLUMP_MAX_FRAME_DEPTH) == 0;
            FrameAddChild(chainStarts ? frames.front() : frames.back(), frame);
        }
        frames.push_back(frame);
    }
    ClumpSetFrame(clump, frames.front());
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_WRITE, nullptr);
    ClumpStreamWrite(clump, stream);
    std::vector<std::uint8_t> bytes = *StreamGetData(stream);
    StreamClose(stream, nullptr);
    ClumpDestroy(clump);
    return bytes;
}

void ReadFrameTree(benchmark::State& state, const bool deep)
{
    const std::vector<std::uint8_t> bytes = FrameTreeFile(static_cast<int>(state.range(0)), deep);
    for (auto _ : state)
    {
        StreamMemory memory{bytes.data(), bytes.size()};
        Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_READ, &memory);
        Clump* clump =
            StreamFindChunk(stream, CHUNK_CLUMP, nullptr, nullptr) ? ClumpStreamRead(stream) : nullptr;
        StreamClose(stream, nullptr);
        if (clump == nullptr)
        {
            state.SkipWithError("the model was refused");
            break;
        }
        ClumpDestroy(clump);
    }
    state.SetComplexityN(state.range(0));
}

void ReadWideModel(benchmark::State& state)
{
    ReadFrameTree(state, false);
}
BENCHMARK(ReadWideModel)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void ReadDeepModel(benchmark::State& state)
{
    ReadFrameTree(state, true);
}
BENCHMARK(ReadDeepModel)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
