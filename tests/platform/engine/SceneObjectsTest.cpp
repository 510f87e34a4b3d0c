#include "SceneTestHelpers.h"

#include "platform/engine/Texture.h"

#include <vector>

using scene_test::ExpectNear;

namespace
{

// A small actor-like clump: root frame, a body frame carrying a 3-node hierarchy, two skinned atomics
// with a shared geometry whose material holds a texture.
struct ActorModel
{
    Clump* clump = nullptr;
    Texture* texture = nullptr;
    Raster* raster = nullptr;
};

ActorModel MakeActorModel()
{
    ActorModel model;
    model.clump = ClumpCreate();
    Frame* root = FrameCreate();
    Frame* body = FrameCreate();
    FrameAddChild(root, body);
    ClumpSetFrame(model.clump, root);
    const int parents[3] = {-1, 0, 1};
    FrameSetHierarchy(body, HierarchyCreate(3, parents, nullptr));

    Geometry* geometry = GeometryCreate(3, 1, GEOMETRY_TEXTURED, 1);
    geometry->vertices = {{-10, 0, -5}, {10, 180, 0}, {0, 90, 5}};
    geometry->triangles[0] = Triangle{{0, 1, 2}, 0};
    Material* material = MaterialCreate();
    model.raster = RasterCreate(4, 4, 32, RASTER_TYPE_TEXTURE);
    model.texture = TextureCreate(model.raster);
    MaterialSetTexture(material, model.texture);
    GeometryAddMaterial(geometry, material);
    MaterialDestroy(material);
    SkinGeometrySetSkin(geometry, SkinCreate(3, 3));
    for (int i = 0; i < 2; ++i)
    {
        Atomic* atomic = AtomicCreate();
        AtomicSetGeometry(atomic, geometry);
        AtomicSetFrame(atomic, i == 0 ? root : body);
        SkinAtomicSetHierarchy(atomic, FrameGetHierarchy(body));
        ClumpAddAtomic(model.clump, atomic);
    }
    GeometryDestroy(geometry);
    return model;
}

Frame* FindHierarchyInFrame(Frame* frame, void* data)
{
    AnimHierarchy** result = static_cast<AnimHierarchy**>(data);
    if (FrameGetHierarchy(frame) != nullptr)
    {
        *result = FrameGetHierarchy(frame);
        return nullptr;
    }
    FrameForAllChildren(frame, FindHierarchyInFrame, data);
    return frame;
}

Atomic* TakeFirstAtomic(Atomic* atomic, void* data)
{
    *static_cast<Atomic**>(data) = atomic;
    return nullptr;
}

TEST(SceneObjects, CloneIsIndependentOfTheMasterInEitherDestroyOrder)
{
    for (const bool masterFirst : {true, false})
    {
        ActorModel model = MakeActorModel();
        Clump* master = model.clump;
        Clump* clone = ClumpClone(master);
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(ClumpGetNumAtomics(clone), 2);
        Frame* cloneRoot = ClumpGetFrame(clone);
        EXPECT_NE(cloneRoot, ClumpGetFrame(master));
        EXPECT_EQ(FrameCount(cloneRoot), 2);

        // Its own hierarchy on its own copy of the frame, and its skins bound to it.
        AnimHierarchy* cloneHierarchy = nullptr;
        FrameForAllChildren(cloneRoot, FindHierarchyInFrame, &cloneHierarchy);
        AnimHierarchy* masterHierarchy = FrameGetHierarchy(ClumpGetFrame(master)->firstChild);
        ASSERT_NE(cloneHierarchy, nullptr);
        EXPECT_NE(cloneHierarchy, masterHierarchy);
        EXPECT_EQ(HierarchyGetNumNodes(cloneHierarchy), 3);
        Atomic* first = nullptr;
        ClumpForAllAtomics(clone, TakeFirstAtomic, &first);
        EXPECT_EQ(first, clone->atomics[0]);
        EXPECT_EQ(SkinAtomicGetHierarchy(first), cloneHierarchy);
        EXPECT_EQ(AtomicGetFrame(first), cloneRoot);
        EXPECT_EQ(AtomicGetFrame(clone->atomics[1]), cloneRoot->firstChild);

        // Geometry is shared by reference count; moving the clone leaves the master.
        Geometry* geometry = AtomicGetGeometry(first);
        EXPECT_EQ(geometry, AtomicGetGeometry(master->atomics[0]));
        EXPECT_EQ(GeometryGetRefCount(geometry), 4);
        const V3d move{50, 0, 0};
        FrameTranslate(cloneRoot, &move, COMBINE_POSTCONCAT);
        ExpectNear(FrameGetLTM(ClumpGetFrame(master))->pos, {0, 0, 0});

        ClumpDestroy(masterFirst ? master : clone);
        Clump* survivor = masterFirst ? clone : master;
        // The survivor still reads its geometry, material and texture.
        Geometry* kept = AtomicGetGeometry(survivor->atomics[0]);
        EXPECT_EQ(GeometryGetRefCount(kept), 2);
        EXPECT_EQ(GeometryGetVertices(kept)[1].y, 180.0f);
        EXPECT_EQ(MaterialGetTexture(GeometryGetMaterial(kept, 0)), model.texture);
        ClumpDestroy(survivor);

        // The texture made from a raster never frees the raster.
        EXPECT_EQ(TextureGetRefCount(model.texture), 1);
        TextureDestroy(model.texture);
        EXPECT_EQ(RasterGetWidth(model.raster), 4);
        RasterDestroy(model.raster);
    }
}

TEST(SceneObjects, HierarchyAndEffectFramesGoBeforeTheClump)
{
    ActorModel model = MakeActorModel();
    Clump* clump = model.clump;
    AnimHierarchy* hierarchy = FrameGetHierarchy(ClumpGetFrame(clump)->firstChild);
    Interpolator* blendFrom =
        InterpolatorCreate(3, InterpolatorGetMaxKeyFrameSize(HierarchyGetInterpolator(hierarchy)));

    // An effect hangs its own atomic below the actor's frame and follows it.
    Atomic* particles = AtomicCreate();
    int extensionDestroyed = 0;
    particles->extension = &extensionDestroyed;
    particles->extensionDestroy = [](Atomic* atomic) { ++*static_cast<int*>(atomic->extension); };
    Frame* effectFrame = FrameCreate();
    const V3d height{0, 90, 0};
    FrameTranslate(effectFrame, &height, COMBINE_POSTCONCAT);
    FrameAddChild(ClumpGetFrame(clump), effectFrame);
    AtomicSetFrame(particles, effectFrame);
    const V3d place{10, 0, 20};
    FrameTranslate(ClumpGetFrame(clump), &place, COMBINE_POSTCONCAT);
    ExpectNear(FrameGetLTM(AtomicGetFrame(particles))->pos, {10, 90, 20});

    // The effect goes first, as the game orders it: detach, destroy frame, destroy atomic.
    AtomicSetFrame(particles, nullptr);
    FrameDestroy(effectFrame);
    AtomicDestroy(particles);
    EXPECT_EQ(extensionDestroyed, 1);
    EXPECT_EQ(FrameCount(ClumpGetFrame(clump)), 2);

    // The actor releases its hierarchy and interpolators before the clump; the skins let go of it.
    InterpolatorDestroy(blendFrom);
    HierarchyDestroy(hierarchy);
    EXPECT_EQ(SkinAtomicGetHierarchy(clump->atomics[0]), nullptr);
    EXPECT_EQ(FrameGetHierarchy(ClumpGetFrame(clump)->firstChild), nullptr);
    ClumpDestroy(clump);
    TextureDestroy(model.texture);
    RasterDestroy(model.raster);
}

Atomic* DestroyAtomic(Atomic* atomic, void* data)
{
    ++*static_cast<int*>(data);
    AtomicDestroy(atomic);
    return atomic;
}

TEST(SceneObjects, AtomicWalkSurvivesDestroyAndKeepsTheOrder)
{
    ActorModel model = MakeActorModel();
    Atomic* first = nullptr;
    ClumpForAllAtomics(model.clump, TakeFirstAtomic, &first);
    EXPECT_EQ(first, model.clump->atomics[0]);
    int calls = 0;
    ClumpForAllAtomics(model.clump, DestroyAtomic, &calls);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ClumpGetNumAtomics(model.clump), 0);
    ClumpDestroy(model.clump);
    TextureDestroy(model.texture);
    RasterDestroy(model.raster);
}

