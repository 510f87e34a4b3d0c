#pragma once

// The rendering engine layer: the one header the game includes.
#include "platform/engine/EngineDrawing.h"
#include "platform/engine/EngineLifecycle.h"
#include "platform/engine/EngineScene.h"
#include "platform/engine/EngineTextures.h"
#include "platform/engine/FileSystem.h"
