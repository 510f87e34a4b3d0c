/*
 * Counts the references on a particle class, which starts with one and is deleted when the last is
 * given back.
 */
#include "ParticleClass.h"

ParticleClass* ParticleClassCreate(const std::uint32_t flags)
{
    if ((flags & PARTICLE_CLASS_STANDARD) == 0)
    {
        return nullptr;
    }
    ParticleClass* particleClass = new ParticleClass();
    particleClass->flags = flags;
    return particleClass;
}

bool ParticleClassDestroy(ParticleClass* particleClass)
{
    if (particleClass == nullptr)
    {
        return false;
    }
    // ParticleClassDestroy answers true even when other holders remain, so the caller must drop
    // its pointer either way.
    --particleClass->refCount;
    if (particleClass->refCount <= 0)
    {
        delete particleClass;
    }
    return true;
}

ParticleClass* ParticleClassAddRef(ParticleClass* particleClass)
{
    if (particleClass != nullptr)
    {
        ++particleClass->refCount;
    }
    return particleClass;
}
