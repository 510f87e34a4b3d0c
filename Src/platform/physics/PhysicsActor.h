#pragma once

#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsTypes.h"

class NxScene;
struct ActorBullet;

// An actor with one shape: with a body it is simulated under gravity, without one it stays where it
// is set (statics, doors, the boxes of character controllers).
class PhysicsActor
{
public:
    PhysicsActor(const PhysicsActor&) = delete;
    PhysicsActor& operator=(const PhysicsActor&) = delete;

    PhysicsVec3 GetGlobalPosition() const;
    // A teleport; the actor blocks at its new place at once.
    void SetGlobalPosition(const PhysicsVec3& position);
    void SetGlobalOrientationQuat(const PhysicsQuat& orientation);
    PhysicsQuat GetGlobalOrientationQuat() const;

    std::uint32_t GetNbShapes() const { return 1; }
    PhysicsShape* const* GetShapes() const { return shapes; }

    void SetGroup(std::uint16_t group) { this->group = group; }
    std::uint16_t GetGroup() const { return group; }

    bool IsDynamic() const { return dynamic; }
    float GetMass() const { return mass; }

    // Sleeping applies to bodies only; on a bodiless actor these do nothing and IsSleeping is false.
    bool IsSleeping() const;
    void WakeUp(float wakeCounter);
    void PutToSleep();

    // Mode FORCE_MODE_IMPULSE changes the velocity by force / mass at once; a force acts for one step.
    // Both wake the body.
    void AddForce(const PhysicsVec3& force, int mode);
    void AddForceAtLocalPos(const PhysicsVec3& force, const PhysicsVec3& localPosition, int mode);

    void* userData = nullptr;

private:
    friend class NxScene;
    friend class NxController;
    friend class ControllerManager;

    PhysicsActor() = default;
    ~PhysicsActor();

    NxScene* scene = nullptr;
    ActorBullet* bullet = nullptr;
    PhysicsShape shape;
    PhysicsShape* shapes[1] = {&shape};
    std::uint16_t group = 0;
    bool dynamic = false;
    bool ofController = false; // the kinematic box of a character controller
    bool movedSinceTouchCheck = true;
    float mass = 0.0f;
};
