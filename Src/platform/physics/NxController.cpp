#include "platform/physics/NxController.h"

#include "platform/physics/BulletObjects.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/PhysicsReports.h"

#include <algorithm>
#include <cmath>

namespace
{

// Collide-and-slide rounds per pass; a move along a wall into a corner needs three.
constexpr int MAX_SLIDE_ITERATIONS = 8;

// A controller stops this far short of a contact, so the next sweep starts outside the obstacle.
constexpr float CONTACT_BACKOFF = 0.001f;

// A hit whose normal is this close to square with the motion is grazed, not hit.
constexpr float GRAZING_COSINE = 1.0e-4f;

// A step is taken only when it gets this much further across the ground than sliding does.
constexpr float STEP_GAIN = 1.0e-3f;

struct SweepHit
{
    const btCollisionObject* object = nullptr;
    btVector3 point{0.0f, 0.0f, 0.0f};
    btVector3 normal{0.0f, 1.0f, 0.0f};
    float fraction = 1.0f;
};

std::uint32_t GroupOfObject(const btCollisionObject& object)
{
    if (object.getUserIndex() == OBJECT_LIVE_BOX)
    {
        const NxController* controller = static_cast<const NxController*>(object.getUserPointer());
        const PhysicsActor* actor = controller->GetActor();
        return actor != nullptr ? actor->GetShapes()[0]->GetGroup() : 0;
    }
    return static_cast<const PhysicsActor*>(object.getUserPointer())->GetShapes()[0]->GetGroup();
}

// The nearest hit of a box sweep, among shapes of the active groups. Controllers' kinematic boxes
// are not swept (their live boxes stand for them) and neither is the moving controller's own live box.
// Hits that the motion leaves or only grazes are ignored, so a box pressed against a wall or standing
// in a floor slides freely along it.
struct ControllerSweep : btCollisionWorld::ConvexResultCallback
{
    ControllerSweep(const btCollisionObject& self, const std::uint32_t groups, const btVector3& motion)
        : self(&self), groups(groups), direction(motion.normalized())
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || object->getUserIndex() == OBJECT_CONTROLLER_ACTOR)
        {
            return false;
        }
        return ((groups >> GroupOfObject(*object)) & 1u) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        (void)normalInWorldSpace; // sweeps report world normals
        const btVector3 normal = result.m_hitNormalLocal;
        const float normalLength = normal.length();
        if (!(normalLength > 0.0f) || normal.dot(direction) > -GRAZING_COSINE * normalLength)
        {
            return 1.0f;
        }
        if (result.m_hitFraction < hit.fraction || hit.object == nullptr)
        {
            hit.object = result.m_hitCollisionObject;
            hit.point = result.m_hitPointLocal;
            hit.normal = normal / normalLength;
            hit.fraction = result.m_hitFraction;
            m_closestHitFraction = result.m_hitFraction;
        }
        return result.m_hitFraction;
    }

    const btCollisionObject* self = nullptr;
    std::uint32_t groups = 0;
    btVector3 direction;
    SweepHit hit;
};

} // namespace

ControllerBullet::ControllerBullet(const btVector3& extents, const float skinWidth)
    : sweepShape(extents + btVector3(skinWidth, skinWidth, skinWidth)), liveShape(extents)
{
    liveBox.setCollisionShape(&liveShape);
    liveBox.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    liveBox.setUserIndex(OBJECT_LIVE_BOX);
}

NxController::NxController(NxScene& scene, const BoxControllerDesc& desc)
    : scene(&scene), position(desc.position), filteredPosition(desc.position), extents(desc.extents),
      slopeLimit(desc.slopeLimit), skinWidth(desc.skinWidth), stepOffset(desc.stepOffset),
      callback(desc.callback), userData(desc.userData)
{
    bullet = new ControllerBullet(ToBullet(extents), skinWidth);
    bullet->liveBox.setUserPointer(this);
    bullet->liveBox.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(position)));
    scene.bullet->liveWorld.addCollisionObject(&bullet->liveBox);
    actor = scene.CreateControllerActor(position, extents);
    scene.controllers.push_back(this);
}

NxController::~NxController()
{
    DetachFromScene();
}

