#pragma once

// Images, textures, texture dictionaries, the raster charset and particles.
#include "platform/engine/Charset.h"
#include "platform/engine/Image.h"
#include "platform/engine/Texture.h"
#include "platform/engine/TextureDictionary.h"
