#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstdint>

// A camera's drawing: clear (also outside an update), begin and end update around all drawing, and
// show (present the frame buffer in the window). Camera updates never nest: a begin while another
// camera is in update fails. Without a display (headless) every call still succeeds and is recorded;
// only the pixels are missing.
struct Camera;

enum CameraClearFlag
{
    CAMERA_CLEAR_IMAGE = 1,
    CAMERA_CLEAR_Z = 2
};

// Clears the camera's frame buffer to colour and/or its z raster (flags CAMERA_CLEAR_*). Outside an
// update the clear takes effect at the camera's next begin (or show), so a camera whose begin then
// fails keeps its last image.
Camera* CameraClear(Camera* camera, const RGBA* color, int flags);
// Null when the camera is missing, has no frame-buffer raster or another camera is in update.
Camera* CameraBeginUpdate(Camera* camera);
// Null when the camera is not the one in update.
Camera* CameraEndUpdate(Camera* camera);
// The camera now in update, or null.
Camera* CameraGetCurrent();
// Ends the camera's update if it is in one and drops a clear still waiting for it. CameraDestroy
// calls it, so neither the engine nor the drawing side is left holding a destroyed camera.
void CameraLeaveDrawing(Camera* camera);
// Presents the camera's frame buffer in the window (the platform window handle given to the engine);
// flags 0. Waits for the display's refresh where the display offers it.
Camera* CameraShowRaster(Camera* camera, void* window, std::uint32_t flags);
