#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>

// The settings blocks of a standard emitter. The game finds each one at the emitter's data plus the
// offset its id has in the emitter class's property table, and writes the fields directly. Every
// variation is in the unit of its value and spreads it evenly either way (value ± variation).
struct Atomic;
struct Texture;

enum EmitterPropertyId
{
    EMITTER_PROPERTY_STANDARD = 1,
    EMITTER_PROPERTY_COLOR = 2,
    EMITTER_PROPERTY_SIZE = 5,
    EMITTER_PROPERTY_TANK = 6
};

// An emitter class's flags hold one bit per block: bit (id - 1).
enum EmitterClassFlag
{
    EMITTER_CLASS_STANDARD = 0x01,
    EMITTER_CLASS_COLOR = 0x02,
    EMITTER_CLASS_SIZE = 0x10,
    EMITTER_CLASS_TANK = 0x20
};

// Block 1: where, how often and how particles start.
struct EmitterStandardSettings
{
    // A random value follows this seed; seedCount is kept for the game and has no effect here.
    std::uint32_t seed = 0;
    int seedCount = 0;
    // Particles start anywhere in this box, centred on the emitter's frame and turned with it.
    V3d emitterSize;
    // An acceleration on every live particle, in world space.
    V3d force;
    float emitTime = 1.0f;
    float emitTimeVariation = 0.0f;
    // 0 stops the emission; the particles alive live out their lives.
    int particlesPerEmission = 0;
    int particlesPerEmissionVariation = 0;
    float initialSpeed = 0.0f;
    float initialSpeedVariation = 0.0f;
    float particleLife = 1.0f;
    float particleLifeVariation = 0.0f;
    // Per component; turned with the emitter's frame, then scaled by the speed (not normalised).
    V3d initialDirection;
    V3d initialDirectionVariation;
    // Used when the class has no size or colour block.
    V2d particleSize{1.0f, 1.0f};
    RGBA particleColor{255, 255, 255, 255};
    // The sprite's corners in its texture.
    TexCoords texCoords1{0.0f, 0.0f};
    TexCoords texCoords2{1.0f, 1.0f};
    // The game's reference; the emitter's tank draws with it and holds a reference of its own.
    Texture* texture = nullptr;
};

// Block 2: colour over a particle's life, channels 0..255.
struct EmitterColorSettings
{
    RGBAReal startColor{255.0f, 255.0f, 255.0f, 255.0f};
    RGBAReal startColorVariation;
    RGBAReal endColor{255.0f, 255.0f, 255.0f, 255.0f};
    RGBAReal endColorVariation;
};

// Block 5: size over a particle's life.
struct EmitterSizeSettings
{
    V2d startSize{1.0f, 1.0f};
    V2d startSizeVariation;
    V2d endSize{1.0f, 1.0f};
    V2d endSizeVariation;
};

// Block 6: the particle tank that draws the emitter's particles. Null until the emitter's first
// update makes it; the emitter owns it.
struct EmitterTankSettings
{
    Atomic* tank = nullptr;
};
