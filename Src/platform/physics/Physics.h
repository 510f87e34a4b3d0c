#pragma once

// The physics layer, over Bullet: one SDK object with one scene, actors with one box, capsule or
// sphere shape, ray casts, and box character controllers. This is the one header callers include;
// no Bullet type appears in it.
//
// Scale: 50 world units to a metre, y up. Bullet works in world units directly (nothing is
// converted at this boundary, so positions read back exactly as they were set); its metre-scale
// tuning is retuned in the layer instead.

#include "platform/physics/ControllerManager.h"
#include "platform/physics/NxController.h"
#include "platform/physics/NxScene.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsReports.h"
#include "platform/physics/PhysicsSDK.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsTypes.h"
