#include "actors/Actor.h"
#include "actors/ChainLink.h"
#include "physics/ClumpBounds.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"

#include <cmath>

namespace
{

// Walkers climb no slope steeper than 45 degrees.
constexpr float SLOPE_LIMIT = 0.70710677f;
constexpr float SKIN_WIDTH = 0.1f;
constexpr float STEP_OFFSET = 0.5f;
// A character's box is a little narrower than its body, so neighbours can stand close.
constexpr float ACTOR_WIDTH_FACTOR = 0.8f;
// The controller is held this far below the box's half height, so it never grinds the floor.
constexpr float CONTROLLER_DROP = 5.0f;
// A grip is a tall thin box whatever the height of the hands that hold it.
constexpr float LINK_HALF_HEIGHT = 50.0f;

BoxControllerDesc MakeControllerDesc(const PhysicsVec3& position, const PhysicsVec3& extents)
{
    BoxControllerDesc desc;
    desc.position = position;
    desc.upDirection = 1;
    desc.slopeLimit = SLOPE_LIMIT;
    desc.skinWidth = SKIN_WIDTH;
    desc.stepOffset = STEP_OFFSET;
    desc.callback = &theControllerHitReport;
    desc.userData = nullptr;
    desc.extents = extents;
    return desc;
}

} // namespace

void PhysicsWorld::TagActor(PhysicsActor* actor, const std::uint32_t group, const std::uint32_t id,
                            const std::uint32_t sound)
{
    if (actor == nullptr)
    {
        return;
    }
    PhysicsShape* const* shapes = actor->GetShapes();
    for (std::uint32_t i = actor->GetNbShapes(); i > 0; --i)
    {
        shapes[i - 1]->SetGroup(group);
    }
    actor->SetGroup(static_cast<std::uint16_t>(group));
    auto* userData = new PhysicsUserData();
    userData->type = group;
    userData->id = id;
    userData->sound = sound;
    actor->userData = userData;
}

void PhysicsWorld::CreateActorController(Actor* actor)
{
    if (actor == nullptr || scene == nullptr)
    {
        return;
    }
    const BBox bounds = GetClumpBounds(actor->clump);
    if (!IsUsableBounds(bounds))
    {
        return;
    }
    const float halfHeight = (bounds.sup.y - bounds.inf.y) / 2.0f;
    if (!std::isfinite(halfHeight))
    {
        return;
    }
    actor->controllerHeight = halfHeight - CONTROLLER_DROP;

    // Read from the frame directly: the physics library does not link the actors' code.
    const V3d position = actor->matrix != nullptr ? actor->matrix->pos : V3d{};
    const float halfWidth = ACTOR_WIDTH_FACTOR * actor->radius;
    const BoxControllerDesc desc = MakeControllerDesc(PhysicsVec3{position.x, halfHeight, position.z},
                                                      PhysicsVec3{halfWidth, halfHeight, halfWidth});
    NxController* controller = controllerManager.createController(scene, desc);
    if (controller == nullptr)
    {
        return;
    }
    actor->controller = controller;
    controllers.push_back(controller);
    const auto kind = static_cast<std::uint32_t>(actor->kind);
    TagActor(controller->GetActor(), GROUP_ACTOR, kind, kind);
}

void PhysicsWorld::CreateLinkController(ChainLink* link)
{
    if (link == nullptr || scene == nullptr)
    {
        return;
    }
    const float halfSize = link->size / 2.0f;
    const BoxControllerDesc desc =
        MakeControllerDesc(PhysicsVec3{link->position.x, link->position.y, link->position.z},
                           PhysicsVec3{halfSize, LINK_HALF_HEIGHT, halfSize});
    NxController* controller = controllerManager.createController(scene, desc);
    if (controller == nullptr)
    {
        return;
    }
    link->controller = controller;
    controllers.push_back(controller);
    TagActor(controller->GetActor(), GROUP_LINK, 0, 0);
}
