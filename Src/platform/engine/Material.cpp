/*
 * Keeps reference-counted materials, each holding one reference on its texture. MaterialCreate and
 * MaterialClone hand out a count of one, MaterialAddRef adds to it and MaterialDestroy takes one
 * away, freeing the material at zero. Getters return pointers into the material without adding a
 * reference, so these last no longer than the material does.
 */
#include "platform/engine/Material.h"

#include "platform/engine/Texture.h"

Material* MaterialCreate()
{
    return new Material();
}

bool MaterialDestroy(Material* material)
{
    if (material == nullptr)
    {
        return false;
    }
    // With two holders the count goes from 2 to 1 and the material stays; the next call reaches 0
    // and goes on to free it. True therefore means a reference was given back, not that the
    // material is gone.
    if (--material->refCount > 0)
    {
        return true;
    }
    if (material->texture != nullptr)
    {
        TextureDestroy(material->texture);
        material->texture = nullptr;
    }
    delete material;
    return true;
}

Material* MaterialAddRef(Material* material)
{
    if (material != nullptr)
    {
        ++material->refCount;
    }
    return material;
}

int MaterialGetRefCount(const Material* material)
{
    return material != nullptr ? material->refCount : 0;
}

Material* MaterialClone(const Material* material)
{
    if (material == nullptr)
    {
        return nullptr;
    }
    Material* copy = new Material(*material);
    // The member-wise copy also brought the source's count; left at 3, say, the clone would need
    // three destroys to go away.
    copy->refCount = 1;
    if (copy->texture != nullptr)
    {
        TextureAddRef(copy->texture);
    }
    return copy;
}

Material* MaterialSetTexture(Material* material, Texture* texture)
{
    if (material == nullptr)
    {
        return nullptr;
    }
    // The new reference is taken before the old one is given back, so setting the texture already
    // held moves its count from 1 to 2 and back, never through 0.
    if (texture != nullptr)
    {
        TextureAddRef(texture);
    }
    if (material->texture != nullptr)
    {
        TextureDestroy(material->texture);
    }
    material->texture = texture;
    return material;
}

Texture* MaterialGetTexture(const Material* material)
{
    return material != nullptr ? material->texture : nullptr;
}

Material* MaterialSetColor(Material* material, const RGBA* color)
{
    if (material == nullptr || color == nullptr)
    {
        return nullptr;
    }
    material->color = *color;
    return material;
}

const RGBA* MaterialGetColor(const Material* material)
{
    return material != nullptr ? &material->color : nullptr;
}

Material* MaterialSetSurfaceProperties(Material* material, const SurfaceProperties* surface)
{
    if (material == nullptr || surface == nullptr)
    {
        return nullptr;
    }
    material->surface = *surface;
    return material;
}

const SurfaceProperties* MaterialGetSurfaceProperties(const Material* material)
{
    return material != nullptr ? &material->surface : nullptr;
}
