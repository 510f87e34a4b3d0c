#pragma once

// One menu button on the virtual screen: its lower left corner, its size and the name of its image.
struct HudButton
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    const char* image = nullptr;
};
