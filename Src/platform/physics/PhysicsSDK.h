#pragma once

#include "platform/physics/PhysicsTypes.h"

class NxScene;

// The SDK object: one scene, the actor-group pair flags and the parameters. Only one SDK lives at a
// time, because the Bullet tuning it sets is process-wide.
class PhysicsSDK
{
public:
    PhysicsSDK(const PhysicsSDK&) = delete;
    PhysicsSDK& operator=(const PhysicsSDK&) = delete;

    // Null when a scene already exists or the descriptor is not valid.
    NxScene* CreateScene(const SceneDesc& desc);
    // Releases every actor and controller body still in the scene.
    void ReleaseScene(NxScene& scene);

    // Groups of 32 and above take no flags. The pair is unordered.
    void SetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1, std::uint32_t flags);
    std::uint32_t GetActorGroupPairFlags(std::uint16_t group0, std::uint16_t group1) const;

    // False for a number outside 0..PHYSICS_PARAMETER_COUNT - 1.
    bool SetParameter(int parameter, float value);
    float GetParameter(int parameter) const;

    // Releases the scene if one is left, then the SDK itself; the object is gone afterwards.
    void Release();

private:
    friend PhysicsSDK* NxCreatePhysicsSDK(std::uint32_t version, void* allocator, void* outputStream);

    PhysicsSDK();
    ~PhysicsSDK() = default;

    NxScene* scene = nullptr;
    std::uint32_t pairFlags[PHYSICS_GROUP_COUNT][PHYSICS_GROUP_COUNT] = {};
    float parameters[PHYSICS_PARAMETER_COUNT] = {};
};

// Gives the SDK, or null when the version is not PHYSICS_SDK_VERSION (2.2) or another SDK still lives.
// No allocator and no output stream are used.
PhysicsSDK* NxCreatePhysicsSDK(std::uint32_t version, void* allocator, void* outputStream);
