// Frames per second of the two scenes every layer's benchmarks share, drawn at 1024 x 768 into a real
// window (run under xvfb-run; Mesa's software renderer on the build machine): the default level
// (a world of about 20 000 triangles, 25 skinned characters of about 1 000 triangles, 17 props, 50 HUD
// quads and 3 mirror passes) and the stress scene with ten times the characters and props.
#include "platform/engine/DrawTrace.h"
#include "platform/engine/Engine.h"
#include "platform/win/Win32.h"
#include "support/DrawingWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// The HUD measures its rows from the opposite edge, so the constructor subtracts each quad's y
// from this height to get the screen y.
constexpr int HEIGHT = DRAWING_HEIGHT;
// The skin's bone count, the parent list and each hierarchy's matrices all take this one number,
// so they cannot disagree. Bone indices are stored in 8 bits, which limits it to 256.
constexpr int CHARACTER_NODES = 30;

// Builds an opaque size x size raster of 8-pixel grey squares at four bytes a pixel. The caller
// owns the result and destroys it after the texture made on it.
Raster* MakeCheckerRaster(const int size)
{
    Raster* raster = RasterCreate(size, size, 0, RASTER_TYPE_TEXTURE);
    raster->pixels.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // Adding the two square indices makes neighbours differ in parity: pixel (8, 0) gives
            // 1 and shade 220, pixel (8, 8) gives 2 and shade 120.
            const std::uint8_t shade = ((x / 8 + y / 8) % 2) != 0 ? 220 : 120;
            std::uint8_t* pixel = &raster->pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            pixel[0] = shade;
            pixel[1] = shade;
            pixel[2] = shade;
            pixel[3] = 255;
        }
    }
    ++raster->pixelVersion;
    return raster;
}

// A grid of cells x cells quads (two triangles each) in the plane y = height, facing up.
Geometry* MakeGrid(const int cells, const float extent, const float height, Texture* texture)
{
    // Neighbouring cells share vertices, so each side needs one more vertex than cells: 100 cells
    // give 101 x 101 = 10201 vertices for 20000 triangles.
    const int side = cells + 1;
    Geometry* geometry =
        GeometryCreate(side * side, cells * cells * 2, GEOMETRY_NORMALS | GEOMETRY_TEXTURED, 1);
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(geometry);
    V3d* normals = GeometryGetNormals(geometry);
    TexCoords* uv = GeometryGetTexCoords(geometry, 0);
    for (int z = 0; z < side; ++z)
    {
        for (int x = 0; x < side; ++x)
        {
            const int i = z * side + x;
            const float fx = static_cast<float>(x) / cells;
            const float fz = static_cast<float>(z) / cells;
            // The grid is centred on the origin in x and z. A sine along x moves the height up to
            // 20 either way, while the normals stay straight up. A one-cell grid samples that sine
            // only at its two edges.
            vertices[i] =
                V3d{(fx - 0.5f) * extent, height + 20.0f * std::sin(fx * 20.0f), (fz - 0.5f) * extent};
            normals[i] = V3d{0.0f, 1.0f, 0.0f};
            // The texture repeats 16 times over the whole extent, however many cells there are.
            uv[i] = TexCoords{fx * 16.0f, fz * 16.0f};
        }
    }
    Triangle* triangles = GeometryGetTriangles(geometry);
    int t = 0;
    for (int z = 0; z < cells; ++z)
    {
        for (int x = 0; x < cells; ++x)
        {
            const auto corner = static_cast<std::uint32_t>(z * side + x);
            const auto below = static_cast<std::uint32_t>(corner + side);
            // The two triangles share the diagonal from corner + 1 to below and wind the same way.
            // With 100 cells, the first cell gives 0, 1, 101 and 1, 102, 101.
            triangles[t++] = Triangle{{corner, corner + 1, below}, 0};
            triangles[t++] = Triangle{{corner + 1, below + 1, below}, 0};
        }
    }
    Material* material = MaterialCreate();
    MaterialSetTexture(material, texture);
    GeometryAddMaterial(geometry, material);
    // The geometry keeps its own hold on the material, so the local one is dropped here. Every
    // triangle names it by index 0.
    MaterialDestroy(material);
    GeometryUnlock(geometry);
    return geometry;
}

