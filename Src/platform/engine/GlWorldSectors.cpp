// The world's static geometry: its lights, and its large geometries split into chunks of about
// CHUNK_TRIANGLES triangles, so a narrow view draws only the chunks it sees.
#include "GlRenderer.h"

#include "Geometry.h"
#include "Light.h"
#include "World.h"

#include <algorithm>
#include <cmath>

namespace
{

// A cell of a grid of `cells` along one axis from a float a geometry gave, which may be anything at
// all (NaN, infinite, far outside): clamped while still a float, so the cast always fits.
int CellOf(const float position, const int cells)
{
    if (!(position >= 0.0f))
    {
        return 0;
    }
    if (!(position < static_cast<float>(cells)))
    {
        return cells - 1;
    }
    return static_cast<int>(position);
}

} // namespace

void GlRenderer::DrawWorldGeometry(World* world)
{
    if (world == nullptr)
    {
        return;
    }
    // The world's lights, gathered once for the world and every clump drawn in it.
    litWorld = world;
    ambient[0] = ambient[1] = ambient[2] = 0.0f;
    lightCount = 0;
    for (const Light* light : world->lights)
    {
        if (light == nullptr)
        {
            continue;
        }
        if (light->type == LIGHT_AMBIENT)
        {
            ambient[0] += light->color.red;
            ambient[1] += light->color.green;
            ambient[2] += light->color.blue;
        }
        else if (light->type == LIGHT_DIRECTIONAL && lightCount < MAX_LIGHTS)
        {
            const V3d direction = LightGetDirection(light);
            float* outDirection = &lightDirections[3 * lightCount];
            float* outColor = &lightColors[3 * lightCount];
            outDirection[0] = direction.x;
            outDirection[1] = direction.y;
            outDirection[2] = direction.z;
            outColor[0] = light->color.red;
            outColor[1] = light->color.green;
            outColor[2] = light->color.blue;
            ++lightCount;
        }
    }
    if (context == nullptr || camera == nullptr)
    {
        return;
    }
    for (Geometry* geometry : world->geometries)
    {
        DrawMesh(nullptr, geometry);
    }
}

