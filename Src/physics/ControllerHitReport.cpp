/*
 * Answers what a character's controller runs into during a move. OnShapeHit finds the mover's data
 * and position, then branches on the group of the shape that was hit: dynamic objects are pushed
 * or handled as the trolley, while hard hits on statics make a sound and may throw nearby objects
 * back. The rules and impulse sizes sit in small functions without side effects on the world, and
 * the helpers apply their results. Mission state, sounds and the object list are reached through
 * hooks, which may be unset.
 */
#include "physics/ControllerHitReport.h"

#include "actors/ActorKind.h"
#include "actors/Vec3.h"
#include "level/LevelObject.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"

#include <vector>

ControllerHitReport theControllerHitReport;

namespace
{

// How long the trolley mission's banners stay up.
constexpr float BANNER_SECONDS = 3.0f;
// A character walking slowly into a wall makes no sound.
constexpr float HARD_HIT_LENGTH = 5.0f;
// The stall and the other knock-back statics.
constexpr std::uint32_t FIRST_KNOCK_BACK_ID = 126;
// Both ends of the range are included.
constexpr std::uint32_t LAST_KNOCK_BACK_ID = 434;
// Squared to match the squared distance it is compared with, which avoids a square root.
constexpr float KNOCK_BACK_REACH_SQUARED = 30.0f * 30.0f;
// The minus sign is what turns the impulse against the move.
constexpr float KNOCK_BACK_PER_UNIT = -25.0f;
constexpr float PUSH_PER_UNIT_AND_MASS = 10.0f;

void PlayActorSound(const std::uint32_t id, const V3d& position)
{
    const ReportHooks& hooks = GetReportHooks();
    if (hooks.playActorSoundAt != nullptr)
    {
        hooks.playActorSoundAt(static_cast<int>(id), position);
    }
}

// Wakes the object, plays the character's kind sound at the character and pushes the object along the
// move at its own origin.
void PushObject(PhysicsActor& object, const ControllerShapeHit& hit, const PhysicsUserData& mover,
                const V3d& moverPosition)
{
    object.WakeUp(OBJECT_WAKE_COUNTER);
    PlayActorSound(mover.id, moverPosition);
    const V3d impulse = PushImpulse(object.GetMass(), hit.length, hit.dir);
    // The impulse acts at the object's origin, so it can also spin a body whose centre of mass
    // lies elsewhere.
    object.AddForceAtLocalPos(PhysicsVec3{impulse.x, impulse.y, impulse.z}, PhysicsVec3{},
                              FORCE_MODE_IMPULSE);
}

void HitDynamicObject(const ControllerShapeHit& hit, const PhysicsUserData& mover, const V3d& moverPosition)
{
    PhysicsActor* object = hit.shape->GetActor();
    const PhysicsUserData* objectData = GetUserData(object);
    if (object == nullptr || objectData == nullptr)
    {
        return;
    }
    switch (ChooseDynamicHit(object->IsDynamic(), objectData->id))
    {
        case DynamicHit::PUSH:
            PushObject(*object, hit, mover, moverPosition);
            break;
        case DynamicHit::TROLLEY:
        {
            const ReportHooks& hooks = GetReportHooks();
            TrolleyMission mission;
            // Without mission state the rules cannot be decided, so the trolley is neither pushed
            // nor changed.
            if (hooks.readTrolleyMission == nullptr || !hooks.readTrolleyMission(mission))
            {
                return;
            }
            // Works on a local copy; the new state lasts only because it is written back below,
            // and that happens even when the trolley is not pushed.
            const bool pushed = TouchTrolley(mission, mover.id);
            if (hooks.writeTrolleyMission != nullptr)
            {
                hooks.writeTrolleyMission(mission);
            }
            if (pushed)
            {
                PushObject(*object, hit, mover, moverPosition);
            }
            break;
        }
        case DynamicHit::NOTHING:
            break;
    }
}

void HitStaticObject(const ControllerShapeHit& hit, const PhysicsUserData& mover, const V3d& moverPosition)
{
    if (!IsHardStaticHit(hit.length))
    {
        return;
    }
    // Comes before the id test, so a hard hit on any static sounds, not just on those that knock
    // objects back.
    PlayActorSound(mover.sound, moverPosition);
    const PhysicsUserData* staticData = GetUserData(hit.shape->GetActor());
    if (staticData == nullptr || !KnocksBack(staticData->id))
    {
        return;
    }
    const ReportHooks& hooks = GetReportHooks();
    const std::vector<LevelObject*>* objects =
        hooks.physicsObjects != nullptr ? hooks.physicsObjects() : nullptr;
    if (objects == nullptr)
    {
        return;
    }
    // Computed once and shared by every object in reach. Neither mass nor distance enters into it,
    // so a lighter body gains more speed from the same hit.
    const V3d impulse = KnockBackImpulse(hit.length, hit.dir);
    for (LevelObject* object : *objects)
    {
        // Entries without a model have no position and are skipped; those without an actor are
        // ignored by Push.
        const V3d* position = object != nullptr ? object->GetPosition() : nullptr;
        if (position != nullptr && IsInKnockBackReach(*position, moverPosition))
        {
            object->Push(impulse);
        }
    }
}

} // namespace

