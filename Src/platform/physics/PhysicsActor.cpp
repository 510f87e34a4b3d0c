/*
 * Reads and changes an actor through its Bullet body, whose world transform is the only stored
 * position and rotation. Moving an actor refreshes its bounds and marks it for the scene's next
 * touch check. Sleep and force calls act only on dynamic actors and are ignored for others.
 */
#include "platform/physics/PhysicsActor.h"

#include "platform/physics/BulletObjects.h"
#include "platform/physics/NxScene.h"

#include <algorithm>
#include <cmath>

// Frees the Bullet shape and body, so NxScene::DestroyActor must already have taken the body out
// of the world.
PhysicsActor::~PhysicsActor()
{
    delete bullet;
}

PhysicsVec3 PhysicsActor::GetGlobalPosition() const
{
    if (bullet == nullptr)
    {
        return PhysicsVec3{};
    }
    return FromBullet(bullet->body->getWorldTransform().getOrigin());
}

void PhysicsActor::SetGlobalPosition(const PhysicsVec3& position)
{
    if (bullet == nullptr || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(position.z))
    {
        return;
    }
    btRigidBody& body = *bullet->body;
    // Starts from the current transform so that the rotation is kept.
    btTransform transform = body.getWorldTransform();
    transform.setOrigin(ToBullet(position));
    body.setWorldTransform(transform);
    // The same transform as the last one: a teleport, never a velocity.
    body.setInterpolationWorldTransform(transform);
    // The world does not refresh the bounds of every object at each step, so without this rays and
    // pairs would still find the actor at its old place.
    scene->bullet->world.updateSingleAabb(&body);
    // TrackTouches leaves a pair unmeasured when neither actor is awake or marked as moved.
    movedSinceTouchCheck = true;
}

void PhysicsActor::SetGlobalOrientationQuat(const PhysicsQuat& orientation)
{
    if (bullet == nullptr)
    {
        return;
    }
    btQuaternion rotation(orientation.x, orientation.y, orientation.z, orientation.w);
    const btScalar length = rotation.length();
    // Scales to unit length, so (0,0,0,2) becomes (0,0,0,1); a zero or non-finite quaternion
    // becomes the identity.
    rotation = length > 0.0f && std::isfinite(length) ? rotation / length : btQuaternion::getIdentity();
    btRigidBody& body = *bullet->body;
    btTransform transform = body.getWorldTransform();
    transform.setRotation(rotation);
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    scene->bullet->world.updateSingleAabb(&body);
    movedSinceTouchCheck = true;
}

PhysicsQuat PhysicsActor::GetGlobalOrientationQuat() const
{
    PhysicsQuat result;
    if (bullet == nullptr)
    {
        return result;
    }
    const btQuaternion rotation = bullet->body->getWorldTransform().getRotation();
    result.x = rotation.x();
    result.y = rotation.y();
    result.z = rotation.z();
    result.w = rotation.w();
    return result;
}

bool PhysicsActor::IsSleeping() const
{
    if (!dynamic || bullet == nullptr)
    {
        return false;
    }
    return !bullet->body->isActive();
}

void PhysicsActor::WakeUp(const float wakeCounter)
{
    if (!dynamic || bullet == nullptr)
    {
        return;
    }
    btRigidBody& body = *bullet->body;
    // Comes first because activate sets the deactivation time back to 0. With gDeactivationTime at
    // 2, a counter of 0.4 then starts the count at 1.6.
    body.activate(true);
    // Bullet puts a body to sleep once it has rested gDeactivationTime; starting the count that much
    // short of it lets the body sleep after the wake counter instead.
    body.setDeactivationTime(std::max(0.0f, gDeactivationTime - wakeCounter));
}

void PhysicsActor::PutToSleep()
{
    if (!dynamic || bullet == nullptr)
    {
        return;
    }
    btRigidBody& body = *bullet->body;
    // Cleared so that the body does not take up its old motion when it wakes.
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.clearForces();
    body.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsActor::AddForce(const PhysicsVec3& force, const int mode)
{
    AddForceAtLocalPos(force, PhysicsVec3{}, mode);
}

void PhysicsActor::AddForceAtLocalPos(const PhysicsVec3& force, const PhysicsVec3& localPosition,
                                      const int mode)
{
    if (!dynamic || bullet == nullptr)
    {
        return;
    }
    const btVector3 vector = ToBullet(force);
    // One test covers all three components, and also a vector whose squared length overflows.
    if (!std::isfinite(vector.length2()))
    {
        return;
    }
    btRigidBody& body = *bullet->body;
    // Bullet wants the offset from the body's centre along world axes, so the local point is
    // rotated but not moved.
    const btVector3 offset = body.getWorldTransform().getBasis() * ToBullet(localPosition);
    if (mode == FORCE_MODE_IMPULSE)
    {
        body.applyImpulse(vector, offset);
    }
    else if (mode == FORCE_MODE_FORCE)
    {
        body.applyForce(vector, offset);
    }
    else
    {
        return;
    }
    // Applying a force does not wake a body in Bullet, and a sleeping one would not move. An
    // unknown mode has returned before this and wakes nothing.
    if (!body.isActive())
    {
        body.activate(true);
    }
}
