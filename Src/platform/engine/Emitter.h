#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A standard emitter: its settings blocks (laid out by its class's property table) and a batch of
// particles simulated on the CPU. Particles live in world space: they start in the emitter's box,
// move with their velocity under the block's force, take their colour and size from the start and
// end values over their life, and vanish at its end.
struct EmitterClass;
struct ParticleClass;

struct Particle
{
    V3d position;
    V3d velocity;
    float age = 0.0f;
    float life = 0.0f;
    RGBAReal startColor;
    RGBAReal endColor;
    V2d startSize;
    V2d endSize;
    // The values now, for drawing.
    RGBA color;
    V2d size;
};

struct Emitter
{
    EmitterClass* emitterClass = nullptr;
    ParticleClass* particleClass = nullptr;
    // The settings blocks, aligned for any field (see EmitterGetData).
    std::vector<std::max_align_t> data;
    // batchSize entries, the first liveParticles alive; no allocation after EmitterSetParticleClass.
    std::vector<Particle> particles;
    int liveParticles = 0;
    float timeToNextEmission = 0.0f;
    std::uint32_t randomState = 0;
    bool randomStarted = false;
};

// Holds a reference on the class; the settings blocks start at their defaults. Null for a null class.
Emitter* EmitterCreate(EmitterClass* emitterClass);
// Gives back the class references and destroys the emitter's tank; null does nothing.
bool EmitterDestroy(Emitter* emitter);
// The settings blocks: add PropertyTableGetOffset of a block id to find that block.
std::uint8_t* EmitterGetData(Emitter* emitter);
// Sets the kind of particle and the most alive at once (at least 1); the live particles are dropped.
bool EmitterSetParticleClass(Emitter* emitter, ParticleClass* particleClass, int batchSize);
ParticleClass* EmitterGetParticleClass(const Emitter* emitter);
// Ages, moves and emits; frame is the emitter's world matrix (null: the world origin). Fills the
// emitter's tank, made on the first update when the class has a tank block.
bool EmitterUpdate(Emitter* emitter, const Matrix* frame, float dt);
