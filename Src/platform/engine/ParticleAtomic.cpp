/*
 * Ties an emitter to an atomic through the atomic's extension pointer and its destroy and render
 * callbacks. ParticleAtomicUpdate advances the emitter from the atomic's frame, and rendering
 * passes on to the tank atomic the emitter keeps in its settings data. An update has to come
 * before the first render for anything to be drawn.
 */
#include "ParticleAtomic.h"

#include "Atomic.h"
#include "Emitter.h"
#include "EmitterClass.h"
#include "ParticleSettings.h"

namespace
{

void DestroyEmitter(Atomic* atomic)
{
    // The extension is cleared before the emitter is destroyed, so the atomic no longer points at
    // it while it goes.
    Emitter* emitter = static_cast<Emitter*>(atomic->extension);
    atomic->extension = nullptr;
    atomic->extensionDestroy = nullptr;
    EmitterDestroy(emitter);
}

// The particles draw through the emitter's tank; before the first update there is none yet.
Atomic* RenderEmitter(Atomic* atomic)
{
    Emitter* emitter = ParticleAtomicGetEmitter(atomic);
    if (emitter == nullptr)
    {
        return atomic;
    }
    const int offset =
        PropertyTableGetOffset(EmitterClassGetPropertyTable(emitter->emitterClass), EMITTER_PROPERTY_TANK);
    // The lookup gives -1 when the class's table has no tank block; adding that to the data
    // pointer would read outside the settings.
    if (offset < 0)
    {
        return atomic;
    }
    const EmitterTankSettings* tankSettings =
        reinterpret_cast<const EmitterTankSettings*>(EmitterGetData(emitter) + offset);
    if (tankSettings->tank != nullptr)
    {
        AtomicRender(tankSettings->tank);
    }
    return atomic;
}

} // namespace

Atomic* ParticleAtomicCreate(EmitterClass* emitterClass, const void* streamData)
{
    if (emitterClass == nullptr || streamData != nullptr)
    {
        return nullptr;
    }
    Atomic* atomic = AtomicCreate();
    if (atomic == nullptr)
    {
        return nullptr;
    }
    atomic->extension = EmitterCreate(emitterClass);
    atomic->extensionDestroy = DestroyEmitter;
    atomic->renderCallback = RenderEmitter;
    return atomic;
}

Emitter* ParticleAtomicGetEmitter(const Atomic* atomic)
{
    // The destroy callback doubles as the type tag: an atomic carrying something else has another
    // callback, and the cast below would misread its extension.
    if (atomic == nullptr || atomic->extensionDestroy != DestroyEmitter)
    {
        return nullptr;
    }
    return static_cast<Emitter*>(atomic->extension);
}

bool ParticleAtomicUpdate(Atomic* atomic, const float dt)
{
    Emitter* emitter = ParticleAtomicGetEmitter(atomic);
    if (emitter == nullptr)
    {
        return false;
    }
    Frame* frame = AtomicGetFrame(atomic);
    // Without a frame the emitter gets a null matrix.
    const Matrix* world = frame != nullptr ? FrameGetLTM(frame) : nullptr;
    return EmitterUpdate(emitter, world, dt);
}
