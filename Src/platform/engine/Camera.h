#pragma once

#include "platform/engine/EngineTypes.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Raster.h"

// Cameras as CPU records. A camera looks along its frame's at row; its up row is screen-up and its
// right row points to the screen's LEFT. The view window (x, y) gives the half width and half height of
// the view at distance 1 (perspective), mapped onto the whole raster; the view offset (ox, oy) puts the
// window's centre at distance 1 at at + ox * right - oy * up. The drawing issue adds the GL backing.
struct World;
struct Clump;

enum CameraProjection
{
    CAMERA_PERSPECTIVE = 1,
    CAMERA_PARALLEL = 2
};

enum FrustumTestResult
{
    FRUSTUM_OUTSIDE = 0,
    FRUSTUM_BOUNDARY = 1,
    FRUSTUM_INSIDE = 2
};

struct Camera : FrameObject
{
    // Not owned: CameraDestroy leaves them alone.
    Raster* frameBuffer = nullptr;
    Raster* zBuffer = nullptr;
    float nearPlane = 0.05f;
    float farPlane = 10.0f;
    V2d viewWindow{1.0f, 1.0f};
    V2d viewOffset{0.0f, 0.0f};
    int projection = CAMERA_PERSPECTIVE;
    World* world = nullptr;
    Clump* clump = nullptr;
    // The drawing layer's own per-camera data.
    void* renderData = nullptr;
};

Camera* CameraCreate();
// Ends its update if it is in one, leaves its world and clump, detaches its frame; never destroys
// its rasters or its frame.
bool CameraDestroy(Camera* camera);
Camera* CameraSetRaster(Camera* camera, Raster* raster);
Raster* CameraGetRaster(const Camera* camera);
Camera* CameraSetZRaster(Camera* camera, Raster* raster);
Raster* CameraGetZRaster(const Camera* camera);
Camera* CameraSetNearClipPlane(Camera* camera, float nearPlane);
float CameraGetNearClipPlane(const Camera* camera);
Camera* CameraSetFarClipPlane(Camera* camera, float farPlane);
float CameraGetFarClipPlane(const Camera* camera);
Camera* CameraSetViewWindow(Camera* camera, const V2d* window);
const V2d* CameraGetViewWindow(const Camera* camera);
Camera* CameraSetViewOffset(Camera* camera, const V2d* offset);
const V2d* CameraGetViewOffset(const Camera* camera);
Camera* CameraSetProjection(Camera* camera, int projection);
int CameraGetProjection(const Camera* camera);
Camera* CameraSetFrame(Camera* camera, Frame* frame);
Frame* CameraGetFrame(const Camera* camera);
// The camera's world matrix at this moment (identity without a frame).
Matrix CameraGetWorldMatrix(const Camera* camera);
// Sphere against the frustum of the camera's current frame, view window, offset and clip planes:
// 0 wholly outside, 1 crossing a plane, 2 wholly inside.
int CameraFrustumTestSphere(const Camera* camera, const Sphere* sphere);
// Same values, no world or clump, no frame, the same rasters (not owned).
Camera* CameraClone(const Camera* camera);
