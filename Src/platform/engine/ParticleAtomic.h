#pragma once

// A particle atomic: a free-standing atomic that carries one standard emitter. Hang it on a frame
// to place the emitter; AtomicRender draws the emitter's tank; AtomicDestroy frees the emitter and
// its tank.
struct Atomic;
struct Emitter;
struct EmitterClass;

// Reading an emitter from a stream is not offered: streamData must be null. Null for a null class.
Atomic* ParticleAtomicCreate(EmitterClass* emitterClass, const void* streamData);
// Null for an atomic that carries no emitter.
Emitter* ParticleAtomicGetEmitter(const Atomic* atomic);
// Moves, ages and emits the particles for dt seconds (dt below 0 is refused), from the atomic's
// frame as it stands now.
bool ParticleAtomicUpdate(Atomic* atomic, float dt);
