#pragma once

// Images, textures, texture dictionaries, the raster charset and particles.
#include "platform/engine/Charset.h"
#include "platform/engine/Emitter.h"
#include "platform/engine/EmitterClass.h"
#include "platform/engine/Image.h"
#include "platform/engine/ParticleAtomic.h"
#include "platform/engine/ParticleClass.h"
#include "platform/engine/ParticleSettings.h"
#include "platform/engine/ParticleTank.h"
#include "platform/engine/PropertyTable.h"
#include "platform/engine/Texture.h"
#include "platform/engine/TextureDictionary.h"
