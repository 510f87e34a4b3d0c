#pragma once

#include "platform/engine/EngineTypes.h"

#include <string>

// Materials: colour, surface properties and a texture; reference counted (geometries share them).
struct Texture;

struct SurfaceProperties
{
    float ambient = 1.0f;
    float specular = 1.0f;
    float diffuse = 1.0f;
};

struct Material
{
    int refCount = 1;
    RGBA color{255, 255, 255, 255};
    SurfaceProperties surface;
    // One reference held (given back at the last MaterialDestroy or on replacement).
    Texture* texture = nullptr;
    // The names the material's file gave (written back by the writer); empty when none.
    std::string textureName;
    std::string maskName;
};

// Colour (255, 255, 255, 255), no texture, one reference.
Material* MaterialCreate();
// Gives back one reference; the last one gives back the texture reference and frees the material.
bool MaterialDestroy(Material* material);
Material* MaterialAddRef(Material* material);
int MaterialGetRefCount(const Material* material);
// A new material (one reference) with the same values, sharing the texture (one more reference).
Material* MaterialClone(const Material* material);
// Takes a reference on texture (TextureAddRef) and gives back the old one (TextureDestroy).
Material* MaterialSetTexture(Material* material, Texture* texture);
Texture* MaterialGetTexture(const Material* material);
Material* MaterialSetColor(Material* material, const RGBA* color);
const RGBA* MaterialGetColor(const Material* material);
Material* MaterialSetSurfaceProperties(Material* material, const SurfaceProperties* surface);
const SurfaceProperties* MaterialGetSurfaceProperties(const Material* material);
