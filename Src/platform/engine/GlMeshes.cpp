// Meshes and skins: each geometry's vertex and index buffers with its bone bounds, and the draw of a
// mesh, skinned on the GPU and culled by its sphere or by its bones.
#include "GlRenderer.h"

#include "Atomic.h"
#include "Clump.h"
#include "Frame.h"
#include "Geometry.h"
#include "GlAttributes.h"
#include "Material.h"
#include "RenderState.h"
#include "RenderStateValues.h"
#include "Skin.h"
#include "Texture.h"
#include "platform/engine/Animation.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The layout of one vertex in the GL buffer. The attribute pointers in MeshOf take their offsets
// from it, so a change of a field's type or length must be matched there. With 4-byte floats the
// fields start at 0, 12, 24, 32 and 36, and a vertex takes 52 bytes.
struct MeshVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float texCoord[2] = {0.0f, 0.0f};
    std::uint8_t bones[4] = {0, 0, 0, 0};
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The engine matrix as the shader's three columns: x, y and z parts of right, up, at and position.
void MatrixColumns(const Matrix& matrix, float* out)
{
    // Transposes while copying, so the position ends up last in each group of four: a pos of (5,
    // 6, 7) lands in out[3], out[7] and out[11].
    const V3d* rows[4] = {&matrix.right, &matrix.up, &matrix.at, &matrix.pos};
    for (int row = 0; row < 4; ++row)
    {
        out[0 + row] = rows[row]->x;
        out[4 + row] = rows[row]->y;
        out[8 + row] = rows[row]->z;
    }
}

} // namespace

