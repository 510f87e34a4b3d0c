#pragma once

#include "platform/engine/Frame.h"

// Lights: a type, a colour and a frame. A directional light shines along its frame's at row.
struct World;
struct Clump;

enum LightType
{
    LIGHT_DIRECTIONAL = 1,
    LIGHT_AMBIENT = 2,
    LIGHT_POINT = 0x80,
    LIGHT_SPOT = 0x81,
    LIGHT_SPOT_SOFT = 0x82
};

struct Light : FrameObject
{
    int type = LIGHT_DIRECTIONAL;
    RGBAReal color{1.0f, 1.0f, 1.0f, 1.0f};
    float radius = 0.0f;
    float coneAngle = 0.0f;
    World* world = nullptr;
    Clump* clump = nullptr;
};

// Null for an unknown type.
Light* LightCreate(int type);
// Leaves its world and clump and detaches its frame (the frame stays).
bool LightDestroy(Light* light);
Light* LightSetColor(Light* light, const RGBAReal* color);
const RGBAReal* LightGetColor(const Light* light);
int LightGetType(const Light* light);
Light* LightSetRadius(Light* light, float radius);
float LightGetRadius(const Light* light);
Light* LightSetFrame(Light* light, Frame* frame);
Frame* LightGetFrame(const Light* light);
// The direction the light shines in the world: its frame's world at row (0, 0, 1 without a frame).
V3d LightGetDirection(const Light* light);
// Same type, colour and radius; no frame, world or clump.
Light* LightClone(const Light* light);
