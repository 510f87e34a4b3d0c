#pragma once

// The rendering engine layer: the one header the game includes.
#include "platform/engine/Charset.h"
#include "platform/engine/EngineLifecycle.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextureDictionary.h"