// An upright tube of rings x segments quads: a character's body, one bone per band of rings.
Geometry* MakeTube(const int rings, const int segments, const float radius, const float height,
                   const int bones)
{
    // There is one more circle of vertices than there are rings of quads, and the ends stay open.
    // The character's 20 x 25 tube has 525 vertices and 1000 triangles; the prop's 10 x 20 tube
    // has 400 triangles.
    const int vertexCount = (rings + 1) * segments;
    Geometry* geometry = GeometryCreate(vertexCount, rings * segments * 2, GEOMETRY_NORMALS, 0);
    GeometryLock(geometry, GEOMETRY_LOCK_ALL);
    V3d* vertices = GeometryGetVertices(geometry);
    V3d* normals = GeometryGetNormals(geometry);
    for (int r = 0; r <= rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            const float angle = 6.2831853f * static_cast<float>(s) / segments;
            const int i = r * segments + s;
            vertices[i] = V3d{radius * std::cos(angle), height * static_cast<float>(r) / rings,
                              radius * std::sin(angle)};
            normals[i] = V3d{std::cos(angle), 0.0f, std::sin(angle)};
        }
    }
    Triangle* triangles = GeometryGetTriangles(geometry);
    int t = 0;
    for (int r = 0; r < rings; ++r)
    {
        for (int s = 0; s < segments; ++s)
        {
            const auto a = static_cast<std::uint32_t>(r * segments + s);
            // The modulo joins the last segment back to the first: with 25 segments, s = 24 in the
            // lowest ring pairs vertex 24 with vertex 0, so no seam vertices are needed.
            const auto b = static_cast<std::uint32_t>(r * segments + (s + 1) % segments);
            triangles[t++] = Triangle{{a, b, a + segments}, 0};
            triangles[t++] = Triangle{{b, b + segments, a + segments}, 0};
        }
    }
    Material* material = MaterialCreate();
    const RGBA color{200, 120, 80, 255};
    MaterialSetColor(material, &color);
    GeometryAddMaterial(geometry, material);
    MaterialDestroy(material);
    // Zero bones leaves the geometry without a skin, which is how the props are made.
    if (bones > 0)
    {
        Skin* skin = SkinCreate(vertexCount, bones);
        for (int i = 0; i < vertexCount; ++i)
        {
            // i / segments is the vertex's circle, scaled from rings + 1 circles to the bones.
            // With 21 circles and 30 bones, circle 2 gets 60 / 21 = 2 and circle 3 gets 90 / 21 =
            // 4, so bone 3 moves no vertex.
            const int band = std::min(bones - 1, (i / segments) * bones / (rings + 1));
            skin->boneIndices[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(band), 0, 0, 0};
        }
        SkinGeometrySetSkin(geometry, skin);
    }
    GeometryUnlock(geometry);
    return geometry;
}

// Wraps a geometry in a clump of one atomic. The atomic uses the clump's own frame, so moving that
// frame moves the model. The caller still has to destroy its hold on the geometry, which lets many
// clumps share one.
Clump* MakeClump(Geometry* geometry, const V3d& position)
{
    Clump* clump = ClumpCreate();
    ClumpSetFrame(clump, FrameCreate());
    FrameTranslate(ClumpGetFrame(clump), &position, COMBINE_REPLACE);
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    AtomicSetFrame(atomic, ClumpGetFrame(clump));
    ClumpAddAtomic(clump, atomic);
    return clump;
}

// One mirror pass: the camera draws into target with depth as its Z buffer, and texture puts the
// same target on surface. The scene destroys texture and target separately, as the texture does
// not own the raster.
struct Mirror
{
    Camera* camera = nullptr;
    Frame* frame = nullptr;
    Raster* target = nullptr;
    Raster* depth = nullptr;
    Texture* texture = nullptr;
    Clump* surface = nullptr;
};

