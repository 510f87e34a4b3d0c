#include "ai/AIFixtures.h"
#include "ai/DefaultLevel.h"

#include "actors/Actor.h"
#include "ai/AIManager.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;

// The AI writes its logs into the current folder: benchmarks keep them out of the build.
class LogFolder
{
public:
    LogFolder() { folder.Enter(); }

private:
    TempDirectory folder;
};

// Path queries between every pair of the default level's area centroids, in turn.
void BM_GetPathDefaultAreas(benchmark::State& state)
{
    ai_level::DefaultLevel level;
    Pathfinder& pathfinder = level.ai.pathfinder;
    std::vector<V3d> centroids;
    for (const PathArea& area : pathfinder.areas)
    {
        centroids.push_back(area.centroid);
    }
    std::vector<V3d> path;
    std::size_t pair = 0;
    const std::size_t count = centroids.size();
    for (auto _ : state)
    {
        const std::size_t from = pair % count;
        const std::size_t to = (from + 1 + (pair / count) % (count - 1)) % count; // never from itself
        ++pair;
        path.clear();
        pathfinder.GetPath(centroids[from], centroids[to], path);
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_GetPathDefaultAreas)->Unit(benchmark::kMicrosecond);

// A grid of 40 x 25 squares of 100, each with a narrow doorway to each neighbour, so that no straight
// walk passes and every query searches.
std::string GridAreas(const int columns, const int rows)
{
    const auto point = [](const float x, const float z)
    { return std::to_string(x) + ",0," + std::to_string(z); };
    std::string text;
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            const float x = 100.0f * column;
            const float z = 100.0f * row;
            std::string neighbours;
            std::string portals;
            std::string radii;
            const auto addDoor =
                [&](const int otherColumn, const int otherRow, const float px, const float pz)
            {
                if (otherColumn < 0 || otherColumn >= columns || otherRow < 0 || otherRow >= rows)
                {
                    return;
                }
                neighbours += std::to_string(otherRow * columns + otherColumn) + ";";
                portals += point(px, pz) + ";";
                radii += "5;";
            };
            addDoor(column - 1, row, x, z + 50);
            addDoor(column + 1, row, x + 100, z + 50);
            addDoor(column, row - 1, x + 50, z);
            addDoor(column, row + 1, x + 50, z + 100);
            text += "id=" + std::to_string(row * columns + column);
            text += "\npolygon=" + point(x, z) + ";" + point(x + 100, z) + ";" + point(x + 100, z + 100) +
                    ";" + point(x, z + 100);
            text += "\nneighbours=" + neighbours;
            text += "\nportals=" + portals;
            text += "\nradii=" + radii;
            text += "\n";
        }
    }
    return text;
}

void BM_GetPathGrid(benchmark::State& state)
{
    LogFolder logs;
    Pathfinder pathfinder;
    const int columns = 40;
    const int rows = 25;
    pathfinder.LoadAreaText(GridAreas(columns, rows));
    // From near one corner to somewhere across the grid; the range sets how far across.
    const float reach = static_cast<float>(state.range(0)) / 100.0f;
    const V3d from{20.0f, 0.0f, 30.0f};
    const V3d to{20.0f + reach * (100.0f * columns - 60.0f), 0.0f, 30.0f + reach * (100.0f * rows - 60.0f)};
    std::vector<V3d> path;
    for (auto _ : state)
    {
        path.clear();
        pathfinder.GetPath(from, to, path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["portals"] = static_cast<double>(path.size()) - 2.0;
}
BENCHMARK(BM_GetPathGrid)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The AI update of the default level on the built content, the rest of each play frame untimed. No
// camera culls the walkers, so every free bot is served: more than the game's frame asks.
void BM_AIUpdateDefaultLevel(benchmark::State& state)
{
    ai_level::DefaultLevel level;
    const V3d beat{-600, 0, 2100};
    for (auto _ : state)
    {
        state.PauseTiming();
        level.SteerPlayerToward(beat, FRAME);
        level.MoveWorld(FRAME);
        state.ResumeTiming();
        level.ai.Update(FRAME);
    }
    state.counters["bots"] = static_cast<double>(level.ai.bots.size());
}
BENCHMARK(BM_AIUpdateDefaultLevel)->Unit(benchmark::kMicrosecond);

// 200 walkers on square beats among crates, half of them (and one) probing in each frame. No camera
// culls them.
void BM_AIUpdateCrowd(benchmark::State& state)
{
    ai_fixtures::AIWorld crowd;
    crowd.ai.camera = nullptr;
    std::vector<WaypointPath> routes;
    const int columns = 20;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        const int row = i / columns;
        const V3d home{150.0f * static_cast<float>(i % columns), 0.0f, 150.0f * static_cast<float>(row)};
        WaypointPath beat;
        beat.points = {V3d{home.x - 60, 0, home.z - 60}, V3d{home.x + 60, 0, home.z - 60},
                       V3d{home.x + 60, 0, home.z + 60}, V3d{home.x - 60, 0, home.z + 60}};
        routes.push_back(beat);
        crowd.AddBox(V3d{home.x + 75, 40, home.z + 75}, V3d{15, 40, 15}, GROUP_DYNAMIC);
    }
    crowd.ai.SetRoutes(routes);
    for (int i = 0; i < count; ++i)
    {
        const V3d& first = crowd.ai.routes[i].points[0];
        Actor* bot = crowd.MakeBot(2, V3d{first.x + 60, 0, first.z}, PATROL, 12.0f);
        bot->routeIndex = i;
        crowd.ai.EnterState(bot);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        crowd.world.UpdateControllers();
        for (const auto& actor : crowd.actors)
        {
            actor->SyncToController();
        }
        state.ResumeTiming();
        crowd.ai.Update(FRAME);
    }
    state.counters["bots"] = static_cast<double>(crowd.ai.bots.size());
}
BENCHMARK(BM_AIUpdateCrowd)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
