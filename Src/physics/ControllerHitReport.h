#pragma once

#include "platform/physics/Physics.h"

// The hit report of every character controller, called inside each controller move. It keeps no
// state; one object serves every controller of every world.
class ControllerHitReport : public UserControllerHitReport
{
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override;
    ControllerAction OnControllerHit(const ControllersHit& hit) override;
};

extern ControllerHitReport theControllerHitReport;