void NxController::DetachFromScene()
{
    if (scene == nullptr)
    {
        return;
    }
    scene->bullet->liveWorld.removeCollisionObject(&bullet->liveBox);
    scene->DestroyActor(actor);
    actor = nullptr;
    std::vector<NxController*>& listed = scene->controllers;
    listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
    scene = nullptr;
    delete bullet;
    bullet = nullptr;
}

void NxController::PlaceLiveBox()
{
    bullet->liveBox.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(position)));
    scene->bullet->liveWorld.updateSingleAabb(&bullet->liveBox);
}

bool NxController::SetPosition(const PhysicsVec3& newPosition)
{
    if (!std::isfinite(newPosition.x) || !std::isfinite(newPosition.y) || !std::isfinite(newPosition.z))
    {
        return false;
    }
    position = newPosition;
    filteredPosition = newPosition;
    if (scene != nullptr)
    {
        PlaceLiveBox();
    }
    return true;
}

bool NxController::Sweep(const PhysicsVec3& from, const PhysicsVec3& motion, const std::uint32_t groups,
                         SweepResult& result) const
{
    ControllerSweep sweep(bullet->liveBox, groups, ToBullet(motion));
    const btTransform start(btQuaternion::getIdentity(), ToBullet(from));
    const btTransform end(btQuaternion::getIdentity(), ToBullet(from) + ToBullet(motion));
    scene->bullet->world.convexSweepTest(&bullet->sweepShape, start, end, sweep, 0.0f);
    scene->bullet->liveWorld.convexSweepTest(&bullet->sweepShape, start, end, sweep, 0.0f);
    if (sweep.hit.object == nullptr)
    {
        return false;
    }
    result.object = sweep.hit.object;
    result.point = FromBullet(sweep.hit.point);
    result.normal = FromBullet(sweep.hit.normal);
    result.fraction = sweep.hit.fraction;
    return true;
}

void NxController::Record(MoveTrace& trace, const SweepResult& hit) const
{
    const btCollisionObject& object = *static_cast<const btCollisionObject*>(hit.object);
    Touch touch;
    if (object.getUserIndex() == OBJECT_LIVE_BOX)
    {
        touch.other = static_cast<NxController*>(object.getUserPointer());
    }
    else
    {
        touch.actor = static_cast<PhysicsActor*>(object.getUserPointer());
    }
    touch.point = hit.point;
    touch.normal = hit.normal;
    if (hit.normal.y >= slopeLimit)
    {
        trace.flags |= COLLISION_DOWN;
    }
    else if (hit.normal.y <= -slopeLimit)
    {
        trace.flags |= COLLISION_UP;
    }
    else
    {
        trace.flags |= COLLISION_SIDES;
    }
    for (std::size_t i = 0; i < trace.touchCount; ++i)
    {
        if (trace.touches[i].actor == touch.actor && trace.touches[i].other == touch.other)
        {
            return;
        }
    }
    if (trace.touchCount < MAX_TOUCHES)
    {
        trace.touches[trace.touchCount] = touch;
        ++trace.touchCount;
    }
}

PhysicsVec3 NxController::Slide(const PhysicsVec3& from, const PhysicsVec3& motion,
                                const std::uint32_t groups, const float minDistance, MoveTrace& trace) const
{
    const btVector3 requested = ToBullet(motion);
    btVector3 current = ToBullet(from);
    btVector3 remaining = requested;
    for (int iteration = 0; iteration < MAX_SLIDE_ITERATIONS; ++iteration)
    {
        SweepResult hit;
        if (!Sweep(FromBullet(current), FromBullet(remaining), groups, hit))
        {
            current += remaining;
            break;
        }
        const float length = remaining.length();
        const float fraction = std::max(0.0f, hit.fraction - CONTACT_BACKOFF / length);
        current += remaining * fraction;
        remaining *= 1.0f - fraction;
        Record(trace, hit);

        btVector3 normal = ToBullet(hit.normal);
        // Too steep to walk up, or an overhang: it stops the controller as an upright wall would,
        // whatever its tilt, so sliding along it never lifts or sinks the box.
        if (normal.y() > -slopeLimit && normal.y() < slopeLimit)
        {
            trace.blockedByWall = true;
            const btVector3 across(normal.x(), 0.0f, normal.z());
            const float acrossLength = across.length();
            if (acrossLength > 0.0f)
            {
                normal = across / acrossLength;
            }
        }
        remaining -= normal * remaining.dot(normal);
        const float left = remaining.length();
        if (!(left > 0.0f) || left < minDistance)
        {
            break;
        }
        // Sliding that turns back against the requested motion would shuttle the box between the
        // two walls of a corner.
        if (remaining.dot(requested) <= 0.0f)
        {
            break;
        }
    }
    return FromBullet(current);
}

