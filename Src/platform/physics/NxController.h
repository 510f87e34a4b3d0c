#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <cstddef>

class NxScene;
struct ControllerBullet;

// A box character controller: an axis-aligned box that never turns, moved by collide-and-slide.
// It keeps the skin width off what it touches, steps up at most the step offset, does not climb
// slopes steeper than the slope limit, and pushes nothing itself. Other controllers block it where
// their latest Move or SetPosition left them; its kinematic actor (GetActor) follows only at
// ControllerManager::updateControllers, and that is what bodies and rays meet.
class NxController
{
public:
    NxController(const NxController&) = delete;
    NxController& operator=(const NxController&) = delete;

    // Moves by the displacement as far as shapes of the active groups allow, sliding along them, and
    // reports each touched shape once to the hit report before it returns. The first sweep always
    // takes the whole displacement, however short; minDistance only ends the sliding once what
    // remains after a contact is shorter. An exactly zero displacement does nothing.
    void Move(const PhysicsVec3& displacement, std::uint32_t activeGroups, float minDistance,
              std::uint32_t& collisionFlags, float sharpness = 1.0f);
    // A teleport: no collision and no report; the filtered position follows.
    bool SetPosition(const PhysicsVec3& position);
    PhysicsVec3 GetPosition() const { return position; }
    // Each Move moves it by sharpness times the way to the position (all of it at 1.0).
    PhysicsVec3 GetFilteredPosition() const { return filteredPosition; }
    PhysicsActor* GetActor() const { return actor; }
    PhysicsVec3 GetExtents() const { return extents; }
    void* GetUserData() const { return userData; }
    // How many times Move was called, those that moved nothing included.
    std::uint32_t GetMoveCount() const { return moveCount; }

private:
    friend class ControllerManager;
    friend class NxScene;

    static constexpr std::size_t MAX_TOUCHES = 16;

    struct Touch
    {
        PhysicsActor* actor = nullptr; // a touched actor's shape, or
        NxController* other = nullptr; // a touched controller
        PhysicsVec3 point;
        PhysicsVec3 normal;
    };

    struct MoveTrace
    {
        Touch touches[MAX_TOUCHES];
        std::size_t touchCount = 0;
        std::uint32_t flags = 0;
        bool blockedByWall = false;
    };

    struct SweepResult
    {
        const void* object = nullptr; // the Bullet object met
        PhysicsVec3 point;
        PhysicsVec3 normal;
        float fraction = 1.0f;
    };

    NxController(NxScene& scene, const BoxControllerDesc& desc);
    ~NxController();
    void DetachFromScene();
    void PlaceLiveBox();
    bool Sweep(const PhysicsVec3& from, const PhysicsVec3& motion, std::uint32_t groups,
               SweepResult& result) const;
    void Record(MoveTrace& trace, const SweepResult& hit) const;
    PhysicsVec3 Slide(const PhysicsVec3& from, const PhysicsVec3& motion, std::uint32_t groups,
                      float minDistance, MoveTrace& trace) const;
    bool Step(const PhysicsVec3& from, const PhysicsVec3& motion, std::uint32_t groups, float minDistance,
              MoveTrace& trace, PhysicsVec3& result) const;

    NxScene* scene = nullptr;
    ControllerBullet* bullet = nullptr;
    PhysicsActor* actor = nullptr;
    PhysicsVec3 position;
    PhysicsVec3 filteredPosition;
    PhysicsVec3 extents;
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    void* userData = nullptr;
    MoveTrace plainTrace;
    MoveTrace stepTrace;
    std::uint32_t moveCount = 0;
};
