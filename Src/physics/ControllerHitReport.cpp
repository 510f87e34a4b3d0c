#include "physics/ControllerHitReport.h"

ControllerHitReport theControllerHitReport;

ControllerAction ControllerHitReport::OnShapeHit(const ControllerShapeHit& hit)
{
    // Pushing objects, the knock-back and the trolley mission arrive with the level objects.
    (void)hit;
    return ACTION_NONE;
}

ControllerAction ControllerHitReport::OnControllerHit(const ControllersHit& hit)
{
    (void)hit;
    return ACTION_PUSH;
}