DynamicHit ChooseDynamicHit(const bool hasBody, const std::uint32_t objectId)
{
    // Tested first, so a bodiless object gets NOTHING whatever its id, even the trolley's.
    if (!hasBody || objectId == static_cast<std::uint32_t>(RACE_DOOR_TYPE))
    {
        return DynamicHit::NOTHING;
    }
    if (objectId == static_cast<std::uint32_t>(TROLLEY_TYPE))
    {
        return DynamicHit::TROLLEY;
    }
    return DynamicHit::PUSH;
}

bool TouchTrolley(TrolleyMission& mission, const std::uint32_t kind)
{
    const bool byPlayer = kind == static_cast<std::uint32_t>(ACTOR_KIND_PLAYER);
    // The helper banner's time is set afresh by each such touch, so it stays up while the player
    // keeps touching the trolley.
    if (!mission.chainHasKind2 && mission.missionComplete == 0 && byPlayer)
    {
        mission.helperBannerOn = 1;
        mission.helperBannerTime = BANNER_SECONDS;
    }
    if (!mission.chainHasKind2 || !byPlayer)
    {
        return false;
    }
    // Guards only the banner and the completion flag: later touches by the player still return
    // true and push the trolley.
    if (mission.missionComplete == 0)
    {
        mission.completeBannerTime = BANNER_SECONDS;
        mission.missionComplete = 1;
    }
    return true;
}

bool IsHardStaticHit(const float moveLength)
{
    // Strict: a move of exactly 5 units is not hard.
    return moveLength > HARD_HIT_LENGTH;
}

bool KnocksBack(const std::uint32_t staticId)
{
    return staticId >= FIRST_KNOCK_BACK_ID && staticId <= LAST_KNOCK_BACK_ID;
}

bool IsInKnockBackReach(const V3d& objectPosition, const V3d& moverPosition)
{
    const V3d across{objectPosition.x - moverPosition.x, 0.0f, objectPosition.z - moverPosition.z};
    // Offsets of 18 and 24 give 324 + 576 = 900, exactly 30 units away, which is just out of
    // reach.
    return Vec3LengthSquared(across) < KNOCK_BACK_REACH_SQUARED;
}

V3d PushImpulse(const float mass, const float moveLength, const PhysicsVec3& direction)
{
    // Scaling by mass gives light and heavy objects the same change of speed. Mass 2 and a move of
    // 3 give k = 60, so a direction of (1, 0, 0) yields (60, 0, 0).
    const float k = mass * moveLength * PUSH_PER_UNIT_AND_MASS;
    return V3d{k * direction.x, k * direction.y, k * direction.z};
}

V3d KnockBackImpulse(const float moveLength, const PhysicsVec3& direction)
{
    // A move of 6 gives f = -150, so a direction of (1, 0, 0) yields an impulse of -150 along x.
    const float f = moveLength * KNOCK_BACK_PER_UNIT;
    return V3d{f * direction.x, f * direction.y, f * direction.z};
}

ControllerAction ControllerHitReport::OnShapeHit(const ControllerShapeHit& hit)
{
    if (!AreReportsLive() || hit.shape == nullptr || hit.controller == nullptr)
    {
        return ACTION_NONE;
    }
    const PhysicsActor* moverActor = hit.controller->GetActor();
    const PhysicsUserData* mover = GetUserData(moverActor);
    if (mover == nullptr)
    {
        return ACTION_NONE;
    }
    const PhysicsVec3 where = moverActor->GetGlobalPosition();
    const V3d moverPosition{where.x, where.y, where.z};
    // The branch uses the shape's group, not the type word in the user data; shapes in other
    // groups are ignored.
    switch (hit.shape->GetGroup())
    {
        case GROUP_DYNAMIC:
            HitDynamicObject(hit, *mover, moverPosition);
            break;
        case GROUP_STATIC:
            HitStaticObject(hit, *mover, moverPosition);
            break;
        default:
            break;
    }
    // The same answer whether or not something was pushed, since the impulses have already been
    // applied above.
    return ACTION_NONE;
}

ControllerAction ControllerHitReport::OnControllerHit(const ControllersHit& hit)
{
    (void)hit;
    // Two characters meeting is left to the physics library, with no sound or impulse from here.
    return ACTION_PUSH;
}