TEST(SceneObjects, AnEffectFrameLeftBelowADestroyedClumpSurvives)
{
    ActorModel model = MakeActorModel();
    Atomic* particles = AtomicCreate();
    Frame* effectFrame = FrameCreate();
    FrameAddChild(ClumpGetFrame(model.clump), effectFrame);
    AtomicSetFrame(particles, effectFrame);
    // A frame with nothing on it yet, hung below after the clump was made: not the clump's either.
    Frame* emptyFrame = FrameCreate();
    FrameAddChild(ClumpGetFrame(model.clump)->firstChild, emptyFrame);
    ClumpDestroy(model.clump);
    // Both are detached and kept for their owners.
    EXPECT_EQ(FrameGetParent(effectFrame), nullptr);
    EXPECT_EQ(FrameGetParent(emptyFrame), nullptr);
    EXPECT_EQ(AtomicGetFrame(particles), effectFrame);
    FrameDestroy(emptyFrame);
    AtomicDestroy(particles);
    FrameDestroy(effectFrame);
    TextureDestroy(model.texture);
    RasterDestroy(model.raster);
}

Clump* DestroyWorldClump(Clump* clump, void* data)
{
    WorldRemoveClump(static_cast<World*>(data), clump);
    ClumpDestroy(clump);
    return clump; // dangling but not null: the sweep goes on
}

