/*
 * Runs a camera's clear, begin, end and show, passing accepted calls on to the GlRenderer. One
 * shared pointer, currentCamera, tells which camera is in update: CameraBeginUpdate sets it,
 * CameraEndUpdate clears it, and it must be null for a begin to succeed. These four calls record a
 * DrawEvent before they act, refused calls included, and all but the end can be made to fail
 * through draw_test.
 */
#include "CameraUpdate.h"

#include "Camera.h"
#include "DrawTrace.h"
#include "GlRenderer.h"

namespace
{

Camera* currentCamera = nullptr;

DrawEvent CameraEvent(const DrawOperation operation, const Camera* camera, const bool succeeded)
{
    DrawEvent event;
    event.operation = operation;
    event.object = camera;
    event.succeeded = succeeded;
    return event;
}

} // namespace

Camera* CameraClear(Camera* camera, const RGBA* color, const int flags)
{
    const bool accepted = camera != nullptr && !draw_test::ShouldFail(DRAW_CAMERA_CLEAR);
    DrawEvent event = CameraEvent(DRAW_CAMERA_CLEAR, camera, accepted);
    // A null colour becomes a default RGBA, and the event's copy is what the renderer gets.
    event.color = color != nullptr ? *color : RGBA{};
    event.flags = flags;
    draw_test::Record(event);
    if (!accepted)
    {
        return nullptr;
    }
    GlRenderer::Get().Clear(camera, event.color, flags);
    return camera;
}

Camera* CameraBeginUpdate(Camera* camera)
{
    // Updates never nest: a mirror's update must end before the main camera's begins.
    const bool accepted = camera != nullptr && camera->frameBuffer != nullptr && currentCamera == nullptr &&
                          !draw_test::ShouldFail(DRAW_CAMERA_BEGIN_UPDATE);
    // ShouldFail stands last in the condition, so it is asked once the real requirements are met.
    draw_test::Record(CameraEvent(DRAW_CAMERA_BEGIN_UPDATE, camera, accepted));
    if (!accepted)
    {
        return nullptr;
    }
    currentCamera = camera;
    GlRenderer::Get().BeginCamera(camera);
    return camera;
}

Camera* CameraEndUpdate(Camera* camera)
{
    const bool accepted = camera != nullptr && camera == currentCamera;
    draw_test::Record(CameraEvent(DRAW_CAMERA_END_UPDATE, camera, accepted));
    if (!accepted)
    {
        return nullptr;
    }
    currentCamera = nullptr;
    GlRenderer::Get().EndCamera();
    return camera;
}

Camera* CameraGetCurrent()
{
    return currentCamera;
}

void CameraLeaveDrawing(Camera* camera)
{
    if (camera == nullptr)
    {
        return;
    }
    // The update ends before the renderer forgets the camera, so currentCamera no longer points at
    // it when CameraDestroy frees it.
    if (camera == currentCamera)
    {
        CameraEndUpdate(camera);
    }
    GlRenderer::Get().ForgetCamera(camera);
}

Camera* CameraShowRaster(Camera* camera, void* /*window*/, const std::uint32_t flags)
{
    const bool accepted = camera != nullptr && !draw_test::ShouldFail(DRAW_CAMERA_SHOW_RASTER);
    DrawEvent event = CameraEvent(DRAW_CAMERA_SHOW_RASTER, camera, accepted);
    event.flags = static_cast<int>(flags);
    draw_test::Record(event);
    if (!accepted)
    {
        return nullptr;
    }
    // The hook runs before the present. The flags go into the event and not to the renderer.
    draw_test::RunShowHook(camera);
    // The context lives on the engine's window, which is the window the shell shows.
    GlRenderer::Get().Present(camera);
    return camera;
}