void GlRenderer::BuildRanges(const Geometry* geometry, Mesh* mesh)
{
    const int vertexCount = static_cast<int>(geometry->vertices.size());
    const int materialCount = static_cast<int>(geometry->materials.size());
    const std::size_t triangleTotal = geometry->triangles.size();
    mesh->ranges.clear();
    mesh->chunks.clear();
    mesh->chunkVisible.clear();

    // Which triangles draw at all, and the box around their corners; a corner at NaN or infinity says
    // nothing of where the rest lies.
    std::vector<int> slotOf(triangleTotal, -1);
    V3d low{0.0f, 0.0f, 0.0f};
    V3d high{0.0f, 0.0f, 0.0f};
    int usable = 0;
    bool boxStarted = false;
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        const Triangle& triangle = geometry->triangles[t];
        if (triangle.vertex[0] >= static_cast<std::uint32_t>(vertexCount) ||
            triangle.vertex[1] >= static_cast<std::uint32_t>(vertexCount) ||
            triangle.vertex[2] >= static_cast<std::uint32_t>(vertexCount))
        {
            continue;
        }
        const int own =
            static_cast<int>(triangle.material) < materialCount ? static_cast<int>(triangle.material) : -1;
        slotOf[t] = own + 1;
        for (const std::uint32_t corner : triangle.vertex)
        {
            const V3d& point = geometry->vertices[corner];
            if (!IsFinitePoint(point))
            {
                continue;
            }
            if (!boxStarted)
            {
                low = point;
                high = point;
                boxStarted = true;
            }
            low = V3d{std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
            high = V3d{std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
        }
        ++usable;
    }

    // A skinned mesh moves away from its bind pose, so only static geometry is split. The cells
    // are about square across the two widest sides of the box.
    int cells[3] = {1, 1, 1};
    const float extent[3] = {high.x - low.x, high.y - low.y, high.z - low.z};
    if (geometry->skin == nullptr && usable >= CHUNK_MIN_TRIANGLES)
    {
        const float widest = std::max({extent[0], extent[1], extent[2]});
        const float narrowest = std::min({extent[0], extent[1], extent[2]});
        const float middle = extent[0] + extent[1] + extent[2] - widest - narrowest;
        const float wanted = static_cast<float>(usable) / static_cast<float>(CHUNK_TRIANGLES);
        const float area = widest * std::max(middle, widest / static_cast<float>(CHUNK_MAX_PER_AXIS));
        const float cellSize = wanted > 1.0f ? std::sqrt(area / wanted) : 0.0f;
        if (cellSize > 0.0f)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // ceil(extent / size) cells, at least one and at most the limit.
                cells[axis] = 1 + CellOf(std::ceil(extent[axis] / cellSize) - 1.0f, CHUNK_MAX_PER_AXIS);
            }
        }
    }
    const int chunkCount = cells[0] * cells[1] * cells[2];

    // Each triangle goes to the chunk holding its centre.
    std::vector<int> chunkOf(triangleTotal, 0);
    if (chunkCount > 1)
    {
        const float lowAxis[3] = {low.x, low.y, low.z};
        for (std::size_t t = 0; t < triangleTotal; ++t)
        {
            if (slotOf[t] < 0)
            {
                continue;
            }
            const Triangle& triangle = geometry->triangles[t];
            const V3d& a = geometry->vertices[triangle.vertex[0]];
            const V3d& b = geometry->vertices[triangle.vertex[1]];
            const V3d& c = geometry->vertices[triangle.vertex[2]];
            const float centre[3] = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f,
                                     (a.z + b.z + c.z) / 3.0f};
            int cell[3] = {0, 0, 0};
            for (int axis = 0; axis < 3; ++axis)
            {
                if (cells[axis] > 1 && extent[axis] > 0.0f)
                {
                    const float along = (centre[axis] - lowAxis[axis]) / extent[axis];
                    cell[axis] = CellOf(along * static_cast<float>(cells[axis]), cells[axis]);
                }
            }
            chunkOf[t] = (cell[2] * cells[1] + cell[1]) * cells[0] + cell[0];
        }
    }

    // Material by material (the order they always drew in), and each material chunk by chunk; the
    // triangles of one chunk keep their order.
    const int keyCount = (materialCount + 1) * chunkCount;
    std::vector<int> keyStart(static_cast<std::size_t>(keyCount) + 1, 0);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] >= 0)
        {
            const int keyIndex = slotOf[t] * chunkCount + chunkOf[t];
            ++keyStart[static_cast<std::size_t>(keyIndex) + 1];
        }
    }
    for (int key = 0; key < keyCount; ++key)
    {
        keyStart[static_cast<std::size_t>(key) + 1] += keyStart[static_cast<std::size_t>(key)];
    }
    indexScratch.assign(static_cast<std::size_t>(usable) * 3, 0);
    std::vector<int> next(keyStart.begin(), keyStart.end() - 1);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] < 0)
        {
            continue;
        }
        const int keyIndex = slotOf[t] * chunkCount + chunkOf[t];
        const auto key = static_cast<std::size_t>(keyIndex);
        const std::size_t at = static_cast<std::size_t>(next[key]++) * 3;
        const Triangle& triangle = geometry->triangles[t];
        indexScratch[at + 0] = triangle.vertex[0];
        indexScratch[at + 1] = triangle.vertex[1];
        indexScratch[at + 2] = triangle.vertex[2];
    }
    for (int key = 0; key < keyCount; ++key)
    {
        const int count =
            keyStart[static_cast<std::size_t>(key) + 1] - keyStart[static_cast<std::size_t>(key)];
        if (count < 1)
        {
            continue;
        }
        MaterialRange range;
        range.material = key / chunkCount - 1;
        range.chunk = chunkCount > 1 ? key % chunkCount : -1;
        range.first = keyStart[static_cast<std::size_t>(key)] * 3;
        range.count = count * 3;
        mesh->ranges.push_back(range);
    }
    if (chunkCount < 2)
    {
        return;
    }

    // Each chunk's sphere holds every corner of its triangles, so a chunk wholly outside the view
    // has nothing in it that would reach the screen.
    std::vector<V3d> chunkLow(static_cast<std::size_t>(chunkCount));
    std::vector<V3d> chunkHigh(static_cast<std::size_t>(chunkCount));
    std::vector<std::uint8_t> chunkUsed(static_cast<std::size_t>(chunkCount), 0);
    for (std::size_t t = 0; t < triangleTotal; ++t)
    {
        if (slotOf[t] < 0)
        {
            continue;
        }
        const std::size_t chunk = static_cast<std::size_t>(chunkOf[t]);
        for (const std::uint32_t corner : geometry->triangles[t].vertex)
        {
            const V3d& point = geometry->vertices[corner];
            if (!IsFinitePoint(point))
            {
                continue;
            }
            if (chunkUsed[chunk] == 0)
            {
                chunkLow[chunk] = point;
                chunkHigh[chunk] = point;
                chunkUsed[chunk] = 1;
            }
            V3d& l = chunkLow[chunk];
            V3d& h = chunkHigh[chunk];
            l = V3d{std::min(l.x, point.x), std::min(l.y, point.y), std::min(l.z, point.z)};
            h = V3d{std::max(h.x, point.x), std::max(h.y, point.y), std::max(h.z, point.z)};
        }
    }
    mesh->chunks.resize(static_cast<std::size_t>(chunkCount));
    mesh->chunkVisible.assign(static_cast<std::size_t>(chunkCount), 1);
    for (std::size_t chunk = 0; chunk < mesh->chunks.size(); ++chunk)
    {
        const V3d& l = chunkLow[chunk];
        const V3d& h = chunkHigh[chunk];
        MeshChunk& out = mesh->chunks[chunk];
        out.center = V3d{(l.x + h.x) * 0.5f, (l.y + h.y) * 0.5f, (l.z + h.z) * 0.5f};
        const V3d half{(h.x - l.x) * 0.5f, (h.y - l.y) * 0.5f, (h.z - l.z) * 0.5f};
        out.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    }
}

void GlRenderer::MarkVisibleChunks(Mesh* mesh, const Matrix& model)
{
    const float scale = LinearReach(model);
    for (std::size_t chunk = 0; chunk < mesh->chunks.size(); ++chunk)
    {
        const MeshChunk& bounds = mesh->chunks[chunk];
        V3d centre;
        V3dTransformPoint(&centre, &bounds.center, &model);
        // A little slack, so rounding never drops a chunk that touches the view's edge.
        const float radius = bounds.radius * scale * 1.001f + 0.01f;
        mesh->chunkVisible[chunk] = view.IsSphereOutside(centre, radius) ? 0 : 1;
    }
}