bool NxController::Step(const PhysicsVec3& from, const PhysicsVec3& motion, const std::uint32_t groups,
                        const float minDistance, MoveTrace& trace, PhysicsVec3& result) const
{
    // Up by the step offset measured from the box's own bottom (the swept box reaches a skin width
    // lower), across, then back down to the requested height onto what lies there.
    const float riseWanted = stepOffset + skinWidth + std::max(0.0f, motion.y);
    float rise = riseWanted;
    SweepResult hit;
    PhysicsVec3 up;
    up.y = riseWanted;
    if (Sweep(from, up, groups, hit))
    {
        rise = std::max(0.0f, hit.fraction * riseWanted - CONTACT_BACKOFF);
        Record(trace, hit);
    }
    PhysicsVec3 raised = from;
    raised.y += rise;
    PhysicsVec3 across = motion;
    across.y = 0.0f;
    PhysicsVec3 side = Slide(raised, across, groups, minDistance, trace);
    const float drop = rise - motion.y;
    if (drop > 0.0f)
    {
        PhysicsVec3 down;
        down.y = -drop;
        if (Sweep(side, down, groups, hit))
        {
            // Landing on a slope too steep to stand on is no step.
            if (hit.normal.y < slopeLimit)
            {
                return false;
            }
            side.y -= std::max(0.0f, hit.fraction * drop - CONTACT_BACKOFF);
            Record(trace, hit);
        }
        else
        {
            side.y -= drop;
        }
    }
    result = side;
    return true;
}

void NxController::Move(const PhysicsVec3& displacement, const std::uint32_t activeGroups,
                        const float minDistance, std::uint32_t& collisionFlags, const float sharpness)
{
    collisionFlags = 0;
    ++moveCount;
    const btVector3 requested = ToBullet(displacement);
    const float length = requested.length();
    if (!(length > 0.0f) || !std::isfinite(length) || scene == nullptr)
    {
        return;
    }
    plainTrace = MoveTrace{};
    PhysicsVec3 end = Slide(position, displacement, activeGroups, minDistance, plainTrace);
    const MoveTrace* chosen = &plainTrace;

    const btVector3 across(requested.x(), 0.0f, requested.z());
    const float acrossLength = across.length();
    if (plainTrace.blockedByWall && stepOffset > 0.0f && acrossLength > 0.0f)
    {
        stepTrace = MoveTrace{};
        PhysicsVec3 stepped;
        if (Step(position, displacement, activeGroups, minDistance, stepTrace, stepped))
        {
            const btVector3 heading = across / acrossLength;
            const btVector3 start = ToBullet(position);
            if ((ToBullet(stepped) - start).dot(heading) > (ToBullet(end) - start).dot(heading) + STEP_GAIN)
            {
                end = stepped;
                chosen = &stepTrace;
            }
        }
    }

    position = end;
    if (sharpness >= 1.0f || !(sharpness > 0.0f))
    {
        filteredPosition = position;
    }
    else
    {
        filteredPosition.x += (position.x - filteredPosition.x) * sharpness;
        filteredPosition.y += (position.y - filteredPosition.y) * sharpness;
        filteredPosition.z += (position.z - filteredPosition.z) * sharpness;
    }
    PlaceLiveBox();
    collisionFlags = chosen->flags;
    if (callback == nullptr)
    {
        return;
    }

    // The reports run last, with the controller already in place: they may wake and push bodies.
    const PhysicsVec3 direction = FromBullet(requested / length);
    for (std::size_t i = 0; i < chosen->touchCount; ++i)
    {
        const Touch& touch = chosen->touches[i];
        if (touch.actor != nullptr)
        {
            ControllerShapeHit hit;
            hit.controller = this;
            hit.shape = touch.actor->GetShapes()[0];
            hit.worldPos = touch.point;
            hit.worldNormal = touch.normal;
            hit.dir = direction;
            hit.length = length;
            callback->OnShapeHit(hit);
        }
        else
        {
            ControllersHit hit;
            hit.controller = this;
            hit.other = touch.other;
            callback->OnControllerHit(hit);
        }
    }
}