struct PairSweep
{
    World* world = nullptr;
    int calls = 0;
};

// Destroys the clump it was handed and the last clump of the world too.
Clump* DestroyThisAndTheLast(Clump* clump, void* data)
{
    PairSweep* sweep = static_cast<PairSweep*>(data);
    ++sweep->calls;
    Clump* last = sweep->world->clumps.back();
    ClumpDestroy(clump);
    if (last != clump)
    {
        ClumpDestroy(last);
    }
    return clump;
}

TEST(SceneObjects, ASweepMayDestroyClumpsItHasNotReachedYet)
{
    World* world = WorldCreate();
    for (int i = 0; i < 5; ++i)
    {
        Clump* clump = ClumpCreate();
        ClumpAddAtomic(clump, AtomicCreate());
        WorldAddClump(world, clump);
    }
    PairSweep sweep{world, 0};
    WorldForAllClumps(world, DestroyThisAndTheLast, &sweep);
    EXPECT_EQ(sweep.calls, 3);
    EXPECT_EQ(WorldGetNumClumps(world), 0);
    WorldDestroy(world);
}

TEST(SceneObjects, WorldHoldsWhatWasAddedAndSurvivesTheGameTeardown)
{
    World* world = WorldCreate();
    std::vector<Clump*> clumps;
    for (int i = 0; i < 4; ++i)
    {
        Clump* clump = ClumpCreate();
        ClumpSetFrame(clump, FrameCreate());
        Atomic* atomic = AtomicCreate();
        AtomicSetFrame(atomic, ClumpGetFrame(clump));
        ClumpAddAtomic(clump, atomic);
        WorldAddClump(world, clump);
        clumps.push_back(clump);
    }
    Clump* mirrorSurface = ClumpCreate();
    ClumpAddAtomic(mirrorSurface, AtomicCreate());
    EXPECT_EQ(WorldGetNumClumps(world), 4);
    EXPECT_EQ(ClumpGetWorld(clumps[2]), world);

    // Rendering the world draws its clumps and nothing else.
    WorldRender(world);
    EXPECT_EQ(clumps[0]->atomics[0]->renderCount, 1u);
    EXPECT_EQ(mirrorSurface->atomics[0]->renderCount, 0u);
    ClumpRender(mirrorSurface);
    EXPECT_EQ(mirrorSurface->atomics[0]->renderCount, 1u);

    // Lights: the directional one shines along its frame's at row.
    Light* sun = LightCreate(LIGHT_DIRECTIONAL);
    Light* ambient = LightCreate(LIGHT_AMBIENT);
    EXPECT_EQ(LightCreate(99), nullptr);
    Frame* sunFrame = FrameCreate();
    LightSetFrame(sun, sunFrame);
    FrameRotate(sunFrame, scene_test::Ref(V3d{1, 0, 0}), 75.0f, COMBINE_POSTCONCAT);
    ExpectNear(LightGetDirection(sun), {0.0f, -0.9659258f, 0.2588190f});
    const RGBAReal grey{0.7f, 0.7f, 0.7f, 1.0f};
    LightSetColor(sun, &grey);
    EXPECT_FLOAT_EQ(LightGetColor(sun)->red, 0.7f);
    WorldAddLight(world, sun);
    WorldAddLight(world, ambient);
    EXPECT_EQ(WorldGetNumLights(world), 2);

    // A mirror camera is added before it has a frame and destroyed while still added.
    Camera* mirror = CameraCreate();
    Raster* target = RasterCreate(512, 512, 0, RASTER_TYPE_CAMERA_TEXTURE);
    Raster* depth = RasterCreate(512, 512, 0, RASTER_TYPE_ZBUFFER);
    CameraSetRaster(mirror, target);
    CameraSetZRaster(mirror, depth);
    WorldAddCamera(world, mirror);
    EXPECT_EQ(WorldGetNumCameras(world), 1);
    CameraDestroy(mirror);
    EXPECT_EQ(WorldGetNumCameras(world), 0);
    // The camera left its rasters alone.
    EXPECT_EQ(RasterGetWidth(target), 512);
    RasterDestroy(depth);
    RasterDestroy(target);

    // The sweep destroys every clump from inside the walk.
    WorldForAllClumps(world, DestroyWorldClump, world);
    EXPECT_EQ(WorldGetNumClumps(world), 0);

    // Lights: remove, detach and destroy the frame, destroy the light.
    WorldRemoveLight(world, sun);
    LightSetFrame(sun, nullptr);
    FrameDestroy(sunFrame);
    LightDestroy(sun);
    LightDestroy(ambient); // still added: it leaves the world itself
    EXPECT_EQ(WorldGetNumLights(world), 0);
    EXPECT_TRUE(WorldDestroy(world));
    ClumpDestroy(mirrorSurface);
}

