#pragma once

#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsTypes.h"

#include <memory>
#include <vector>

class PhysicsSDK;
class RaycastReport;
struct SceneBullet;

// The one scene of an SDK: its actors, the stepping and the contact report, the ray casts.
class NxScene
{
public:
    NxScene(const NxScene&) = delete;
    NxScene& operator=(const NxScene&) = delete;

    PhysicsVec3 GetGravity() const { return gravity; }

    // Only material 0 exists; any other index gives null.
    PhysicsMaterial* GetMaterialFromIndex(std::uint32_t index);

    // Null when the descriptor is refused: a value not finite, a shape group of 32 or more, a shape
    // mass neither -1 nor at least 0, a box half size below 0, a capsule radius or height or a sphere
    // radius of 0 or less, no shape, or a body with neither a mass nor a density above 0.
    PhysicsActor* CreateActor(const ActorDesc& desc);
    // The kinematic boxes of controllers are released with their controller, not here.
    void ReleaseActor(PhysicsActor& actor);

    void SetTiming(float maxTimestep, std::uint32_t maxIter, int method);
    // numSubSteps: the substeps the last Simulate took (0 before the first, and for a dt of 0).
    void GetTiming(float& maxTimestep, std::uint32_t& maxIter, int& method, std::uint32_t* numSubSteps) const;
    // Advances by elapsedTime in n = min(ceil(elapsedTime / maxTimestep), MAX_SUBSTEPS) equal substeps
    // of at most maxTimestep each, so no substep is long enough for a body to tunnel; the rest of a
    // long frame (the first one after a load lasts seconds) is dropped. The iteration count does not
    // cap the substeps.
    void Simulate(float elapsedTime);
    void FlushStream() {}
    // Calls the contact report for every touch that began during the last Simulate. Always finished.
    bool FetchResults(std::uint32_t status, bool block);

    // Reports every shape of a group in the mask that the ray meets within maxDistance, in any order;
    // a ray that starts inside a shape meets it at distance 0. Gives the number of hits reported.
    std::uint32_t RaycastAllShapes(const PhysicsRay& ray, RaycastReport& report, int shapeType,
                                   std::uint32_t groups, float maxDistance, std::uint32_t hintFlags,
                                   const void* groupsMask);

    // Eight substeps of 1/60 s: a frame slower than 7.5 frames a second plays in slow motion.
    static constexpr int MAX_SUBSTEPS = 8;

private:
    friend class PhysicsSDK;
    friend class PhysicsActor;
    friend class NxController;
    friend class ControllerManager;
    friend struct SceneBullet;

    NxScene(PhysicsSDK& sdk, const SceneDesc& desc);
    ~NxScene();

    PhysicsActor* CreateControllerActor(const PhysicsVec3& position, const PhysicsVec3& extents);
    void DestroyActor(PhysicsActor* actor);
    void TrackTouches();
    void ForgetTouches(const PhysicsActor* actor);

    PhysicsSDK* sdk = nullptr;
    std::unique_ptr<SceneBullet> bullet;
    PhysicsVec3 gravity;
    UserContactReport* contactReport = nullptr;
    PhysicsMaterial material;
    float maxTimestep = 1.0f / 60.0f;
    std::uint32_t maxIter = 8;
    int timeStepMethod = TIMESTEP_FIXED;
    std::uint32_t lastSubSteps = 0;
    std::vector<PhysicsActor*> actors;
    std::vector<NxController*> controllers;
};
