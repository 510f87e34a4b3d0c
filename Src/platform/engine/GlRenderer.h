#pragma once

// The OpenGL side of the drawing layer; only the drawing layer's own sources include this header.
// One renderer serves the process: the GL context on the engine's window (none headless), the GPU
// objects behind rasters and geometry, and the draws of the camera now in update. Its work is split
// by concern: GlRenderer.cpp (context, cameras, states), GlPrograms.cpp, GlMeshes.cpp (meshes and
// skins), GlWorldSectors.cpp (the world's chunks), GlFlatDrawing.cpp (2D and sprites) and
// GlRenderTargets.cpp; every culling test goes through the ViewVolume.
#include "platform/engine/DrawMath.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Im2D.h"
#include "platform/engine/ViewVolume.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Atomic;
struct Camera;
struct Geometry;
struct Raster;
struct World;

class GlRenderer
{
public:
    static GlRenderer& Get();

    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the context on the engine's window the first time there is one; false headless.
    bool EnsureContext();
    bool HasContext() const;

    void Clear(const Camera* camera, const RGBA& color, int flags);
    void BeginCamera(const Camera* camera);
    void EndCamera();
    void Present(const Camera* shown);
    // A camera about to be destroyed: a clear waiting for it goes with it.
    void ForgetCamera(const Camera* destroyed);

    void DrawIm2D(int primitiveType, const Im2DVertex* vertices, int vertexCount);
    // The world's static geometry, lit by its lights; the clumps of the world are lit the same way.
    void DrawWorldGeometry(World* world);
    // A mesh atomic (skinned on the GPU) or a particle tank's sprites.
    void DrawAtomic(Atomic* atomic);

    bool ReadFrameBuffer(const Camera* camera, std::vector<std::uint8_t>* pixels, int* width, int* height);
    void ReleaseRaster(Raster* raster);
    void ReleaseGeometry(const Geometry* geometry);
    std::size_t CachedMeshCount() const { return meshes.size(); }

private:
    struct RasterTarget
    {
        unsigned int texture = 0;
        unsigned int framebuffer = 0;
        unsigned int depth = 0;
        int width = 0;
        int height = 0;
        std::uint32_t uploadedVersion = 0;
        bool uploaded = false;
        int filterMode = 0;
        // 2D images clamp at their edges; model textures repeat.
        int clampedEdges = -1;
        bool inUse = false;
    };

    // The triangles of one material inside one chunk; a mesh's ranges run material by material in
    // the order the materials were always drawn, each material's chunks one after the other.
    struct MaterialRange
    {
        int material = -1;
        // -1: the whole mesh, never culled on its own.
        int chunk = -1;
        int first = 0;
        int count = 0;
    };

    // A spatial part of a large static geometry (the world), so a narrow view draws only what it sees.
    struct MeshChunk
    {
        V3d center;
        float radius = 0.0f;
    };

    struct Mesh
    {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
        std::uint32_t version = 0;
        int vertexCount = 0;
        int triangleCount = 0;
        const void* vertexData = nullptr;
        std::vector<MaterialRange> ranges;
        std::vector<MeshChunk> chunks;
        // Per chunk, whether the camera in update sees it; sized with the chunks.
        std::vector<std::uint8_t> chunkVisible;
        // A skin's bind-pose vertices around each bone that moves them (radius below 0: none); every
        // skinned vertex lies between its bones' moved spheres when its weights add up to one.
        std::vector<MeshChunk> boneBounds;
        bool boneBoundsHold = false;
        // How many of each vertex's weight slots the skin uses (the rest are zero everywhere).
        int skinWeights = 0;
    };

    struct FlatVertex
    {
        float position[3] = {0.0f, 0.0f, 0.0f};
        std::uint8_t color[4] = {0, 0, 0, 0};
        float u = 0.0f;
        float v = 0.0f;
    };

    struct PendingClear
    {
        const Camera* camera = nullptr;
        RGBA color;
        int flags = 0;
    };

    struct MeshUniforms
    {
        int viewProjection = -1;
        int model = -1;
        int bones = -1;
        int ambient = -1;
        int lightCount = -1;
        int lightDirection = -1;
        int lightColor = -1;
        int materialColor = -1;
        int textured = -1;
        int texture = -1;
    };

