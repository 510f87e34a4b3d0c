/*
 * Validates a 2D list, records the attempt in the draw trace whether or not it was accepted, and
 * passes only accepted lists on to the renderer.
 */
#include "Im2D.h"

#include "CameraUpdate.h"
#include "DrawTrace.h"
#include "GlRenderer.h"
#include "RenderState.h"

#include <algorithm>

namespace
{

// The near end of the depth range: in front of every 3D draw.
constexpr float NEAR_SCREEN_Z = 0.0f;

} // namespace

bool Im2DRenderPrimitive(const int primitiveType, const Im2DVertex* vertices, const int vertexCount)
{
    const int perPrimitive = primitiveType == PRIMITIVE_LINE_LIST       ? 2
                             : primitiveType == PRIMITIVE_TRIANGLE_LIST ? 3
                                                                        : 0;
    // The zero test comes first because the remainder below would otherwise divide by zero. Seven
    // vertices in a triangle list are refused, since 7 % 3 leaves 1. The test hook is asked last,
    // so only for calls that would otherwise succeed.
    const bool accepted = perPrimitive != 0 && vertices != nullptr && vertexCount >= perPrimitive &&
                          vertexCount % perPrimitive == 0 && CameraGetCurrent() != nullptr &&
                          !draw_test::ShouldFail(DRAW_IM2D_PRIMITIVE);
    DrawEvent event;
    event.operation = DRAW_IM2D_PRIMITIVE;
    event.succeeded = accepted;
    event.object = CameraGetCurrent();
    event.state = primitiveType;
    event.vertexCount = vertexCount;
    event.raster = RenderStateGetTextureRaster();
    if (vertices != nullptr)
    {
        // Refused calls get here too, so the clamp turns a negative count into 0 and caps a long
        // list at the event's array.
        std::copy(vertices, vertices + std::clamp(vertexCount, 0, DRAW_TRACE_VERTICES), event.vertices);
    }
    draw_test::Record(event);
    if (!accepted)
    {
        return false;
    }
    GlRenderer::Get().DrawIm2D(primitiveType, vertices, vertexCount);
    return true;
}

float Im2DGetNearScreenZ()
{
    return NEAR_SCREEN_Z;
}
