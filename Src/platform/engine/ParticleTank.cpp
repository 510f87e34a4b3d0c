/*
 * Puts a particle tank on an atomic and guards access to it. Creation fixes the array sizes from
 * the data flags; after that the owner locks one array, writes it and unlocks, which raises the
 * version the drawing layer watches. Each accessor finds the tank through
 * ParticleTankAtomicGetTank and fails on an atomic without one. The constants, blend modes and
 * active count can change at any time, without a lock.
 */
#include "ParticleTank.h"

#include "Atomic.h"
#include "Material.h"

namespace
{

constexpr int BLEND_FIRST = 1;
constexpr int BLEND_LAST = 11;

void DestroyTank(Atomic* atomic)
{
    ParticleTank* tank = static_cast<ParticleTank*>(atomic->extension);
    atomic->extension = nullptr;
    atomic->extensionDestroy = nullptr;
    if (tank == nullptr)
    {
        return;
    }
    // Gives back the reference taken at creation; the material lives on if someone else holds one.
    MaterialDestroy(tank->material);
    delete tank;
}

} // namespace

Atomic* ParticleTankAtomicCreate(const int maxParticles, const std::uint32_t dataFlags,
                                 const std::uint32_t platformFlags)
{
    if (maxParticles < 1)
    {
        return nullptr;
    }
    Material* material = MaterialCreate();
    if (material == nullptr)
    {
        return nullptr;
    }
    Atomic* atomic = AtomicCreate();
    if (atomic == nullptr)
    {
        // The material was made first and no tank owns it yet, so it must be given back here or it
        // would leak.
        MaterialDestroy(material);
        return nullptr;
    }
    ParticleTank* tank = new ParticleTank();
    tank->maxParticles = maxParticles;
    tank->activeParticles = maxParticles;
    tank->dataFlags = dataFlags;
    tank->platformFlags = platformFlags;
    tank->material = material;
    const std::size_t count = static_cast<std::size_t>(maxParticles);
    // Just these three bits make arrays; the others are only stored. Flags of 0x3 give positions
    // and colours and leave sizes empty.
    if ((dataFlags & TANK_DATA_POSITION) != 0)
    {
        tank->positions.assign(count, V3d{});
    }
    if ((dataFlags & TANK_DATA_COLOR) != 0)
    {
        tank->colors.assign(count, RGBA{255, 255, 255, 255});
    }
    if ((dataFlags & TANK_DATA_SIZE) != 0)
    {
        tank->sizes.assign(count, V2d{1.0f, 1.0f});
    }
    // The pointer and the callback are set together: the callback frees the tank and also marks
    // the atomic as carrying one.
    atomic->extension = tank;
    atomic->extensionDestroy = DestroyTank;
    return atomic;
}

ParticleTank* ParticleTankAtomicGetTank(const Atomic* atomic)
{
    // Comparing the callback keeps the cast away from other kinds of extension, such as a particle
    // atomic's emitter.
    if (atomic == nullptr || atomic->extensionDestroy != DestroyTank)
    {
        return nullptr;
    }
    return static_cast<ParticleTank*>(atomic->extension);
}

void* ParticleTankLock(Atomic* atomic, const std::uint32_t data, const int access)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    // One lock at a time for the whole tank: with positions locked, a request for colours is
    // refused too, even for reading.
    if (tank == nullptr || tank->lockedData != 0 || (access != TANK_LOCK_READ && access != TANK_LOCK_WRITE))
    {
        return nullptr;
    }
    void* array = nullptr;
    // The request must be exactly one kind. Positions and colours together (1 | 2 = 3) match no
    // branch and give null, as does a kind whose array was not asked for at creation.
    if (data == TANK_DATA_POSITION && !tank->positions.empty())
    {
        array = tank->positions.data();
    }
    else if (data == TANK_DATA_COLOR && !tank->colors.empty())
    {
        array = tank->colors.data();
    }
    else if (data == TANK_DATA_SIZE && !tank->sizes.empty())
    {
        array = tank->sizes.data();
    }
    if (array == nullptr)
    {
        return nullptr;
    }
    // Recorded only once an array is found, so a refused request leaves the tank unlocked and
    // needs no ParticleTankUnlock.
    tank->lockedData = data;
    tank->lockedForWrite = access == TANK_LOCK_WRITE;
    return array;
}

bool ParticleTankUnlock(Atomic* atomic)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr || tank->lockedData == 0)
    {
        return false;
    }
    // A read lock changes nothing, so it does not ask for an upload.
    if (tank->lockedForWrite)
    {
        ++tank->dataVersion;
    }
    // Pointers from the lock should not be written after this: the version has already been
    // raised, and a later write would not raise it again.
    tank->lockedData = 0;
    tank->lockedForWrite = false;
    return true;
}

bool ParticleTankAtomicSetActiveParticlesCount(Atomic* atomic, const int count)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    // Zero is allowed and draws nothing. A tank made for 100 takes 0 to 100 and refuses 101, since
    // the arrays are never resized.
    if (tank == nullptr || count < 0 || count > tank->maxParticles)
    {
        return false;
    }
    tank->activeParticles = count;
    return true;
}

int ParticleTankAtomicGetActiveParticlesCount(const Atomic* atomic)
{
    const ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    return tank != nullptr ? tank->activeParticles : 0;
}

bool ParticleTankAtomicSetVertexAlpha(Atomic* atomic, const bool vertexAlpha)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr)
    {
        return false;
    }
    tank->vertexAlpha = vertexAlpha;
    return true;
}

bool ParticleTankAtomicSetBlendModes(Atomic* atomic, const int sourceBlend, const int destinationBlend)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    // Both modes are checked before either is stored, so a refused call leaves the old pair whole.
    const bool valid = sourceBlend >= BLEND_FIRST && sourceBlend <= BLEND_LAST &&
                       destinationBlend >= BLEND_FIRST && destinationBlend <= BLEND_LAST;
    if (tank == nullptr || !valid)
    {
        return false;
    }
    tank->sourceBlend = sourceBlend;
    tank->destinationBlend = destinationBlend;
    return true;
}

bool ParticleTankAtomicSetRenderStateChanged(Atomic* atomic)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr)
    {
        return false;
    }
    // The blend and alpha setters store their values without raising this flag; this call is what
    // raises it.
    tank->renderStateChanged = true;
    return true;
}

Material* ParticleTankAtomicGetMaterial(const Atomic* atomic)
{
    const ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    // No reference is added; a caller that keeps the material beyond the tank's life takes its own
    // with MaterialAddRef.
    return tank != nullptr ? tank->material : nullptr;
}

bool ParticleTankAtomicSetConstantTexCoords(Atomic* atomic, const TexCoords* corner1,
                                            const TexCoords* corner2)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr || corner1 == nullptr || corner2 == nullptr)
    {
        return false;
    }
    // The corners are copied, so the caller's values may go out of scope afterwards.
    tank->constantTexCoords[0] = *corner1;
    tank->constantTexCoords[1] = *corner2;
    return true;
}

bool ParticleTankAtomicSetConstantSize(Atomic* atomic, const V2d* size)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr || size == nullptr)
    {
        return false;
    }
    tank->constantSize = *size;
    return true;
}

bool ParticleTankAtomicSetConstantColor(Atomic* atomic, const RGBA* color)
{
    ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr || color == nullptr)
    {
        return false;
    }
    tank->constantColor = *color;
    return true;
}
