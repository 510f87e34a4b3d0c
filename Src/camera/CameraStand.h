#pragma once

// A fixed place the follow camera can stand, in world units (y up). Its height is rewritten every
// play frame from the chain's length, so the file's heights are never seen.
struct CameraStand
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
