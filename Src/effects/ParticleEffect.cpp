/*
 * Finds sprites by pointing the engine's image search path at the textures folder, where it stays
 * after the read.
 */
#include "effects/ParticleEffect.h"

#include "platform/engine/Engine.h"
#include "shell/ShellServices.h"

ParticleEffect::~ParticleEffect() = default;

Texture* ParticleEffect::ReadTexture(const char* name)
{
    char* path = ShellCreatePath("textures/");
    if (path == nullptr)
    {
        return nullptr;
    }
    ImageSetPath(path);
    ShellDestroyPath(path);
    return TextureRead(name, name);
}
