/*
 * Builds the matrix that takes world points to clip space for a camera, and applies such a matrix
 * to single points on the CPU. Each clip row is a world direction plus a constant, so the camera's
 * position is folded into the constants. The fourth row yields depth along the view direction,
 * which the projection divides by.
 */
#include "DrawMath.h"

#include "Camera.h"

namespace
{

constexpr float SMALLEST_WINDOW = 1.0e-6f;
constexpr float SMALLEST_NEAR = 1.0e-4f;

float Dot(const V3d& a, const V3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// One row of the clip matrix: a direction taken with the point plus a constant.
void SetRow(ViewProjection* out, const int row, const V3d& direction, const float constant)
{
    // Column-major storage puts row r of column c at index c * 4 + r, so one row is spread four
    // floats apart.
    out->m[0 * 4 + row] = direction.x;
    out->m[1 * 4 + row] = direction.y;
    out->m[2 * 4 + row] = direction.z;
    out->m[3 * 4 + row] = constant;
}

V3d Combine(const V3d& a, const float sa, const V3d& b, const float sb)
{
    return V3d{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb};
}

} // namespace

ViewProjection CameraBuildViewProjection(const Camera* camera, const bool flipY)
{
    ViewProjection out;
    // Without a camera the result is the identity matrix.
    if (camera == nullptr)
    {
        return out;
    }
    const Matrix world = CameraGetWorldMatrix(camera);
    const float windowX = camera->viewWindow.x > SMALLEST_WINDOW ? camera->viewWindow.x : 1.0f;
    const float windowY = camera->viewWindow.y > SMALLEST_WINDOW ? camera->viewWindow.y : 1.0f;
    const float offsetX = camera->viewOffset.x;
    const float offsetY = camera->viewOffset.y;
    const float nearPlane = camera->nearPlane > SMALLEST_NEAR ? camera->nearPlane : SMALLEST_NEAR;
    // Keeps far beyond near, so the depth divisions below have a divisor above zero.
    const float farPlane = camera->farPlane > nearPlane ? camera->farPlane : nearPlane + 1.0f;
    const float sign = flipY ? -1.0f : 1.0f;

    // The eye's position along each camera axis; subtracting these moves the eye to the origin.
    const float alongRight = Dot(world.pos, world.right);
    const float alongUp = Dot(world.pos, world.up);
    const float alongAt = Dot(world.pos, world.at);

    // Camera space: x along right (screen-left), y along up, z along at (depth). Screen x is -x.
    SetRow(&out, 0, Combine(world.right, -1.0f / windowX, world.at, offsetX / windowX),
           (alongRight - offsetX * alongAt) / windowX);
    SetRow(&out, 1, Combine(world.up, sign / windowY, world.at, sign * offsetY / windowY),
           sign * (-alongUp - offsetY * alongAt) / windowY);
    // Chosen so that depth after the divide is -1 at near and 1 at far. With near 1 and far 3 the
    // scale is 2 and the constant -3: (2 * 1 - 3) / 1 = -1 and (2 * 3 - 3) / 3 = 1.
    const float depthScale = (farPlane + nearPlane) / (farPlane - nearPlane);
    const float depthConstant = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    SetRow(&out, 2, Combine(world.at, depthScale, world.at, 0.0f), -depthScale * alongAt + depthConstant);
    SetRow(&out, 3, world.at, -alongAt);
    return out;
}

bool ViewProjectionProject(const ViewProjection& viewProjection, const V3d& point, V3d* out)
{
    if (out == nullptr)
    {
        return false;
    }
    const float* m = viewProjection.m;
    float clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int row = 0; row < 4; ++row)
    {
        clip[row] = m[row] * point.x + m[4 + row] * point.y + m[8 + row] * point.z + m[12 + row];
    }
    // A point level with the eye or behind it has no projection; out is left untouched.
    if (clip[3] <= 0.0f)
    {
        return false;
    }
    *out = V3d{clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
    return true;
}