// Uses the pointer only as a key and never reads the geometry, so it works however much of it has
// already been released.
void GlRenderer::ReleaseGeometry(const Geometry* geometry)
{
    // A later geometry may be made at the same address; it must not find this one's buffers.
    const auto found = meshes.find(geometry);
    if (found == meshes.end())
    {
        return;
    }
    Mesh& mesh = found->second;
    // GL names can be deleted only with their context current. The map entry goes in either case.
    if (context != nullptr && SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(context))
    {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes.erase(found);
}

// Gives the geometry's GPU copy, building or refreshing it when it is out of date. Null means
// there is nothing to draw, as without vertices or triangles. Expects a non-null geometry, which
// DrawMesh checks.
GlRenderer::Mesh* GlRenderer::MeshOf(Geometry* geometry)
{
    const int vertexCount = static_cast<int>(geometry->vertices.size());
    const int triangleCount = static_cast<int>(geometry->triangles.size());
    if (vertexCount == 0 || triangleCount == 0)
    {
        return nullptr;
    }
    Mesh& mesh = meshes[geometry];
    // The buffers are reused while version, counts and the address of the vertex array all match.
    // Values written in place change none of these, so such an edit shows up only after
    // GeometryUnlock raises the version.
    if (mesh.vertexArray != 0 && mesh.version == geometry->version && mesh.vertexCount == vertexCount &&
        mesh.triangleCount == triangleCount && mesh.vertexData == geometry->vertices.data())
    {
        return &mesh;
    }
    if (mesh.vertexArray == 0)
    {
        glGenVertexArrays(1, &mesh.vertexArray);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
    }
    // An array whose length differs from the vertex count is treated as absent, so the loop below
    // can index all of them with the same i.
    const bool hasNormals = geometry->normals.size() == geometry->vertices.size();
    const bool hasTexCoords =
        !geometry->texCoordSets.empty() && geometry->texCoordSets[0].size() == geometry->vertices.size();
    const Skin* skin = geometry->skin;
    const bool hasSkin = skin != nullptr && skin->boneIndices.size() == geometry->vertices.size() &&
                         skin->boneWeights.size() == geometry->vertices.size();

    // Bone boxes for the skin's culling; the weights must add up to one for the spheres to hold.
    mesh.boneBounds.clear();
    mesh.boneBoundsHold = hasSkin;
    mesh.skinWeights = hasSkin ? 1 : 0;
    std::vector<V3d> boneLow;
    std::vector<V3d> boneHigh;
    if (hasSkin)
    {
        boneLow.assign(static_cast<std::size_t>(MAX_BONES), V3d{});
        boneHigh.assign(static_cast<std::size_t>(MAX_BONES), V3d{});
        mesh.boneBounds.assign(static_cast<std::size_t>(MAX_BONES), MeshChunk{});
        for (MeshChunk& bounds : mesh.boneBounds)
        {
            // A negative radius marks a bone that moves no vertex; the passes below and
            // SkinOutsideView skip it.
            bounds.radius = -1.0f;
        }
    }

    meshVertexScratch.resize(static_cast<std::size_t>(vertexCount) * sizeof(MeshVertex));
    auto* out = reinterpret_cast<MeshVertex*>(meshVertexScratch.data());
    for (int i = 0; i < vertexCount; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(i);
        MeshVertex vertex;
        const V3d& position = geometry->vertices[index];
        vertex.position[0] = position.x;
        vertex.position[1] = position.y;
        vertex.position[2] = position.z;
        if (hasNormals)
        {
            vertex.normal[0] = geometry->normals[index].x;
            vertex.normal[1] = geometry->normals[index].y;
            vertex.normal[2] = geometry->normals[index].z;
        }
        if (hasTexCoords)
        {
            vertex.texCoord[0] = geometry->texCoordSets[0][index].u;
            vertex.texCoord[1] = geometry->texCoordSets[0][index].v;
        }
        if (hasSkin)
        {
            for (int k = 0; k < SKIN_MAX_WEIGHTS; ++k)
            {
                const std::uint8_t bone = skin->boneIndices[index][static_cast<std::size_t>(k)];
                // A bone the shader cannot hold carries no weight.
                const bool usable = bone < MAX_BONES && bone < skin->boneCount;
                vertex.bones[k] = usable ? bone : 0;
                vertex.weights[k] = usable ? skin->boneWeights[index][static_cast<std::size_t>(k)] : 0.0f;
            }
            // Dropped bones count here too: weights 0.6 and 0.4 with the second bone unusable add
            // up to 0.6, so DrawMesh falls back to the doubled sphere. The negated comparison also
            // catches NaN.
            const float total = vertex.weights[0] + vertex.weights[1] + vertex.weights[2] + vertex.weights[3];
            if (!(std::fabs(total - 1.0f) <= 1.0e-4f))
            {
                mesh.boneBoundsHold = false;
            }
            for (int k = 0; k < SKIN_MAX_WEIGHTS; ++k)
            {
                // With a negative weight the vertex is no mean of its bones' copies and can lie
                // outside all their spheres, even if the sum is one.
                if (vertex.weights[k] < 0.0f)
                {
                    mesh.boneBoundsHold = false;
                }
                if (vertex.weights[k] != 0.0f)
                {
                    // Records the highest slot in use, not how many are used: weights 0.5, 0, 0.5,
                    // 0 give 3. DrawMesh picks the shader variant by it, so a lower number would
                    // lose the last weight.
                    mesh.skinWeights = std::max(mesh.skinWeights, k + 1);
                }
                if (!(vertex.weights[k] > 0.0f))
                {
                    continue;
                }
                const std::size_t bone = vertex.bones[k];
                MeshChunk& bounds = mesh.boneBounds[bone];
                // The first vertex of a bone starts its box; growing it from the zeroed defaults
                // would wrongly take in the origin.
                if (bounds.radius < 0.0f)
                {
                    boneLow[bone] = position;
                    boneHigh[bone] = position;
                    bounds.radius = 0.0f;
                }
                V3d& l = boneLow[bone];
                V3d& h = boneHigh[bone];
                l = V3d{std::min(l.x, position.x), std::min(l.y, position.y), std::min(l.z, position.z)};
                h = V3d{std::max(h.x, position.x), std::max(h.y, position.y), std::max(h.z, position.z)};
            }
        }
        else
        {
            // Without a skin each vertex hangs fully on bone 0, while mesh.skinWeights stays 0.
            vertex.weights[0] = 1.0f;
        }
        // The vertex is built in a fresh local and copied whole, so fields it lacks hold their
        // defaults rather than what an earlier mesh left in the shared scratch buffer.
        std::memcpy(&out[i], &vertex, sizeof(MeshVertex));
    }

    for (std::size_t bone = 0; bone < mesh.boneBounds.size(); ++bone)
    {
        MeshChunk& bounds = mesh.boneBounds[bone];
        if (bounds.radius < 0.0f)
        {
            continue;
        }
        const V3d& l = boneLow[bone];
        const V3d& h = boneHigh[bone];
        // The sphere around the box: corners (0, 0, 0) and (2, 4, 4) give the centre (1, 2, 2) and
        // half sizes 1, 2, 2, so the radius is the root of 9, which is 3.
        bounds.center = V3d{(l.x + h.x) * 0.5f, (l.y + h.y) * 0.5f, (l.z + h.z) * 0.5f};
        const V3d half{(h.x - l.x) * 0.5f, (h.y - l.y) * 0.5f, (h.z - l.z) * 0.5f};
        bounds.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
    BuildRanges(geometry, &mesh);

    // The vertex array must be bound first: it records the index buffer binding and, with each
    // attribute pointer, the vertex buffer bound at that time. DrawMesh then needs to bind nothing
    // but the vertex array.
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshVertexScratch.size()), meshVertexScratch.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)), indexScratch.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    glVertexAttribPointer(ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(ATTRIBUTE_NORMAL);
    glVertexAttribPointer(ATTRIBUTE_NORMAL, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, texCoord)));
    glEnableVertexAttribArray(ATTRIBUTE_BONES);
    glVertexAttribIPointer(ATTRIBUTE_BONES, 4, GL_UNSIGNED_BYTE, sizeof(MeshVertex),
                           ByteOffset(offsetof(MeshVertex, bones)));
    glEnableVertexAttribArray(ATTRIBUTE_WEIGHTS);
    glVertexAttribPointer(ATTRIBUTE_WEIGHTS, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, weights)));
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    // These four values are what the test at the top compares, so the next call returns early
    // until one of them changes.
    mesh.version = geometry->version;
    mesh.vertexCount = vertexCount;
    mesh.triangleCount = triangleCount;
    mesh.vertexData = geometry->vertices.data();
    return &mesh;
}

