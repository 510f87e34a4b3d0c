#include "game/GameFixtures.h"

#include "level/AssetBank.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

// One play frame of the default level on the built content, in play proper with the chain walking:
// the whole frame must fit well inside a sixtieth of a second.
void BM_PlayFrameDefaultLevel(benchmark::State& state)
{
    game_test::TestGame test;
    std::filesystem::current_path(GAME_DATA_DIR);
    Game& game = *test.game;
    game.assets = new AssetBank();
    game.camera = new GameCamera(1024, 768, 1);
    game.camera->AddToWorld(game.world, game.nearClip, game.farClip);
    if (!game.LoadFirstLevel())
    {
        state.SkipWithError("the default level did not load");
        return;
    }
    game.playStarted = 1;
    game.playerChain->thrust = 0.5f;
    for (auto _ : state)
    {
        game.playerChain->Turn(FRAME);
        game.UpdatePlay(FRAME);
    }
    state.counters["actors"] = static_cast<double>(game.actors.size());
}
BENCHMARK(BM_PlayFrameDefaultLevel)->Unit(benchmark::kMicrosecond);

// The separation of a crowd on a grid, 20 to a row: every ordered pair is looked at, so the scan
// grows with the square of the actors; at a spacing of 15 every neighbour overlaps and each meeting
// moves two controllers, at 30 nobody touches and only the scan is left.
void BM_SeparateActorsCrowd(benchmark::State& state)
{
    game_test::TestGame test;
    test.MakePhysics();
    const int count = static_cast<int>(state.range(0));
    const auto spacing = static_cast<float>(state.range(1));
    constexpr int ROW_LENGTH = 20;
    for (int i = 0; i < count; ++i)
    {
        const int row = i / ROW_LENGTH;
        const int column = i - row * ROW_LENGTH;
        test.AddActor(1, V3d{spacing * static_cast<float>(column), 45.0f, spacing * static_cast<float>(row)});
    }
    for (auto _ : state)
    {
        test.game->SeparateActors();
    }
    state.counters["actors"] = static_cast<double>(count);
}
BENCHMARK(BM_SeparateActorsCrowd)
    ->Args({25, 15})
    ->Args({25, 30})
    ->Args({200, 30})
    ->Unit(benchmark::kMicrosecond);

} // namespace
