#pragma once

// Scene objects, streams, animation and splines.
#include "platform/engine/Animation.h"
#include "platform/engine/Atomic.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Clump.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Light.h"
#include "platform/engine/Material.h"
#include "platform/engine/Raster.h"
#include "platform/engine/Skin.h"
#include "platform/engine/Spline.h"
#include "platform/engine/Stream.h"
#include "platform/engine/World.h"
