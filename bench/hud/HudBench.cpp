// The HUD's own cost per frame, without a display: every quad of a play HUD frame (icons, gauges,
// equaliser, a chain of 30, boost bar, a card, banners and digits) and of the title menu. Once each
// image has been read, a frame reads no file and allocates nothing.
#include "actors/Actor.h"
#include "actors/AllocationCounter.h"
#include "actors/Chain.h"
#include "actors/ChainLink.h"
#include "hud/Hud.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

int reads = 0;

// Every image a small texture of its own, so that the frame pays for lookups, not for disk.
Texture* SmallTextureRead(const char* name, const char* /*maskName*/)
{
    ++reads;
    return TextureCreateOwning(RasterCreate(4, 4, 32, RASTER_TYPE_TEXTURE), name, nullptr);
}

// A camera in update on a raster of the game's window.
class Screen
{
public:
    Screen()
    {
        previousRead = TextureGetReadCallback();
        TextureSetReadCallback(SmallTextureRead);
        raster = RasterCreate(1024, 768, 0, RASTER_TYPE_CAMERA);
        camera = CameraCreate();
        CameraSetRaster(camera, raster);
        CameraSetNearClipPlane(camera, 10.0f);
        CameraBeginUpdate(camera);
    }

    ~Screen()
    {
        CameraEndUpdate(camera);
        CameraSetRaster(camera, nullptr);
        CameraDestroy(camera);
        RasterDestroy(raster);
        TextureSetReadCallback(previousRead);
    }

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Camera* camera = nullptr;

private:
    Raster* raster = nullptr;
    TextureReadCallback previousRead = nullptr;
};

void DrawPlayHud(Hud& hud, const Chain& chain, const float* levels)
{
    hud.Begin();
    hud.DrawPowerIcons(0.9f, 0.5f, 0.4f, 0.6f, 0.3f, 0.2f, true);
    hud.DrawEqualiser(levels);
    hud.DrawChainPanel(chain);
    hud.DrawBoostBar(0.7f);
    hud.DrawBuildersCard();
    hud.DrawTrolleyMission();
    hud.DrawTrolleyMissionHelper();
    hud.DrawRaceObjective(6);
    hud.DrawNumber(512, 650, 6);
    hud.DrawRaceResult(true);
}

void BM_PlayHudFrame(benchmark::State& state)
{
    const Screen screen;
    Hud hud(screen.camera);
    Chain chain;
    Actor member;
    for (int j = 0; j < 30; ++j)
    {
        chain.links.push_back(new ChainLink(member, member, V3d{}));
        chain.links.back()->strength = static_cast<float>(j % 4) * 0.25f;
    }
    float levels[HUD_EQUALISER_BAR_COUNT];
    std::fill(levels, levels + HUD_EQUALISER_BAR_COUNT, 0.6f);
    DrawPlayHud(hud, chain, levels);
    reads = 0;
    const long allocationsBefore = AllocationCount();
    for (auto _ : state)
    {
        DrawPlayHud(hud, chain, levels);
    }
    state.counters["reads per frame"] =
        benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
    state.counters["allocations per frame"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayHudFrame);

void BM_TitleMenuFrame(benchmark::State& state)
{
    const Screen screen;
    Hud hud(screen.camera);
    hud.DrawTitleMenu("titlescreen");
    const long allocationsBefore = AllocationCount();
    for (auto _ : state)
    {
        hud.DrawTitleMenu("titlescreen");
    }
    state.counters["allocations per frame"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleMenuFrame);

} // namespace
