#pragma once

#include <cstdint>

// What each particle of an emitter carries beyond its position, velocity and age. Reference
// counted like the emitter class.
enum ParticleClassFlag
{
    PARTICLE_CLASS_STANDARD = 0x01,
    // Colour taken from the emitter's colour block over the particle's life.
    PARTICLE_CLASS_COLOR = 0x04,
    // Size taken from the emitter's size block over the particle's life.
    PARTICLE_CLASS_SIZE = 0x20,
    // The particle keeps a velocity of its own (moves and feels the force).
    PARTICLE_CLASS_VELOCITY = 0x40
};

struct ParticleClass
{
    std::uint32_t flags = 0;
    int refCount = 1;
};

// Null for flags without the standard bit.
ParticleClass* ParticleClassCreate(std::uint32_t flags);
bool ParticleClassDestroy(ParticleClass* particleClass);
ParticleClass* ParticleClassAddRef(ParticleClass* particleClass);