// A mesh whose bounding sphere lies wholly outside the camera's view costs nothing to skip, which
// matters most in the narrow mirror views. A skinned mesh may reach beyond its bind pose, so its
// sphere is taken twice as large; a sphere never computed (radius 0), or one that a corner at NaN or
// infinity spoilt, proves nothing and is never culled.
bool GlRenderer::MeshOutsideView(const Geometry* geometry, const Matrix& model, const bool skinned) const
{
    const Sphere& bounds = geometry->boundingSphere;
    if (!(bounds.radius > 0.0f))
    {
        return false;
    }
    V3d centre;
    V3dTransformPoint(&centre, &bounds.center, &model);
    // The longest row is used so that the sphere still covers a mesh stretched along one axis: row
    // lengths 1, 2, 1 and radius 3 give 6, or 12 when skinned.
    const float scale = std::max({RowLength(model.right), RowLength(model.up), RowLength(model.at)});
    return view.IsSphereOutside(centre, bounds.radius * scale * (skinned ? 2.0f : 1.0f));
}

// Reads boneMatrices, so DrawMesh must have filled them for this very atomic first. It is meant
// for meshes whose boneBoundsHold is set.
bool GlRenderer::SkinOutsideView(const Mesh& mesh, const Matrix& model, const int boneCount) const
{
    // Outside only when every bone's moved sphere lies beyond one and the same plane: a skinned
    // vertex is a weighted mean of its bones' moved copies, so it lies beyond that plane too.
    const float modelScale = LinearReach(model);
    // For each plane, the reach of the bone that comes farthest into the view; a negative value
    // means that all bones lie beyond that plane.
    float reach[ViewVolume::PLANE_COUNT] = {};
    float slack = 0.0f;
    bool any = false;
    const int bones = std::min(boneCount, static_cast<int>(mesh.boneBounds.size()));
    for (int bone = 0; bone < bones; ++bone)
    {
        const MeshChunk& bounds = mesh.boneBounds[static_cast<std::size_t>(bone)];
        if (bounds.radius < 0.0f)
        {
            continue;
        }
        const Matrix& pose = boneMatrices[static_cast<std::size_t>(bone)];
        V3d posed;
        V3dTransformPoint(&posed, &bounds.center, &pose);
        V3d centre;
        V3dTransformPoint(&centre, &posed, &model);
        const float poseScale = LinearReach(pose);
        // Weights may add up to one only within 1e-4, which moves a vertex by that much of the
        // farthest bone's reach.
        slack = std::max(slack, (RowLength(posed) + bounds.radius * poseScale) * modelScale * 1.0e-4f);
        // The sphere is made slightly larger so that rounding cannot cull a mesh that just touches
        // the view.
        const float radius = bounds.radius * poseScale * modelScale * 1.001f + 0.01f;
        float boneReach[ViewVolume::PLANE_COUNT] = {};
        view.SphereReach(centre, radius, boneReach);
        for (int plane = 0; plane < ViewVolume::PLANE_COUNT; ++plane)
        {
            // The first bone replaces the starting zeros; taking the maximum with them would keep
            // the reach from ever being negative, and nothing would be culled.
            reach[plane] = any ? std::max(reach[plane], boneReach[plane]) : boneReach[plane];
        }
        any = true;
    }
    if (!any)
    {
        return false;
    }
    // One plane is enough. Reaches of -3 and -1 with a slack of 0.2 give -0.8, so the mesh is
    // outside; -3 and 2 give 2.2, and it is kept as far as this plane goes.
    for (const float distance : reach)
    {
        if (distance + slack < 0.0f)
        {
            return true;
        }
    }
    return false;
}

