// 2D and sprites: immediate-mode triangles and lines over the screen, and particle sprites facing the
// camera, both through the flat program and one stream buffer.
#include "GlRenderer.h"

#include "Atomic.h"
#include "Camera.h"
#include "Frame.h"
#include "Material.h"
#include "ParticleTank.h"
#include "RenderState.h"
#include "RenderStateValues.h"
#include "Texture.h"

#include <epoxy/gl.h>

#include <algorithm>

// Draws the first vertexCount entries of flatVertices, which the caller has filled; the count must
// not exceed FLAT_CAPACITY. flatOffset counts vertices, not bytes, and lives on between calls: at
// 10 with 6 vertices, the draw covers 10 to 15 and leaves 16.
void GlRenderer::DrawFlat(const unsigned int mode, const int vertexCount, const ViewProjection& matrix,
                          const Raster* raster, const int filterMode, const bool clampEdges)
{
    glUseProgram(flatProgram);
    glUniformMatrix4fv(flatUniforms.viewProjection, 1, GL_FALSE, matrix.m);
    // Unit 0 is selected first, so that the bind in the next statement lands there.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(flatUniforms.textured, BindTexture(raster, filterMode, clampEdges) ? 1 : 0);
    glBindVertexArray(flatVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer);
    // Each draw writes behind the previous one, so the GPU never waits on vertices still in use; a
    // full buffer is handed back to the driver and written from the start again.
    if (flatOffset + vertexCount > FLAT_CAPACITY)
    {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FLAT_CAPACITY * sizeof(FlatVertex)), nullptr,
                     GL_STREAM_DRAW);
        flatOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(flatOffset * sizeof(FlatVertex)),
                    static_cast<GLsizeiptr>(vertexCount * sizeof(FlatVertex)), flatVertices.data());
    glDrawArrays(mode, flatOffset, vertexCount);
    flatOffset += vertexCount;
    glBindVertexArray(0);
}

// Turns pixel positions into clip space on the CPU, so DrawFlat gets the identity matrix. Any
// primitive type but PRIMITIVE_LINE_LIST is drawn as separate triangles.
void GlRenderer::DrawIm2D(const int primitiveType, const Im2DVertex* vertices, const int vertexCount)
{
    if (context == nullptr || camera == nullptr || vertices == nullptr || targetWidth < 1 || targetHeight < 1)
    {
        return;
    }
    // 2D lies over everything drawn before it, so it neither tests nor writes depth.
    ApplyDepthStates(true);
    ApplyBlend(RenderStateCurrent(RENDERSTATE_SOURCE_BLEND),
               RenderStateCurrent(RENDERSTATE_DESTINATION_BLEND));
    const GLenum mode = primitiveType == PRIMITIVE_LINE_LIST ? GL_LINES : GL_TRIANGLES;
    // Maps pixels to the range -1 to 1, with y pointing down in the input. On a 640 by 480 target,
    // x = 160 gives 0.5 - 1 = -0.5, and y = 120 gives 1 - 0.5 = 0.5, or -0.5 when flipY is set.
    const float scaleX = 2.0f / static_cast<float>(targetWidth);
    const float scaleY = 2.0f / static_cast<float>(targetHeight);
    const float sign = flipY ? -1.0f : 1.0f;
    int done = 0;
    while (done < vertexCount)
    {
        // Long lists go out in pieces of FLAT_CAPACITY, which therefore has to be a multiple of 3
        // and of 2, or a triangle or line would be split between two draws.
        const int batch = std::min(vertexCount - done, FLAT_CAPACITY);
        for (int i = 0; i < batch; ++i)
        {
            const Im2DVertex& in = vertices[done + i];
            FlatVertex& out = flatVertices[static_cast<std::size_t>(i)];
            out.position[0] = in.x * scaleX - 1.0f;
            out.position[1] = sign * (1.0f - in.y * scaleY);
            out.position[2] = -1.0f;
            // The packed colour has alpha in its top byte, then red, green and blue: 0x80FF4020
            // becomes 255, 64, 32, 128 in the vertex.
            out.color[0] = static_cast<std::uint8_t>((in.color >> 16) & 0xff);
            out.color[1] = static_cast<std::uint8_t>((in.color >> 8) & 0xff);
            out.color[2] = static_cast<std::uint8_t>(in.color & 0xff);
            out.color[3] = static_cast<std::uint8_t>((in.color >> 24) & 0xff);
            out.u = in.u;
            out.v = in.v;
        }
        DrawFlat(mode, batch, identity, RenderStateGetTextureRaster(), FILTER_LINEAR, true);
        done += batch;
    }
}

