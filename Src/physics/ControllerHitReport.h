#pragma once

#include "physics/ReportHooks.h"
#include "platform/engine/EngineTypes.h"
#include "platform/physics/Physics.h"

#include <cstdint>

// The hit report of every character controller, called inside each controller move. It keeps no
// state; one object serves every controller of every world.
class ControllerHitReport : public UserControllerHitReport
{
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override;
    ControllerAction OnControllerHit(const ControllersHit& hit) override;
};

extern ControllerHitReport theControllerHitReport;

// The decisions of the hit report, each a function of what the hit carries.

// A character's move into a dynamic object: a body is pushed, the trolley follows its mission's
// rules, a bodiless actor (a race door) is left alone.
enum class DynamicHit
{
    NOTHING,
    PUSH,
    TROLLEY
};

DynamicHit ChooseDynamicHit(bool hasBody, std::uint32_t objectId);

// A touch of the trolley by a character of the kind. Before the mission is complete the player's
// character shows the helper banner while the chain lacks its kind-2 members; the first touch with
// them completes the mission and shows its banner once. Only then, and only by the player's kind, is
// the trolley pushed (true). Other kinds touching it change nothing.
bool TouchTrolley(TrolleyMission& mission, std::uint32_t kind);

// Only a move longer than 5 units into a static object makes a sound or knocks anything back.
bool IsHardStaticHit(float moveLength);
// The static objects whose hard hits knock nearby objects back.
bool KnocksBack(std::uint32_t staticId);
// Closer than 30 units across the ground; height does not count.
bool IsInKnockBackReach(const V3d& objectPosition, const V3d& moverPosition);

// Along the move, growing with the object's mass and the move's length.
V3d PushImpulse(float mass, float moveLength, const PhysicsVec3& direction);
// Against the move, growing with its length.
V3d KnockBackImpulse(float moveLength, const PhysicsVec3& direction);
