#include "platform/physics/PhysicsSDK.h"

#include "platform/physics/BulletObjects.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/PhysicsTestHooks.h"

#include <cmath>

namespace
{

PhysicsSDK* liveSdk = nullptr;

// Bullet's tuning is metre-scale and process-wide; the layer works in world units (50 to a metre)
// and sets it here for every SDK.
void TuneBulletForWorldUnits()
{
    // Broadphase padding and contact-breaking distance: twice what the touch tracking needs to see a
    // pair separate by 0.3 units (three times a controller's skin width).
    gContactBreakingThreshold = 0.2f;
    // A body at rest falls asleep after the wake counter the game gives every body (0.4 s).
    gDeactivationTime = 0.4f;
}

} // namespace

PhysicsSDK::PhysicsSDK()
{
    TuneBulletForWorldUnits();
}

NxScene* PhysicsSDK::CreateScene(const SceneDesc& desc)
{
    if (scene != nullptr)
    {
        return nullptr;
    }
    const PhysicsVec3& g = desc.gravity;
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z) || !std::isfinite(desc.maxTimestep))
    {
        return nullptr;
    }
    scene = new NxScene(*this, desc);
    return scene;
}

void PhysicsSDK::ReleaseScene(NxScene& released)
{
    if (&released != scene)
    {
        return;
    }
    physics_test::RecordRelease("releaseScene");
    delete scene;
    scene = nullptr;
}

void PhysicsSDK::SetActorGroupPairFlags(const std::uint16_t group0, const std::uint16_t group1,
                                        const std::uint32_t flags)
{
    const std::uint32_t a = group0;
    const std::uint32_t b = group1;
    if (a >= PHYSICS_GROUP_COUNT || b >= PHYSICS_GROUP_COUNT)
    {
        return;
    }
    pairFlags[a][b] = flags;
    pairFlags[b][a] = flags;
}

std::uint32_t PhysicsSDK::GetActorGroupPairFlags(const std::uint16_t group0, const std::uint16_t group1) const
{
    const std::uint32_t a = group0;
    const std::uint32_t b = group1;
    if (a >= PHYSICS_GROUP_COUNT || b >= PHYSICS_GROUP_COUNT)
    {
        return 0;
    }
    return pairFlags[a][b];
}

bool PhysicsSDK::SetParameter(const int parameter, const float value)
{
    if (parameter < 0 || parameter >= PHYSICS_PARAMETER_COUNT)
    {
        return false;
    }
    parameters[parameter] = value;
    return true;
}

float PhysicsSDK::GetParameter(const int parameter) const
{
    if (parameter < 0 || parameter >= PHYSICS_PARAMETER_COUNT)
    {
        return 0.0f;
    }
    return parameters[parameter];
}

void PhysicsSDK::Release()
{
    physics_test::RecordRelease("release");
    if (scene != nullptr)
    {
        ReleaseScene(*scene);
    }
    if (liveSdk == this)
    {
        liveSdk = nullptr;
    }
    delete this;
}

PhysicsSDK* NxCreatePhysicsSDK(const std::uint32_t version, void* const allocator, void* const outputStream)
{
    (void)allocator;
    (void)outputStream;
    // Major and minor must match; the bug-fix byte is free.
    if ((version >> 16) != (PHYSICS_SDK_VERSION >> 16) || liveSdk != nullptr)
    {
        return nullptr;
    }
    liveSdk = new PhysicsSDK();
    return liveSdk;
}