    struct FlatUniforms
    {
        int viewProjection = -1;
        int textured = -1;
        int texture = -1;
    };

    static constexpr int MAX_LIGHTS = 4;
    static constexpr int MAX_BONES = 64;
    static constexpr int FLAT_CAPACITY = 6 * 1024;
    // Static geometry this large is split into chunks of about CHUNK_TRIANGLES triangles.
    static constexpr int CHUNK_MIN_TRIANGLES = 2048;
    static constexpr int CHUNK_TRIANGLES = 32;
    static constexpr int CHUNK_MAX_PER_AXIS = 64;

    GlRenderer() = default;
    ~GlRenderer() = default;

    bool CreateContext(void* native);
    bool CreatePrograms();
    bool EnsureMeshProgram(int variant);
    void DestroyContext(bool windowAlive);
    RasterTarget* TargetOf(Raster* raster);
    RasterTarget* TargetOf(const Raster* raster);
    void ClearNow(const Camera* clearCamera, const RGBA& color, int flags);
    void ApplyPendingClear(const Camera* clearCamera);
    bool BindRenderTarget(Raster* raster);
    bool BindTexture(const Raster* raster, int filterMode, bool clampEdges);
    Mesh* MeshOf(Geometry* geometry);
    void BuildRanges(const Geometry* geometry, Mesh* mesh);
    void MarkVisibleChunks(Mesh* mesh, const Matrix& model);
    void LoadMeshUniforms(int variant, const float* modelColumns, int boneCount, bool lit);
    bool MeshOutsideView(const Geometry* geometry, const Matrix& model, bool skinned) const;
    bool SkinOutsideView(const Mesh& mesh, const Matrix& model, int boneCount) const;
    void ApplyDepthStates(bool forceOff);
    void ApplyBlend(int sourceBlend, int destinationBlend);
    void DrawMesh(Atomic* atomic, Geometry* geometry);
    void DrawSprites(Atomic* atomic);
    void DrawFlat(unsigned int mode, int vertexCount, const ViewProjection& viewProjection,
                  const Raster* raster, int filterMode, bool clampEdges);

    void* window = nullptr;
    void* context = nullptr;
    const void* contextDisplay = nullptr;
    bool contextTried = false;

    // One mesh program per variant: twice (untextured, textured) the skin weights used (0 to 4),
    // plus 10 when lit.
    static constexpr int MESH_VARIANTS = 20;
    unsigned int meshPrograms[MESH_VARIANTS] = {};
    // Whether a variant's link was tried, so that one that fails is not tried at every draw.
    bool meshProgramTried[MESH_VARIANTS] = {};
    unsigned int flatProgram = 0;
    MeshUniforms meshUniforms[MESH_VARIANTS];
    FlatUniforms flatUniforms;
    unsigned int flatVertexArray = 0;
    unsigned int flatVertexBuffer = 0;
    // Where the next ready-made vertices go in the stream buffer.
    int flatOffset = 0;

    std::vector<RasterTarget> targets;
    std::unordered_map<const Geometry*, Mesh> meshes;

    // The camera in update and what its draws need.
    const Camera* camera = nullptr;
    ViewProjection viewProjection;
    ViewProjection identity;
    // What the camera in update sees, for every culling test.
    ViewVolume view;
    int targetWidth = 0;
    int targetHeight = 0;
    bool flipY = false;

    PendingClear pendingClear;

    // The world whose lights light the draws (the last one rendered in this update).
    const World* litWorld = nullptr;
    float ambient[3] = {0.0f, 0.0f, 0.0f};
    int lightCount = 0;
    float lightDirections[3 * MAX_LIGHTS] = {};
    float lightColors[3 * MAX_LIGHTS] = {};

    // Scratch buffers, sized once and reused.
    std::vector<FlatVertex> flatVertices;
    std::vector<float> boneColumns;
    std::vector<Matrix> boneMatrices;
    std::vector<std::uint8_t> meshVertexScratch;
    std::vector<std::uint32_t> indexScratch;
};
