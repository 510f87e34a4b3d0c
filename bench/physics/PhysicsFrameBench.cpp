// One play frame of physics on the default level and on a stress level ten times its size: every
// actor's controller moved once, every link teleported to its hand-hold point, the scene stepped,
// the kinematic boxes updated and the actors held back at their controller height; a few AI probe
// rays on top. The figure to watch is the time per iteration (one frame).

#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{

PhysicsVec3 Vec(const float x, const float y, const float z)
{
    PhysicsVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

class NullHits : public UserControllerHitReport
{
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override
    {
        benchmark::DoNotOptimize(hit.length);
        return ACTION_NONE;
    }
    ControllerAction OnControllerHit(const ControllersHit& hit) override
    {
        benchmark::DoNotOptimize(hit.other);
        return ACTION_PUSH;
    }
};

class NullContacts : public UserContactReport
{
public:
    void OnContactNotify(ContactPair& pair, std::uint32_t events) override
    {
        benchmark::DoNotOptimize(pair.actors[0]);
        benchmark::DoNotOptimize(events);
    }
};

class NearestHit : public RaycastReport
{
public:
    bool OnHit(const RaycastHit& hit) override
    {
        nearest = std::fmin(nearest, hit.distance);
        return true;
    }
    float nearest = FLT_MAX;
};

NullHits theHits;
NullContacts theContacts;

// A level of `scale` times the default one: 25 actors with a link each, 17 dynamic objects and 23
// static boxes per unit of scale, on one floor that the actors' boxes reach 5 units into (they are
// held at their half height less 5).
class BenchLevel
{
public:
    explicit BenchLevel(const int scale)
    {
        sdk = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
        SceneDesc sceneDesc;
        sceneDesc.gravity = Vec(0.0f, -490.50003f, 0.0f);
        sceneDesc.userContactReport = &theContacts;
        scene = sdk->CreateScene(sceneDesc);
        sdk->SetActorGroupPairFlags(2, 2, NOTIFY_ON_START_TOUCH);
        sdk->SetActorGroupPairFlags(1, 2, NOTIFY_ON_START_TOUCH);
        sdk->SetActorGroupPairFlags(3, 2, NOTIFY_ON_START_TOUCH);
        sdk->SetParameter(PARAM_SLEEP_LINEAR_VELOCITY_SQUARED, 0.0196f);
        sdk->SetParameter(PARAM_SLEEP_ANGULAR_VELOCITY_SQUARED, 0.0225f);

        const float side = 3000.0f * std::sqrt(float(scale));
        AddBox(Vec(0.0f, -50.0f, 0.0f), Vec(side, 50.0f, side), 3, nullptr);
        for (int i = 0; i < 23 * scale; ++i)
        {
            const float x = std::fmod(float(i) * 733.0f, 2.0f * side) - side;
            const float z = std::fmod(float(i) * 379.0f, 2.0f * side) - side;
            AddBox(Vec(x, 100.0f, z), Vec(60.0f, 100.0f, 20.0f), 3, nullptr);
        }
        for (int i = 0; i < 17 * scale; ++i)
        {
            const float x = std::fmod(float(i) * 541.0f + 200.0f, 2.0f * side) - side;
            const float z = std::fmod(float(i) * 283.0f + 100.0f, 2.0f * side) - side;
            BodyDesc body;
            body.mass = 10.0f;
            PhysicsActor* crate = AddBox(Vec(x, 15.0f, z), Vec(15.0f, 15.0f, 15.0f), 2, &body);
            if (i % 2 == 0)
            {
                crate->PutToSleep();
            }
        }
        for (int i = 0; i < 25 * scale; ++i)
        {
            const float x = std::fmod(float(i) * 617.0f + 350.0f, 2.0f * side) - side;
            const float z = std::fmod(float(i) * 431.0f + 50.0f, 2.0f * side) - side;
            actors.push_back(AddController(Vec(x, 85.0f, z), Vec(8.0f, 90.0f, 8.0f), 1));
            links.push_back(AddController(Vec(x - 20.0f, 50.0f, z), Vec(6.0f, 50.0f, 6.0f), 4));
        }
        // Let the bodies settle as they do after a load.
        scene->SetTiming(0.016666668f, 1, TIMESTEP_VARIABLE);
        for (int i = 0; i < 60; ++i)
        {
            Step();
        }
    }

    ~BenchLevel()
    {
        for (NxController* controller : actors)
        {
            manager.releaseController(*controller);
        }
        for (NxController* controller : links)
        {
            manager.releaseController(*controller);
        }
        sdk->Release();
    }

    BenchLevel(const BenchLevel&) = delete;
    BenchLevel& operator=(const BenchLevel&) = delete;

    void Frame()
    {
        const float dt = 1.0f / 60.0f;
        ++frame;
        for (std::size_t i = 0; i < actors.size(); ++i)
        {
            // Walking at 200 units a second on a slow circle, and aiming at the spawn height as the
            // chain's moves do.
            const float heading = 0.02f * float(frame) + float(i);
            const PhysicsVec3 move =
                Vec(200.0f * dt * std::cos(heading), 5.0f, 200.0f * dt * std::sin(heading));
            std::uint32_t flags = 0;
            actors[i]->Move(move, 15, 0.1f, flags, 1.0f);
            const PhysicsVec3 p = actors[i]->GetPosition();
            links[i]->SetPosition(
                Vec(p.x - 20.0f * std::cos(heading), 50.0f, p.z - 20.0f * std::sin(heading)));
        }
        scene->SetTiming(0.016666668f, 1, TIMESTEP_VARIABLE);
        Step();
        float maxTimestep = 0.0f;
        std::uint32_t iterations = 0;
        int method = 0;
        std::uint32_t substeps = 0;
        scene->GetTiming(maxTimestep, iterations, method, &substeps);
        if (substeps != 0)
        {
            manager.updateControllers();
        }
        for (NxController* actor : actors)
        {
            const PhysicsVec3 f = actor->GetFilteredPosition();
            actor->SetPosition(Vec(f.x, 85.0f, f.z));
        }
        // Five bots probing with three whiskers each.
        for (std::size_t i = 0; i < actors.size() && i < 5; ++i)
        {
            const PhysicsVec3 p = actors[i]->GetPosition();
            for (int whisker = -1; whisker <= 1; ++whisker)
            {
                PhysicsRay ray;
                ray.orig = Vec(p.x + 12.0f * float(whisker), 50.0f, p.z);
                ray.dir = Vec(0.9805807f, -0.19611613f, 0.0f);
                NearestHit nearest;
                scene->RaycastAllShapes(ray, nearest, RAYCAST_ALL_SHAPES, 0x1e, FLT_MAX, 0xffffffff, nullptr);
                benchmark::DoNotOptimize(nearest.nearest);
            }
        }
    }

private:
    void Step()
    {
        scene->Simulate(1.0f / 60.0f);
        scene->FlushStream();
        scene->FetchResults(RIGID_BODY_FINISHED, true);
    }

    PhysicsActor* AddBox(const PhysicsVec3& position, const PhysicsVec3& half, const std::uint32_t group,
                         const BodyDesc* body)
    {
        BoxShapeDesc box;
        box.dimensions = half;
        ActorDesc desc;
        desc.globalPose.position = position;
        desc.body = body;
        desc.shape = &box;
        PhysicsActor* actor = scene->CreateActor(desc);
        actor->GetShapes()[0]->SetGroup(group);
        actor->SetGroup(std::uint16_t(group));
        return actor;
    }

    NxController* AddController(const PhysicsVec3& position, const PhysicsVec3& extents,
                                const std::uint32_t group)
    {
        BoxControllerDesc desc;
        desc.position = position;
        desc.slopeLimit = 0.70710677f;
        desc.callback = &theHits;
        desc.extents = extents;
        NxController* controller = manager.createController(scene, desc);
        controller->GetActor()->GetShapes()[0]->SetGroup(group);
        controller->GetActor()->SetGroup(std::uint16_t(group));
        return controller;
    }

    ControllerManager manager;
    PhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    std::vector<NxController*> actors;
    std::vector<NxController*> links;
    int frame = 0;
};

void BM_PhysicsFrame(benchmark::State& state)
{
    BenchLevel level(int(state.range(0)));
    for (auto _ : state)
    {
        level.Frame();
    }
}

// Aim: under 0.5 ms a frame for the default level (scale 1), under 2 ms for the stress level (10).
BENCHMARK(BM_PhysicsFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
