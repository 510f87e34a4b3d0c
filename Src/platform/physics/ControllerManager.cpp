/*
 * Owns the box controllers through a list of raw pointers: creation checks the description and
 * adds to the list, and release or destruction deletes. Controllers move on their own between
 * updates; updateControllers then carries their positions over to the kinematic actors.
 */
#include "platform/physics/ControllerManager.h"

#include "platform/physics/NxController.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/PhysicsTestHooks.h"

#include <algorithm>
#include <cmath>

namespace
{

bool IsFinite(const PhysicsVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsValid(const BoxControllerDesc& desc)
{
    const PhysicsVec3& e = desc.extents;
    if (!IsFinite(e) || !(e.x > 0.0f) || !(e.y > 0.0f) || !(e.z > 0.0f) || !IsFinite(desc.position))
    {
        return false;
    }
    // Only y is accepted as up, because the controllers' slope and step code is written for that
    // axis.
    if (desc.upDirection != 1)
    {
        return false;
    }
    return std::isfinite(desc.slopeLimit) && std::isfinite(desc.skinWidth) && desc.skinWidth >= 0.0f &&
           std::isfinite(desc.stepOffset) && desc.stepOffset >= 0.0f;
}

} // namespace

ControllerManager::~ControllerManager()
{
    // Controllers still here have lost their scene already, or take their Bullet objects out of it.
    for (NxController* controller : controllers)
    {
        delete controller;
    }
    controllers.clear();
}

NxController* ControllerManager::createController(NxScene* scene, const BoxControllerDesc& desc)
{
    if (scene == nullptr || !IsValid(desc))
    {
        return nullptr;
    }
    NxController* controller = new NxController(*scene, desc);
    controllers.push_back(controller);
    return controller;
}

void ControllerManager::releaseController(NxController& controller)
{
    // A controller that is not in the list is neither recorded nor deleted.
    const auto found = std::find(controllers.begin(), controllers.end(), &controller);
    if (found == controllers.end())
    {
        return;
    }
    physics_test::RecordRelease("releaseController");
    controllers.erase(found);
    delete &controller;
}

void ControllerManager::updateControllers()
{
    for (NxController* controller : controllers)
    {
        // The actor is null once the controller has been detached from its scene.
        if (controller->actor != nullptr)
        {
            controller->actor->SetGlobalPosition(controller->position);
        }
    }
}