// Expands each particle into two triangles in world space and sends them all in one DrawFlat call.
// An atomic without a tank draws nothing.
void GlRenderer::DrawSprites(Atomic* atomic)
{
    const ParticleTank* tank = ParticleTankAtomicGetTank(atomic);
    if (tank == nullptr)
    {
        return;
    }
    // A sprite takes six vertices and the batch is not split, so particles beyond FLAT_CAPACITY /
    // 6 are left out.
    const int count = std::min({tank->activeParticles, tank->maxParticles, FLAT_CAPACITY / 6});
    if (count < 1)
    {
        return;
    }
    // A per-particle array is used when its flag is set and it covers all the particles drawn;
    // otherwise each sprite takes the tank's constant colour or size, and without positions they
    // share one point.
    const bool ownPositions = (tank->dataFlags & TANK_DATA_POSITION) != 0 &&
                              tank->positions.size() >= static_cast<std::size_t>(count);
    const bool ownColors =
        (tank->dataFlags & TANK_DATA_COLOR) != 0 && tank->colors.size() >= static_cast<std::size_t>(count);
    const bool ownSizes =
        (tank->dataFlags & TANK_DATA_SIZE) != 0 && tank->sizes.size() >= static_cast<std::size_t>(count);
    Matrix placement;
    if (atomic->frame != nullptr)
    {
        placement = *FrameGetLTM(atomic->frame);
    }
    // The sprites face the camera: their corners lie along its right (screen-left) and up rows.
    const Matrix view = CameraGetWorldMatrix(camera);
    const TexCoords& topLeft = tank->constantTexCoords[0];
    const TexCoords& bottomRight = tank->constantTexCoords[1];
    // The corners run top left, top right, bottom right, bottom left, and the four tables must
    // keep that same order.
    const float cornerU[4] = {topLeft.u, bottomRight.u, bottomRight.u, topLeft.u};
    const float cornerV[4] = {topLeft.v, topLeft.v, bottomRight.v, bottomRight.v};
    // Screen-left is +right, so the screen's left edge goes along +right.
    const float cornerSide[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    const float cornerHeight[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < count; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(i);
        V3d local = ownPositions ? tank->positions[index] : V3d{};
        V3d centre;
        // The placement moves just the centre; the edges come from the camera's rows, so a scaled
        // frame does not enlarge the sprites.
        V3dTransformPoint(&centre, &local, &placement);
        const RGBA color = ownColors ? tank->colors[index] : tank->constantColor;
        const V2d size = ownSizes ? tank->sizes[index] : tank->constantSize;
        for (int k = 0; k < 6; ++k)
        {
            const int corner = order[k];
            // Sizes are full widths, hence the half: a size.x of 4 puts corner 0 at +2 and corner
            // 1 at -2 along the camera's right.
            const float side = cornerSide[corner] * size.x * 0.5f;
            const float height = cornerHeight[corner] * size.y * 0.5f;
            FlatVertex& out = flatVertices[index * 6 + static_cast<std::size_t>(k)];
            out.position[0] = centre.x + side * view.right.x + height * view.up.x;
            out.position[1] = centre.y + side * view.right.y + height * view.up.y;
            out.position[2] = centre.z + side * view.right.z + height * view.up.z;
            out.color[0] = color.red;
            out.color[1] = color.green;
            out.color[2] = color.blue;
            // The constant colour's alpha counts only when vertexAlpha is set; otherwise the
            // sprite is opaque.
            out.color[3] = tank->vertexAlpha || ownColors ? color.alpha : 255;
            out.u = cornerU[corner];
            out.v = cornerV[corner];
        }
    }
    ApplyDepthStates(false);
    // Blending comes from the tank, not from the current render state as in DrawIm2D.
    ApplyBlend(tank->sourceBlend, tank->destinationBlend);
    const Material* material = tank->material;
    const Texture* texture = material != nullptr ? material->texture : nullptr;
    DrawFlat(GL_TRIANGLES, count * 6, viewProjection, texture != nullptr ? texture->raster : nullptr,
             texture != nullptr ? texture->filterMode : FILTER_LINEAR, true);
}