TEST(SceneObjects, MaterialsHoldTheirOwnTextureReference)
{
    Raster* raster = RasterCreate(2, 2, 32, RASTER_TYPE_CAMERA_TEXTURE);
    Texture* mirrorTexture = TextureCreate(raster);
    Material* material = MaterialCreate();
    MaterialSetTexture(material, mirrorTexture);
    EXPECT_EQ(TextureGetRefCount(mirrorTexture), 2);
    const RGBA colour{255, 255, 255, 60};
    MaterialSetColor(material, &colour);
    EXPECT_EQ(MaterialGetColor(material)->alpha, 60);
    // Replacing gives the old reference back.
    MaterialSetTexture(material, nullptr);
    EXPECT_EQ(TextureGetRefCount(mirrorTexture), 1);
    MaterialSetTexture(material, mirrorTexture);
    MaterialDestroy(material);
    EXPECT_EQ(TextureGetRefCount(mirrorTexture), 1);
    TextureDestroy(mirrorTexture);
    RasterDestroy(raster);
}

TEST(SceneObjects, MirrorRewritesTheFirstTexCoordSet)
{
    Geometry* geometry = GeometryCreate(4, 2, 0, 0);
    geometry->vertices = {{-50, -40, 0}, {50, -40, 0}, {50, 40, 0}, {-50, 40, 0}};
    EXPECT_EQ(GeometryGetTexCoords(geometry, 0), nullptr);
    GeometryLock(geometry, GEOMETRY_LOCK_TEXCOORDS);
    TexCoords* uv = GeometryGetTexCoords(geometry, 0);
    ASSERT_NE(uv, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        uv[i].u = 0.5f - geometry->vertices[static_cast<std::size_t>(i)].x / 50.0f * 0.5f;
        uv[i].v = 0.5f - geometry->vertices[static_cast<std::size_t>(i)].y / 40.0f * 0.5f;
    }
    const std::uint32_t version = geometry->version;
    GeometryUnlock(geometry);
    GeometrySetFlags(geometry, GEOMETRY_TEXTURED | GEOMETRY_MODULATE_MATERIAL_COLOR);
    EXPECT_GT(geometry->version, version);
    EXPECT_FLOAT_EQ(GeometryGetTexCoords(geometry, 0)[3].u, 1.0f);
    EXPECT_FLOAT_EQ(GeometryGetTexCoords(geometry, 0)[3].v, 0.0f);
    EXPECT_NEAR(GeometryGetBoundingSphere(geometry)->radius, 64.03124f, 1e-3f);
    GeometryDestroy(geometry);
}

TEST(SceneObjects, BoundsAreInTheRootFrameSpace)
{
    ActorModel model = MakeActorModel();
    Clump* clump = model.clump;
    // Moving and turning the whole clump does not change its bounds.
    FrameRotate(ClumpGetFrame(clump), scene_test::Ref(V3d{0, 1, 0}), 33.0f, COMBINE_POSTCONCAT);
    FrameTranslate(ClumpGetFrame(clump), scene_test::Ref(V3d{500, 20, -300}), COMBINE_POSTCONCAT);
    // The second atomic's frame sits 100 up inside the clump.
    FrameTranslate(ClumpGetFrame(clump)->firstChild, scene_test::Ref(V3d{0, 100, 0}), COMBINE_POSTCONCAT);
    BBox box;
    ASSERT_TRUE(ClumpGetBoundingBox(clump, &box));
    ExpectNear(box.inf, {-10, 0, -5}, 1e-3f);
    ExpectNear(box.sup, {10, 280, 5}, 1e-3f);
    ClumpDestroy(clump);
    TextureDestroy(model.texture);
    RasterDestroy(model.raster);
}

} // namespace
