#pragma once

// Scene objects, streams, animation and splines.
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Raster.h"
