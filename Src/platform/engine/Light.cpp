/*
 * Makes, changes, copies and frees lights. LightCreate admits the values LightType names and tags
 * the object as a light for the frame code. The setters store plain values, while the frame link
 * goes through ObjectSetFrame. LightDestroy undoes the world, clump and frame links before it
 * frees the memory.
 */
#include "platform/engine/Light.h"

#include "platform/engine/Clump.h"
#include "platform/engine/World.h"

Light* LightCreate(const int type)
{
    if (type != LIGHT_DIRECTIONAL && type != LIGHT_AMBIENT && type != LIGHT_POINT && type != LIGHT_SPOT &&
        type != LIGHT_SPOT_SOFT)
    {
        return nullptr;
    }
    Light* light = new Light();
    light->objectType = FRAME_OBJECT_LIGHT;
    light->type = type;
    return light;
}

bool LightDestroy(Light* light)
{
    if (light == nullptr)
    {
        return false;
    }
    // The removals come before the delete, while the light and its world and clump pointers can
    // still be read.
    if (light->world != nullptr)
    {
        WorldRemoveLight(light->world, light);
    }
    if (light->clump != nullptr)
    {
        ClumpRemoveLight(light->clump, light);
    }
    ObjectSetFrame(light, nullptr);
    delete light;
    return true;
}

Light* LightSetColor(Light* light, const RGBAReal* color)
{
    if (light == nullptr || color == nullptr)
    {
        return nullptr;
    }
    light->color = *color;
    return light;
}

const RGBAReal* LightGetColor(const Light* light)
{
    return light != nullptr ? &light->color : nullptr;
}

int LightGetType(const Light* light)
{
    return light != nullptr ? light->type : 0;
}

Light* LightSetRadius(Light* light, const float radius)
{
    if (light == nullptr)
    {
        return nullptr;
    }
    light->radius = radius;
    return light;
}

float LightGetRadius(const Light* light)
{
    return light != nullptr ? light->radius : 0.0f;
}

Light* LightSetFrame(Light* light, Frame* frame)
{
    // A null light is not caught here but passed on to ObjectSetFrame, unlike in the other
    // setters.
    return static_cast<Light*>(ObjectSetFrame(light, frame));
}

Frame* LightGetFrame(const Light* light)
{
    return light != nullptr ? light->frame : nullptr;
}

V3d LightGetDirection(const Light* light)
{
    if (light == nullptr || light->frame == nullptr)
    {
        return V3d{0.0f, 0.0f, 1.0f};
    }
    V3d at;
    // Normalised because a scaled frame has a longer or shorter at row: (0, 0, 2) comes out as (0,
    // 0, 1).
    V3dNormalize(&at, &FrameGetLTM(light->frame)->at);
    return at;
}

Light* LightClone(const Light* light)
{
    if (light == nullptr)
    {
        return nullptr;
    }
    Light* copy = LightCreate(light->type);
    if (copy != nullptr)
    {
        copy->color = light->color;
        copy->radius = light->radius;
        copy->coneAngle = light->coneAngle;
    }
    return copy;
}
