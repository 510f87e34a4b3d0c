#pragma once

// Drawing: cameras in update, world, clump and atomic rendering, 2D immediate mode and render states.
#include "platform/engine/CameraUpdate.h"
#include "platform/engine/Im2D.h"
#include "platform/engine/RenderState.h"
