/*
 * Keeps camera settings as plain values and tests spheres against the view volume they describe.
 * Setters change one field and return the camera, or null when an argument is rejected. No planes
 * are cached: CameraFrustumTestSphere works them out from the current frame, window, offset and
 * clip distances on each call. Beginning and ending an update is left to CameraUpdate, which
 * CameraDestroy calls on before it frees a camera.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/CameraUpdate.h"
#include "platform/engine/Clump.h"
#include "platform/engine/World.h"

#include <cmath>

Camera* CameraCreate()
{
    Camera* camera = new Camera();
    camera->objectType = FRAME_OBJECT_CAMERA;
    return camera;
}

bool CameraDestroy(Camera* camera)
{
    if (camera == nullptr)
    {
        return false;
    }
    // Comes first, so an update in progress ends while the camera still has its world, clump and
    // frame.
    CameraLeaveDrawing(camera);
    if (camera->world != nullptr)
    {
        WorldRemoveCamera(camera->world, camera);
    }
    // ClumpDestroy clears this field before it calls CameraDestroy, so the removal is skipped
    // there.
    if (camera->clump != nullptr)
    {
        ClumpRemoveCamera(camera->clump, camera);
    }
    ObjectSetFrame(camera, nullptr);
    delete camera;
    return true;
}

Camera* CameraSetRaster(Camera* camera, Raster* raster)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    camera->frameBuffer = raster;
    return camera;
}

Raster* CameraGetRaster(const Camera* camera)
{
    return camera != nullptr ? camera->frameBuffer : nullptr;
}

Camera* CameraSetZRaster(Camera* camera, Raster* raster)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    camera->zBuffer = raster;
    return camera;
}

Raster* CameraGetZRaster(const Camera* camera)
{
    return camera != nullptr ? camera->zBuffer : nullptr;
}

Camera* CameraSetNearClipPlane(Camera* camera, const float nearPlane)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    camera->nearPlane = nearPlane;
    return camera;
}

float CameraGetNearClipPlane(const Camera* camera)
{
    return camera != nullptr ? camera->nearPlane : 0.0f;
}

Camera* CameraSetFarClipPlane(Camera* camera, const float farPlane)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    camera->farPlane = farPlane;
    return camera;
}

float CameraGetFarClipPlane(const Camera* camera)
{
    return camera != nullptr ? camera->farPlane : 0.0f;
}

Camera* CameraSetViewWindow(Camera* camera, const V2d* window)
{
    if (camera == nullptr || window == nullptr)
    {
        return nullptr;
    }
    camera->viewWindow = *window;
    return camera;
}

const V2d* CameraGetViewWindow(const Camera* camera)
{
    // The pointer leads into the camera, so it shows later changes and must not outlive the
    // camera.
    return camera != nullptr ? &camera->viewWindow : nullptr;
}

Camera* CameraSetViewOffset(Camera* camera, const V2d* offset)
{
    if (camera == nullptr || offset == nullptr)
    {
        return nullptr;
    }
    camera->viewOffset = *offset;
    return camera;
}

const V2d* CameraGetViewOffset(const Camera* camera)
{
    return camera != nullptr ? &camera->viewOffset : nullptr;
}

Camera* CameraSetProjection(Camera* camera, const int projection)
{
    // Any other value is refused and the old projection stays.
    if (camera == nullptr || (projection != CAMERA_PERSPECTIVE && projection != CAMERA_PARALLEL))
    {
        return nullptr;
    }
    camera->projection = projection;
    return camera;
}

int CameraGetProjection(const Camera* camera)
{
    return camera != nullptr ? camera->projection : 0;
}

Camera* CameraSetFrame(Camera* camera, Frame* frame)
{
    return static_cast<Camera*>(ObjectSetFrame(camera, frame));
}

Frame* CameraGetFrame(const Camera* camera)
{
    return camera != nullptr ? camera->frame : nullptr;
}

Matrix CameraGetWorldMatrix(const Camera* camera)
{
    if (camera == nullptr || camera->frame == nullptr)
    {
        return Matrix();
    }
    return *FrameGetLTM(camera->frame);
}

int CameraFrustumTestSphere(const Camera* camera, const Sphere* sphere)
{
    if (camera == nullptr || sphere == nullptr)
    {
        return FRUSTUM_OUTSIDE;
    }
    const Matrix m = CameraGetWorldMatrix(camera);
    V3d right;
    V3d up;
    V3d at;
    // Unit axes keep a scaled frame from stretching the distances below, which are compared with
    // the radius in world units.
    V3dNormalize(&right, &m.right);
    V3dNormalize(&up, &m.up);
    V3dNormalize(&at, &m.at);
    V3d d;
    V3dSub(&d, &sphere->center, &m.pos);
    // x, y and z are the centre's position along the camera's own axes, with z as depth.
    const float x = V3dDotProduct(&d, &right);
    const float y = V3dDotProduct(&d, &up);
    const float z = V3dDotProduct(&d, &at);
    const float r = sphere->radius;
    const float wx = camera->viewWindow.x;
    const float wy = camera->viewWindow.y;
    // Window along right: [ox - wx, ox + wx]; along up: [-oy - wy, -oy + wy] (y is measured downwards).
    const float xMin = camera->viewOffset.x - wx;
    const float xMax = camera->viewOffset.x + wx;
    const float yMin = -camera->viewOffset.y - wy;
    const float yMax = -camera->viewOffset.y + wy;
    // Signed distances, positive outside.
    float distances[6];
    distances[0] = camera->nearPlane - z;
    distances[1] = z - camera->farPlane;
    if (camera->projection == CAMERA_PARALLEL)
    {
        distances[2] = x - xMax;
        distances[3] = xMin - x;
        distances[4] = y - yMax;
        distances[5] = yMin - y;
    }
    else
    {
        // A perspective side plane x = xMax * z passes through the camera. Dividing by the length
        // of its normal (1, -xMax) gives a true distance: with xMax = 1, x = 3 and z = 1 it is 2 /
        // 1.414 = 1.41.
        distances[2] = (x - xMax * z) / std::sqrt(1.0f + xMax * xMax);
        distances[3] = (xMin * z - x) / std::sqrt(1.0f + xMin * xMin);
        distances[4] = (y - yMax * z) / std::sqrt(1.0f + yMax * yMax);
        distances[5] = (yMin * z - y) / std::sqrt(1.0f + yMin * yMin);
    }
    int result = FRUSTUM_INSIDE;
    for (const float s : distances)
    {
        // The negated test also sends a NaN distance to outside.
        if (!(s <= r))
        {
            return FRUSTUM_OUTSIDE;
        }
        // Crossing one plane does not settle the result, as a later plane may still put the sphere
        // outside. With the default window and clip planes, a centre at x = y = 0, z = 5 lies 3.54
        // inside each side plane: radius 1 gives inside, radius 4 gives boundary.
        if (s > -r)
        {
            result = FRUSTUM_BOUNDARY;
        }
    }
    return result;
}

Camera* CameraClone(const Camera* camera)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    // The copy's frame, world, clump and renderData keep their defaults. The raster pointers are
    // shared, so both cameras target the same rasters.
    Camera* copy = CameraCreate();
    copy->frameBuffer = camera->frameBuffer;
    copy->zBuffer = camera->zBuffer;
    copy->nearPlane = camera->nearPlane;
    copy->farPlane = camera->farPlane;
    copy->viewWindow = camera->viewWindow;
    copy->viewOffset = camera->viewOffset;
    copy->projection = camera->projection;
    return copy;
}