// Builds everything once, then draws the same still picture on each RenderFrame call, so the
// timing holds drawing and no animation. It owns its engine objects through raw pointers, which is
// why it cannot be copied.
class Scene
{
public:
    Scene(const int characters, const int props)
    {
        checker = MakeCheckerRaster(64);
        checkerTexture = TextureCreate(checker);
        world = WorldCreate();
        Geometry* ground = MakeGrid(100, 4000.0f, 0.0f, checkerTexture);
        WorldAddGeometry(world, ground);
        GeometryDestroy(ground);
        ambient = LightCreate(LIGHT_AMBIENT);
        sun = LightCreate(LIGHT_DIRECTIONAL);
        sunFrame = FrameCreate();
        const V3d xAxis{1.0f, 0.0f, 0.0f};
        FrameRotate(sunFrame, &xAxis, 75.0f, COMBINE_POSTCONCAT);
        LightSetFrame(sun, sunFrame);
        WorldAddLight(world, ambient);
        WorldAddLight(world, sun);

        // One body geometry serves every character; only the clump and the hierarchy are made per
        // character.
        Geometry* body = MakeTube(20, 25, 15.0f, 180.0f, CHARACTER_NODES);
        std::vector<int> parents(CHARACTER_NODES);
        for (int n = 0; n < CHARACTER_NODES; ++n)
        {
            // Each node hangs from the one before it, and node 0 gets -1 as the root.
            parents[static_cast<std::size_t>(n)] = n - 1;
        }
        for (int i = 0; i < characters; ++i)
        {
            // Ranks of 25 run from x = -720 to 720. Character 25 starts the second rank at x =
            // -720, z = 280.
            const int rank = i / 25;
            const V3d position{static_cast<float>(i % 25) * 60.0f - 720.0f, 20.0f,
                               static_cast<float>(rank) * 80.0f + 200.0f};
            Clump* clump = MakeClump(body, position);
            AnimHierarchy* hierarchy = HierarchyCreate(CHARACTER_NODES, parents.data(), nullptr);
            FrameSetHierarchy(ClumpGetFrame(clump), hierarchy);
            SkinAtomicSetHierarchy(clump->atomics[0], hierarchy);
            for (int n = 0; n < CHARACTER_NODES; ++n)
            {
                // The pose is written straight into the node matrices, once: a sideways sway of at
                // most 2 units, shifted by i so that characters differ.
                hierarchy->matrices[static_cast<std::size_t>(n)].pos.x = 2.0f * std::sin(0.3f * n + i);
            }
            WorldAddClump(world, clump);
            clumps.push_back(clump);
        }
        GeometryDestroy(body);
        Geometry* prop = MakeTube(10, 20, 30.0f, 60.0f, 0);
        for (int i = 0; i < props; ++i)
        {
            const int rank = i / 17;
            const V3d position{static_cast<float>(i % 17) * 90.0f - 760.0f, 0.0f,
                               static_cast<float>(rank) * 70.0f + 150.0f};
            Clump* clump = MakeClump(prop, position);
            WorldAddClump(world, clump);
            clumps.push_back(clump);
        }
        GeometryDestroy(prop);

        main = CreateMainCamera();
        camera = main.camera;
        const V3d eye{0.0f, 400.0f, -900.0f};
        const V3d xTilt{1.0f, 0.0f, 0.0f};
        // The tilt replaces the frame's matrix and the move is applied after it, so the camera
        // ends exactly at eye. In the other order the tilt would swing the position about the
        // origin.
        FrameRotate(main.frame, &xTilt, 20.0f, COMBINE_REPLACE);
        FrameTranslate(main.frame, &eye, COMBINE_POSTCONCAT);

        for (int m = 0; m < 3; ++m)
        {
            Mirror& mirror = mirrors[m];
            mirror.camera = CameraCreate();
            mirror.frame = FrameCreate();
            const V3d position{-600.0f + 600.0f * m, 150.0f, 1200.0f};
            const V3d yAxis{0.0f, 1.0f, 0.0f};
            FrameRotate(mirror.frame, &yAxis, 180.0f, COMBINE_REPLACE);
            FrameTranslate(mirror.frame, &position, COMBINE_POSTCONCAT);
            CameraSetFrame(mirror.camera, mirror.frame);
            mirror.target = RasterCreate(512, 512, 0, RASTER_TYPE_CAMERA_TEXTURE);
            // The depth raster matches the colour target's size, as the two are drawn into
            // together.
            mirror.depth = RasterCreate(512, 512, 0, RASTER_TYPE_ZBUFFER);
            CameraSetRaster(mirror.camera, mirror.target);
            CameraSetZRaster(mirror.camera, mirror.depth);
            CameraSetNearClipPlane(mirror.camera, 10.0f);
            CameraSetFarClipPlane(mirror.camera, 10000.0f);
            // A mirror frames only its own rectangle: half extent over the viewer's distance.
            const V2d mirrorWindow{0.25f, 0.25f};
            CameraSetViewWindow(mirror.camera, &mirrorWindow);
            mirror.texture = TextureCreate(mirror.target);
            Geometry* surface = MakeGrid(1, 300.0f, 0.0f, mirror.texture);
            // The flag brings the material's colour into the drawing, so that the tint's alpha of
            // 250 counts and the surface blends slightly with what lies behind it.
            GeometrySetFlags(surface, GeometryGetFlags(surface) | GEOMETRY_MODULATE_MATERIAL_COLOR);
            const RGBA tint{255, 255, 255, 250};
            MaterialSetColor(GeometryGetMaterial(surface, 0), &tint);
            // The surface is kept out of the world, so a mirror pass, which renders the world,
            // never samples the target it is drawing into. RenderFrame draws the surfaces on their
            // own.
            mirror.surface = MakeClump(surface, V3d{-600.0f + 600.0f * m, 5.0f, 700.0f});
            GeometryDestroy(surface);
        }

        // Ten quads to a row, five rows, each quad 80 x 30 on a pitch of 100 x 40. Quad 23 starts
        // at x = 310 and spans HEIGHT - 90 to HEIGHT - 120.
        for (int q = 0; q < 50; ++q)
        {
            const float x = static_cast<float>(q % 10) * 100.0f + 10.0f;
            const int row = q / 10;
            const float y = static_cast<float>(row) * 40.0f + 10.0f;
            // Each row is a corner's x and y within the quad, then its u and v; the six rows make
            // two triangles that share a diagonal.
            const float table[6][4] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 0},
                                       {1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
            for (int k = 0; k < 6; ++k)
            {
                Im2DVertex& vertex = hud[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)];
                vertex.x = x + table[k][0] * 80.0f;
                vertex.y = static_cast<float>(HEIGHT) - (y + table[k][1] * 30.0f);
                vertex.z = Im2DGetNearScreenZ();
                vertex.reciprocalZ = 0.1f;
                vertex.color = 0xC0FFFFFFu;
                vertex.u = table[k][2];
                vertex.v = table[k][3];
            }
        }
    }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Users go before what they use: surfaces before their textures, textures before their
    // rasters, and cameras and lights are parted from their frames before those are destroyed. The
    // window is a member, so it outlives this body.
    ~Scene()
    {
        for (Mirror& mirror : mirrors)
        {
            ClumpDestroy(mirror.surface);
            TextureDestroy(mirror.texture);
            CameraSetFrame(mirror.camera, nullptr);
            FrameDestroy(mirror.frame);
            CameraDestroy(mirror.camera);
            RasterDestroy(mirror.target);
            RasterDestroy(mirror.depth);
        }
        for (Clump* clump : clumps)
        {
            // Taken out first, so that the world never lists a destroyed clump.
            WorldRemoveClump(world, clump);
            ClumpDestroy(clump);
        }
        WorldRemoveLight(world, ambient);
        WorldRemoveLight(world, sun);
        LightSetFrame(sun, nullptr);
        FrameDestroy(sunFrame);
        LightDestroy(ambient);
        LightDestroy(sun);
        WorldDestroy(world);
        // Comes after the world, whose ground material uses this texture.
        TextureDestroy(checkerTexture);
        RasterDestroy(checker);
        DestroyMainCamera(main);
    }

    // One play frame: the mirror updates, then the main camera's world, mirror surfaces and HUD.
    void RenderFrame()
    {
        const RGBA white{255, 255, 255, 0};
        // The mirrors go first because the main pass shows their targets. The world is thus drawn
        // four times a frame: with 25 characters and 17 props it holds 51800 triangles, about
        // 207000 a frame before any culling.
        for (Mirror& mirror : mirrors)
        {
            CameraClear(mirror.camera, &white, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
            // A null result means the pass could not begin, so both the drawing and the matching
            // end call are skipped.
            if (CameraBeginUpdate(mirror.camera) != nullptr)
            {
                // Depth states are set for each mirror pass; the main pass below sets neither
                // itself.
                RenderStateSet(RENDERSTATE_Z_TEST, 1);
                RenderStateSet(RENDERSTATE_Z_WRITE, 1);
                WorldRender(world);
                CameraEndUpdate(mirror.camera);
            }
        }
        const RGBA grey{64, 64, 64, 0};
        CameraClear(camera, &grey, CAMERA_CLEAR_IMAGE | CAMERA_CLEAR_Z);
        if (CameraBeginUpdate(camera) != nullptr)
        {
            WorldRender(world);
            // Drawn after the world, since blending needs the finished picture behind the
            // surfaces.
            for (Mirror& mirror : mirrors)
            {
                RenderStateSet(RENDERSTATE_DESTINATION_BLEND, BLEND_INVERSE_SOURCE_ALPHA);
                RenderStateSet(RENDERSTATE_SOURCE_BLEND, BLEND_SOURCE_ALPHA);
                ClumpRender(mirror.surface);
            }
            for (std::size_t q = 0; q < hud.size(); ++q)
            {
                // Even quads use the checker and odd ones no texture, so the raster state changes
                // at every quad, and each quad is a draw call of its own.
                RenderStateSet(RENDERSTATE_TEXTURE_RASTER, q % 2 == 0 ? checker : nullptr);
                Im2DRenderPrimitive(PRIMITIVE_TRIANGLE_LIST, hud[q].data(), 6);
            }
            CameraEndUpdate(camera);
        }
        // Presenting is part of the timed frame and comes after the camera's update has ended.
        CameraShowRaster(camera, drawingWindow.window, 0);
    }

    bool HasContext() const { return draw_test::HasContext(); }

private:
    // First, so that the window and the engine are up before the scene and down after it.
    DrawingWindow drawingWindow{"DrawBench"};
    World* world = nullptr;
    Light* ambient = nullptr;
    Light* sun = nullptr;
    Frame* sunFrame = nullptr;
    Raster* checker = nullptr;
    Texture* checkerTexture = nullptr;
    std::vector<Clump*> clumps;
    MainCamera main;
    // The same camera as main.camera, which DestroyMainCamera releases; it is not destroyed
    // through this pointer.
    Camera* camera = nullptr;
    Mirror mirrors[3];
    // The 50 here must match the constructor's loop, which writes by index.
    std::vector<std::array<Im2DVertex, 6>> hud = std::vector<std::array<Im2DVertex, 6>>(50);
};

// Building and tearing down the scene stay outside the timed loop. The context can be checked only
// once the scene exists, because its window member sets it up.
void RunScene(benchmark::State& state, const int characters, const int props)
{
    Scene scene(characters, props);
    if (!scene.HasContext())
    {
        state.SkipWithError("no OpenGL on this display: run under xvfb-run");
        return;
    }
    // One untimed frame takes the work that happens only on a first draw out of the measurement.
    scene.RenderFrame();
    for (auto _ : state)
    {
        scene.RenderFrame();
    }
    // The rate divides the frames by the elapsed time: 120 iterations in 2 seconds report 60.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawDefaultLevel(benchmark::State& state)
{
    RunScene(state, 25, 17);
}

void BM_DrawStressScene(benchmark::State& state)
{
    // Ten full ranks of characters and ten of props.
    RunScene(state, 250, 170);
}

// Wall-clock time counts work on the renderer's other threads and waits at presentation, which the
// main thread's CPU time would leave out.
BENCHMARK(BM_DrawDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawStressScene)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