// Draws a geometry for an atomic, or as world geometry when atomic is null; the model matrix then
// keeps its default. It brings the buffers up to date, poses the skin, culls, and only then
// touches the draw state.
void GlRenderer::DrawMesh(Atomic* atomic, Geometry* geometry)
{
    if (geometry == nullptr)
    {
        return;
    }
    Mesh* mesh = MeshOf(geometry);
    if (mesh == nullptr)
    {
        return;
    }
    // World geometry and the clumps in the world take its lights; anything else draws unlit.
    const bool lit = litWorld != nullptr &&
                     (atomic == nullptr || (atomic->clump != nullptr && atomic->clump->world == litWorld));

    Matrix model;
    bool skinned = false;
    if (atomic != nullptr)
    {
        Frame* placement = atomic->frame;
        const Skin* skin = geometry->skin;
        const AnimHierarchy* hierarchy = atomic->skinHierarchy;
        // The bone count is tested before the call, because SkinAtomicComputeMatrices writes that
        // many matrices. If any condition fails, the mesh is drawn rigidly at the atomic's own
        // frame.
        if (skin != nullptr && hierarchy != nullptr && skin->boneCount >= 1 && skin->boneCount <= MAX_BONES &&
            SkinAtomicComputeMatrices(atomic, boneMatrices.data()))
        {
            skinned = true;
            // The bones place the skin in the hierarchy's space; its frame places that in the world.
            if (hierarchy->parentFrame != nullptr)
            {
                placement = hierarchy->parentFrame;
            }
            for (int bone = 0; bone < skin->boneCount; ++bone)
            {
                // Each bone takes 12 floats, so bone 3 starts at 36.
                MatrixColumns(boneMatrices[static_cast<std::size_t>(bone)],
                              &boneColumns[static_cast<std::size_t>(bone) * 12]);
            }
        }
        if (placement != nullptr)
        {
            model = *FrameGetLTM(placement);
        }
    }
    // The bone spheres follow the pose and cull more tightly; skins whose weights do not allow
    // them use the enlarged geometry sphere.
    if (skinned && mesh->boneBoundsHold)
    {
        if (SkinOutsideView(*mesh, model, geometry->skin->boneCount))
        {
            return;
        }
    }
    else if (MeshOutsideView(geometry, model, skinned))
    {
        return;
    }
    float modelColumns[12] = {};
    MatrixColumns(model, modelColumns);

    // A skinned draw of a mesh uploaded without its skin (weights all zero) keeps the full blend.
    const int skinWeights = mesh->skinWeights > 0 ? mesh->skinWeights : SKIN_MAX_WEIGHTS;
    // Even numbers are untextured programs, and the next odd one is the textured twin. With
    // SKIN_MAX_WEIGHTS at 4, a lit skin with 2 weights gives 2 * (2 + 5) = 14 and 15, and an unlit
    // rigid mesh 0 and 1.
    const int variant = 2 * ((skinned ? skinWeights : 0) + (lit ? SKIN_MAX_WEIGHTS + 1 : 0));
    const int boneCount = skinned ? geometry->skin->boneCount : 0;
    if (!EnsureMeshProgram(variant) || !EnsureMeshProgram(variant + 1))
    {
        return;
    }
    // Each material picks the textured or the untextured program; each gets this draw's matrices
    // and lights the first time it is used.
    bool loaded[2] = {false, false};
    int shownProgram = -1;
    // MeshOf enables no array for the colour attribute, so the shader reads this constant white
    // for all vertices.
    glVertexAttrib4f(ATTRIBUTE_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    ApplyDepthStates(false);
    ApplyBlend(RenderStateCurrent(RENDERSTATE_SOURCE_BLEND),
               RenderStateCurrent(RENDERSTATE_DESTINATION_BLEND));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(mesh->vertexArray);
    const bool modulate = (geometry->flags & GEOMETRY_MODULATE_MATERIAL_COLOR) != 0;
    if (!mesh->chunks.empty())
    {
        MarkVisibleChunks(mesh, model);
    }
    // Neighbouring visible ranges of one material go out as one draw.
    int drawFirst = 0;
    int drawCount = 0;
    // Has to be a value that no range carries, or the first range would be taken as a continuation
    // and skip its material setup.
    int shownMaterial = -2;
    for (const MaterialRange& range : mesh->ranges)
    {
        if (range.chunk >= 0 && mesh->chunkVisible[static_cast<std::size_t>(range.chunk)] == 0)
        {
            continue;
        }
        // Ranges at 0 with 30 indices and at 30 with 12, both of one material, merge into a single
        // draw of 42. A hidden chunk between two ranges leaves a gap and ends the run.
        if (range.material == shownMaterial && drawFirst + drawCount == range.first)
        {
            drawCount += range.count;
            continue;
        }
        // The pending run must go out before the program, texture or colour changes below, or it
        // would be drawn with the next range's material.
        if (drawCount > 0)
        {
            glDrawElements(GL_TRIANGLES, drawCount, GL_UNSIGNED_INT,
                           ByteOffset(static_cast<std::size_t>(drawFirst) * sizeof(std::uint32_t)));
        }
        drawFirst = range.first;
        drawCount = range.count;
        // After a gap within the same material the state is still right, and only a new run
        // begins.
        if (range.material == shownMaterial)
        {
            continue;
        }
        shownMaterial = range.material;
        const Material* material =
            range.material >= 0 ? geometry->materials[static_cast<std::size_t>(range.material)] : nullptr;
        RGBA color{255, 255, 255, 255};
        if (material != nullptr && modulate)
        {
            color = material->color;
        }
        const Texture* texture = material != nullptr ? material->texture : nullptr;
        const bool textured = texture != nullptr && BindTexture(texture->raster, texture->filterMode, false);
        const int program = variant + (textured ? 1 : 0);
        if (program != shownProgram)
        {
            glUseProgram(meshPrograms[program]);
            shownProgram = program;
            // Uniform values stay with their program, so going back to the other one later in this
            // draw needs no second load.
            if (!loaded[textured ? 1 : 0])
            {
                LoadMeshUniforms(program, modelColumns, boneCount, lit);
                loaded[textured ? 1 : 0] = true;
            }
        }
        const MeshUniforms& uniforms = meshUniforms[program];
        glUniform4f(uniforms.materialColor, color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f,
                    color.alpha / 255.0f);
        glUniform1i(uniforms.textured, textured ? 1 : 0);
    }
    // The loop draws a run only when the next one starts, so the last is still waiting here.
    if (drawCount > 0)
    {
        glDrawElements(GL_TRIANGLES, drawCount, GL_UNSIGNED_INT,
                       ByteOffset(static_cast<std::size_t>(drawFirst) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
}
