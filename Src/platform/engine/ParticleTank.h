#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>
#include <vector>

// A particle tank: a fixed number of sprites whose data the owner writes (the dazed stars) or an
// emitter fills after each update. It lives on an atomic (ParticleTankAtomicCreate); the drawing
// layer reads the tank through ParticleTankAtomicGetTank and draws camera-facing quads.
struct Atomic;
struct Material;

// Data flags: which values each particle has of its own; the others come from the constants.
enum ParticleTankDataFlag
{
    TANK_DATA_POSITION = 0x00000001,
    TANK_DATA_COLOR = 0x00000002,
    TANK_DATA_SIZE = 0x00000004,
    // One pair of texture corners for every particle.
    TANK_DATA_CONSTANT_TEXCOORDS = 0x00080000,
    // The values lie in one array each (the only layout this kit has).
    TANK_DATA_ARRAY_LAYOUT = 0x10000000
};

enum ParticleTankLockAccess
{
    TANK_LOCK_READ = 1,
    TANK_LOCK_WRITE = 2
};

struct ParticleTank
{
    int maxParticles = 0;
    // The particles drawn: the first activeParticles of each array.
    int activeParticles = 0;
    std::uint32_t dataFlags = 0;
    std::uint32_t platformFlags = 0;
    // Sized to maxParticles when the data flags ask for them, else empty. Positions start at the
    // origin and colours at opaque white, so a tank drawn before its first write draws safely.
    std::vector<V3d> positions;
    std::vector<RGBA> colors;
    std::vector<V2d> sizes;
    RGBA constantColor{255, 255, 255, 255};
    V2d constantSize{1.0f, 1.0f};
    TexCoords constantTexCoords[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    bool vertexAlpha = false;
    // Engine blend functions 1..11 (2 is "one").
    int sourceBlend = 5;
    int destinationBlend = 6;
    // Set when the blend or alpha settings change; the drawing layer clears it once it has applied them.
    bool renderStateChanged = true;
    // The sprites' texture sits on this material (one reference held).
    Material* material = nullptr;
    // The data currently locked (a TANK_DATA_ value), 0 when none.
    std::uint32_t lockedData = 0;
    bool lockedForWrite = false;
    // Bumped at each unlock after a write, so the drawing layer knows to upload again.
    std::uint32_t dataVersion = 0;
};

// A free-standing atomic carrying a tank of maxParticles (at least 1), all active; null otherwise.
// Its material starts without texture. AtomicDestroy frees the tank and gives back the material.
Atomic* ParticleTankAtomicCreate(int maxParticles, std::uint32_t dataFlags, std::uint32_t platformFlags);
// Null for an atomic that carries no tank.
ParticleTank* ParticleTankAtomicGetTank(const Atomic* atomic);

// The array of one kind of per-particle data (TANK_DATA_POSITION: V3d, TANK_DATA_COLOR: RGBA,
// TANK_DATA_SIZE: V2d), maxParticles long. Null when the tank has no such array or is locked already.
void* ParticleTankLock(Atomic* atomic, std::uint32_t data, int access);
bool ParticleTankUnlock(Atomic* atomic);

bool ParticleTankAtomicSetActiveParticlesCount(Atomic* atomic, int count);
int ParticleTankAtomicGetActiveParticlesCount(const Atomic* atomic);
bool ParticleTankAtomicSetVertexAlpha(Atomic* atomic, bool vertexAlpha);
// Both in 1..11; anything else is refused.
bool ParticleTankAtomicSetBlendModes(Atomic* atomic, int sourceBlend, int destinationBlend);
bool ParticleTankAtomicSetRenderStateChanged(Atomic* atomic);
Material* ParticleTankAtomicGetMaterial(const Atomic* atomic);
bool ParticleTankAtomicSetConstantTexCoords(Atomic* atomic, const TexCoords* corner1,
                                            const TexCoords* corner2);
bool ParticleTankAtomicSetConstantSize(Atomic* atomic, const V2d* size);
bool ParticleTankAtomicSetConstantColor(Atomic* atomic, const RGBA* color);
