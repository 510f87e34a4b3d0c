#include "actors/Actor.h"
#include "actors/ActorFixtures.h"
#include "actors/AllocationCounter.h"
#include "effects/EffectManager.h"
#include "effects/Mirror.h"
#include "effects/MirrorFixtures.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
// Well inside the shortest effect's two seconds, so none finishes between respawns.
constexpr int FRAMES_PER_SPAWN = 100;

// Every sprite made in memory, so the stars are real without files.
Texture* MakeSprite(const char* name, const char* maskName)
{
    Raster* raster = RasterCreate(64, 64, 0, RASTER_TYPE_TEXTURE);
    raster->pixels.assign(64u * 64u * 4u, 255);
    return TextureCreateOwning(raster, name, maskName);
}

// Break bursts, pick-up sprays and dazed stars over a crowd of actors, as after a pile-up of cuts.
class Crowd
{
public:
    explicit Crowd(const int effectCount)
    {
        TextureSetReadCallback(MakeSprite);
        actors.resize(static_cast<std::size_t>(effectCount));
        for (int i = 0; i < effectCount; ++i)
        {
            Clump* clump = fixtures::MakeBoxClump(10.0f, 180.0f);
            clumps.push_back(clump);
            fixtures::PlaceActor(actors[static_cast<std::size_t>(i)], clump, 1, V3d{50.0f * i, 0.0f, 0.0f});
        }
        camera = CameraCreate();
        raster = RasterCreate(64, 64, 0, RASTER_TYPE_CAMERA);
        CameraSetRaster(camera, raster);
    }

    ~Crowd()
    {
        manager.Clear();
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
        CameraSetRaster(camera, nullptr);
        CameraDestroy(camera);
        RasterDestroy(raster);
        TextureSetReadCallback(TextureDefaultRead);
    }

    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Fresh effects, run for one frame so that their emitters have made their tanks.
    void Respawn()
    {
        manager.Clear();
        for (std::size_t i = 0; i < actors.size(); ++i)
        {
            switch (i % 3)
            {
                case 0:
                    manager.SpawnBreakEffect(&actors[i]);
                    break;
                case 1:
                    manager.SpawnPickupEffect(&actors[i]);
                    break;
                default:
                    manager.SpawnDizzyStars(&actors[i]);
                    break;
            }
        }
        PlayFrame();
    }

    void PlayFrame()
    {
        manager.Update(FRAME);
        CameraBeginUpdate(camera);
        manager.Render();
        CameraEndUpdate(camera);
    }

    EffectManager manager;

private:
    std::vector<Actor> actors;
    std::vector<Clump*> clumps;
    Camera* camera = nullptr;
    Raster* raster = nullptr;
};

// The effects' share of a play frame: update and render of every effect alive. Nothing allocates.
void BM_EffectsPlayFrame(benchmark::State& state)
{
    Crowd crowd(static_cast<int>(state.range(0)));
    crowd.Respawn();
    long frameAllocations = 0;
    int frames = 0;
    for (auto _ : state)
    {
        if (frames == FRAMES_PER_SPAWN)
        {
            state.PauseTiming();
            crowd.Respawn();
            frames = 0;
            state.ResumeTiming();
        }
        const long before = AllocationCount();
        crowd.PlayFrame();
        frameAllocations += AllocationCount() - before;
        ++frames;
        benchmark::DoNotOptimize(crowd.manager.GetEffects().data());
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(frameAllocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EffectsPlayFrame)->Arg(3)->Arg(30)->Arg(150)->ArgName("effects")->Unit(benchmark::kMicrosecond);

// One mirror's update on its own: the camera placed and the world handed over for rendering, with
// no display to draw into.
void BM_MirrorUpdate(benchmark::State& state)
{
    World* world = WorldCreate();
    Camera* viewer = CameraCreate();
    Frame* viewerFrame = FrameCreate();
    CameraSetFrame(viewer, viewerFrame);
    {
        Clump* surface = mirror_test::MakeSurface(300.0f, 150.0f, mirror_test::SURFACE_RECTANGLE);
        const V3d place{255.0f, 172.33f, 1040.323f};
        FrameRotate(ClumpGetFrame(surface), &mirror_test::WALL_TURN, -90.0f, COMBINE_REPLACE);
        FrameTranslate(ClumpGetFrame(surface), &place, COMBINE_POSTCONCAT);
        Mirror mirror(surface, world, viewer, 250, MIRROR_AXIS_X);
        mirror.Init();
        float step = 0.0f;
        for (auto _ : state)
        {
            step += 1.0f;
            const V3d position{0.0f, 172.0f, 1000.0f + step * 0.01f};
            FrameTranslate(viewerFrame, &position, COMBINE_REPLACE);
            mirror.Update();
            benchmark::DoNotOptimize(mirror.GetCamera());
        }
    }
    CameraSetFrame(viewer, nullptr);
    FrameDestroy(viewerFrame);
    CameraDestroy(viewer);
    WorldDestroy(world);
}
BENCHMARK(BM_MirrorUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
