/*
 * Measures the cost of chains of actors, for the rope step alone and for a longer play frame.
 * Crowd builds the walkers, their chains and, if asked, their controllers in one physics world,
 * and takes them apart again. The first benchmark steps one chain and also reports heap
 * allocations per step; the second runs PlayFrame on ten chains of twenty. Set-up happens before
 * the timed loops, so its cost is not counted.
 */
#include "AllocationCounter.h"
#include "actors/Actor.h"
#include "actors/Chain.h"
#include "physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
constexpr float ARM = 20.0f;

Clump* MakeWalker()
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    Geometry* geometry = GeometryCreate(8, 0, GEOMETRY_POSITIONS, 0);
    V3d* vertices = GeometryGetVertices(geometry);
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the side on each axis, giving the 8 corners of a box 10
        // by 180 by 10; i = 5 gives (5, 0, 5).
        vertices[i] =
            V3d{(i & 1) != 0 ? 5.0f : -5.0f, (i & 2) != 0 ? 180.0f : 0.0f, (i & 4) != 0 ? 5.0f : -5.0f};
    }
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    GeometryDestroy(geometry);
    AtomicSetFrame(atomic, ClumpGetFrame(clump));
    ClumpAddAtomic(clump, atomic);
    return clump;
}

// Chains of walkers with controllers in one physics world, each chain standing at rest lengths
// in a line of its own, its leader walking forward.
class Crowd
{
public:
    Crowd(const int chainCount, const int members, const bool withControllers = true)
    {
        // Set through a global before any actor is placed, so two Crowds must not be alive at
        // once: the later one would replace the first one's world.
        thePhysicsWorld = withControllers ? &world : nullptr;
        // Sized once before the loops, because chains and controllers are given the addresses of
        // these elements and a later growth would move them.
        actors.resize(static_cast<std::size_t>(chainCount) * static_cast<std::size_t>(members));
        for (int c = 0; c < chainCount; ++c)
        {
            auto chain = std::make_unique<Chain>();
            for (int m = 0; m < members; ++m)
            {
                Actor& actor = actors[static_cast<std::size_t>(c) * static_cast<std::size_t>(members) +
                                      static_cast<std::size_t>(m)];
                Clump* clump = MakeWalker();
                clumps.push_back(clump);
                actor.clump = clump;
                actor.frame = ClumpGetFrame(clump);
                actor.matrix = FrameGetMatrix(actor.frame);
                actor.armLength = ARM;
                actor.radius = 5.0f;
                actor.strongAttribute = SPEED;
                // Chains stand 300 apart along x and members two arm lengths apart along z: member
                // 3 of chain 2 starts at x = 600, z = -120.
                actor.PlaceAt(300.0f * c, 0.0f, -2.0f * ARM * m);
                if (withControllers)
                {
                    world.CreateActorController(&actor);
                }
                else
                {
                    // Told once already: the one-off report is no part of a frame.
                    actor.reportedNoController = 1;
                }
                // Member 0 must come first, as it starts the chain the others are added to.
                if (m == 0)
                {
                    chain->StartWithLeader(&actor);
                }
                else
                {
                    chain->AddActor(&actor, 0);
                }
            }
            chain->thrust = 1.0f;
            chains.push_back(std::move(chain));
        }
    }

    ~Crowd()
    {
        // The chains go while the actors and clumps they were built on still exist; the clumps are
        // destroyed last in this body.
        chains.clear();
        thePhysicsWorld = nullptr;
        for (Clump* clump : clumps)
        {
            ClumpDestroy(clump);
        }
    }

    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // The chain's share of a play frame: move, rope, controllers, syncs.
    void PlayFrame()
    {
        // Each stage finishes for the whole crowd before the next begins: ropes step after all
        // chains have moved, controllers update once for the shared world, and actors and links
        // sync after that.
        for (auto& chain : chains)
        {
            chain->Turn(FRAME * 0.02f);
            chain->Move(FRAME);
        }
        for (auto& chain : chains)
        {
            chain->StepRope(FRAME);
        }
        world.UpdateControllers();
        for (Actor& actor : actors)
        {
            actor.SyncToController();
        }
        for (auto& chain : chains)
        {
            chain->SyncLinks();
        }
    }

    PhysicsWorld world;
    std::vector<Actor> actors;
    std::vector<Clump*> clumps;
    std::vector<std::unique_ptr<Chain>> chains;
};

void BM_ChainStepRope(benchmark::State& state)
{
    Crowd crowd(1, static_cast<int>(state.range(0)), state.range(1) != 0);
    Chain& chain = *crowd.chains[0];
    Actor* leader = chain.GetLeader();
    // Read after the crowd is built, so that the set-up's allocations stay out of the count.
    const long allocationsBefore = AllocationCount();
    for (auto _ : state)
    {
        // The leader walks on, so the rope always has slack to take up.
        const V3d position = leader->GetPosition();
        leader->PlaceAt(position.x, position.y, position.z + 1.0f);
        // The rope's first point is set from the leader's new position before the step, as this
        // loop moves the leader without Chain::Move.
        chain.points[0] = leader->GetPosition();
        chain.StepRope(FRAME);
        // Makes the compiler treat the points as used, so it cannot drop the work being timed.
        benchmark::DoNotOptimize(chain.points.data());
    }
    state.counters["allocations_per_step"] =
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    // Counts one item per member and step, so rates compare across chain lengths: 1000 steps of 50
    // members are 50000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Second argument 1: members and links with controllers (the game's case); 0: the rope's own work.
BENCHMARK(BM_ChainStepRope)
    ->ArgsProduct({{1, 10, 50, 200}, {1, 0}})
    ->ArgNames({"members", "controllers"})
    ->Unit(benchmark::kMicrosecond);

void BM_TenChainsOfTwentyPlayFrame(benchmark::State& state)
{
    // Controllers are on by default here, so the 200 actors all take part in UpdateControllers.
    Crowd crowd(10, 20);
    for (auto _ : state)
    {
        crowd.PlayFrame();
        benchmark::DoNotOptimize(crowd.chains[0]->points.data());
    }
}
BENCHMARK(BM_TenChainsOfTwentyPlayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
