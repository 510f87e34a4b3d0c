/*
 * Writes models, worlds and clips with the engine's stream writers, reads them back and compares
 * the results, then feeds the readers damaged, oversized and too deeply nested data. Helpers build
 * small objects in memory, turn them into bytes, and find a chunk before handing the stream to its
 * reader; a null result stands for both a missing chunk and a refused one. Originals are usually
 * destroyed before the reading starts, so the checks see only what came from the bytes. The
 * fixture swaps the global texture callback for a recording one and restores it afterwards.
 */
#include "SceneTestHelpers.h"

#include "platform/engine/Texture.h"
#include "support/TempDirectory.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using scene_test::ExpectNear;
using scene_test::Ref;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Shared by the tests in order of the calls; the fixture empties it before each one.
std::vector<std::pair<std::string, std::string>> textureReads;

// The test's own read callback: a 1 x 1 texture for every name, and a record of what was asked.
Texture* RecordingRead(const char* name, const char* maskName)
{
    textureReads.emplace_back(name, maskName != nullptr ? maskName : "(none)");
    return TextureCreateOwning(RasterCreate(1, 1, 32, RASTER_TYPE_TEXTURE), name, maskName);
}

// Builds a model that touches many parts of the format: named and unnamed frames, a bone
// hierarchy, two materials, a skin, and one geometry shared by two atomics. The caller owns the
// clump, and ClumpDestroy frees it.
Clump* MakeModel()
{
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    FrameSetName(root, "root");
    FrameTranslate(root, Ref({1, 2, 3}), COMBINE_REPLACE);
    Frame* pelvis = FrameCreate();
    FrameSetName(pelvis, "pelvis");
    FrameRotate(pelvis, Ref({0, 1, 0}), 30.0f, COMBINE_REPLACE);
    Frame* arm = FrameCreate();
    FrameAddChild(root, pelvis);
    FrameAddChild(pelvis, arm);
    ClumpSetFrame(clump, root);
    const int parents[3] = {-1, 0, 1};
    const int ids[3] = {10, 11, 12};
    AnimHierarchy* hierarchy = HierarchyCreate(3, parents, ids);
    // Node 1 is left without a frame on purpose, so the file has to keep the difference between a
    // node with a frame and one without.
    hierarchy->nodes[0].frame = pelvis;
    hierarchy->nodes[2].frame = arm;
    FrameSetHierarchy(pelvis, hierarchy);

    Geometry* geometry = GeometryCreate(3, 2, GEOMETRY_TEXTURED | GEOMETRY_NORMALS | GEOMETRY_PRELIT, 2);
    // Each array gets three entries to match the vertex count passed to GeometryCreate.
    geometry->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 180, 5}};
    geometry->normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    geometry->prelit = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    geometry->texCoordSets[0] = {{0, 0}, {1, 0}, {0.5f, 1}};
    geometry->texCoordSets[1] = {{0.25f, 0.75f}, {0, 0}, {1, 1}};
    geometry->triangles[0] = Triangle{{0, 1, 2}, 0};
    // The second triangle uses the other material and the reverse vertex order, so a reader that
    // mixes up the two triangles or their fields is noticed.
    geometry->triangles[1] = Triangle{{2, 1, 0}, 1};
    GeometryUnlock(geometry);
    Material* skin = MaterialCreate();
    // Only names are set, not a texture. The writer stores them, and the texture first appears
    // when the reader asks the callback for it.
    skin->textureName = "JoggerSkin";
    skin->maskName = "JoggerMask";
    const RGBA colour{200, 100, 50, 250};
    MaterialSetColor(skin, &colour);
    Material* plain = MaterialCreate();
    plain->surface = SurfaceProperties{0.5f, 0.25f, 0.75f};
    GeometryAddMaterial(geometry, skin);
    GeometryAddMaterial(geometry, plain);
    // The geometry keeps its own hold on both materials, so the references from their creation can
    // go.
    MaterialDestroy(skin);
    MaterialDestroy(plain);
    Skin* weights = SkinCreate(3, 3);
    // Vertex 1 is shared between bones 1 and 2, with weights that sum to 1; its last two slots
    // stay unused.
    weights->boneIndices[1] = {1, 2, 0, 0};
    weights->boneWeights[1] = {0.25f, 0.75f, 0, 0};
    MatrixTranslate(&weights->inverseBindMatrices[2], Ref({0, -90, 0}), COMBINE_REPLACE);
    SkinGeometrySetSkin(geometry, weights);

    for (Frame* frame : {root, arm})
    {
        Atomic* atomic = AtomicCreate();
        AtomicSetGeometry(atomic, geometry);
        AtomicSetFrame(atomic, frame);
        ClumpAddAtomic(clump, atomic);
    }
    // The atomics still hold the geometry; this gives up only the reference from its creation.
    GeometryDestroy(geometry);
    return clump;
}

// Writes the objects that are not null, in the fixed order clump, world, animation, so one buffer
// can hold a single format or all three.
Bytes WriteToMemory(const Clump* clump, const World* world, const Animation* animation)
{
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_WRITE, nullptr);
    if (clump != nullptr)
    {
        EXPECT_TRUE(ClumpStreamWrite(clump, stream));
    }
    if (world != nullptr)
    {
        EXPECT_TRUE(WorldStreamWrite(world, stream));
    }
    if (animation != nullptr)
    {
        EXPECT_TRUE(AnimationStreamWrite(animation, stream));
    }
    // The data belongs to the stream, so it is copied before the stream closes.
    Bytes bytes = *StreamGetData(stream);
    StreamClose(stream, nullptr);
    return bytes;
}

// Opens a new stream on each call, so a failed read cannot disturb the next one. The search leaves
// the stream at the chunk's contents, where the reader expects to begin. The caller destroys the
// result.
template <typename Object, typename Reader>
Object* ReadFromMemory(const Bytes& bytes, const std::uint32_t chunk, Reader read)
{
    // Only a pointer and a size are passed, so the byte vector must stay alive and unchanged until
    // the stream closes.
    StreamMemory memory{bytes.data(), bytes.size()};
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_READ, &memory);
    Object* object = StreamFindChunk(stream, chunk, nullptr, nullptr) ? read(stream) : nullptr;
    StreamClose(stream, nullptr);
    return object;
}

Animation* MakeClip()
{
    Animation* clip = AnimationCreate(3, 1.5f);
    Quat turned;
    QuatRotate(&turned, Ref({0, 0, 1}), 90.0f, COMBINE_REPLACE);
    // Only the middle track gets keys, one at the start and one at the full duration of 1.5 s, so
    // the tracks must come back in their places.
    clip->tracks[1] = {KeyFrame{0.0f, Quat{}, V3d{0, 10, 0}}, KeyFrame{1.5f, turned, V3d{0, 20, 0}}};
    return clip;
}

// The texture callback is global state of the engine. Saving and restoring it keeps these tests
// from changing what others see.
class SceneFile : public testing::Test
{
protected:
    void SetUp() override
    {
        textureReads.clear();
        previousCallback = TextureGetReadCallback();
        TextureSetReadCallback(RecordingRead);
    }
    void TearDown() override { TextureSetReadCallback(previousCallback); }
    TextureReadCallback previousCallback = nullptr;
};

TEST_F(SceneFile, ClumpRoundTripsThroughAFileWithAnyLetterCase)
{
    TempDirectory folder;
    folder.Enter();
    Clump* model = MakeModel();
    ASSERT_TRUE(ClumpWrite(model, "Models/Jogger.DFF"));
    // Gone before the read, so nothing compared below can still be the original.
    ClumpDestroy(model);

    // The name differs from the written one in letter case, separator and the leading dot, and
    // must still find the same file.
    Stream* stream = StreamOpen(STREAM_FILENAME, STREAM_READ, "./models\\jogger.dff");
    ASSERT_NE(stream, nullptr);
    std::uint32_t length = 0;
    std::uint32_t version = 0;
    // The stream now stands inside the clump chunk, which is where ClumpStreamRead has to start.
    ASSERT_TRUE(StreamFindChunk(stream, 0x10, &length, &version));
    EXPECT_EQ(version, SCENE_FORMAT_VERSION);
    Clump* clump = ClumpStreamRead(stream);
    StreamClose(stream, nullptr);
    ASSERT_NE(clump, nullptr);

    Frame* root = ClumpGetFrame(clump);
    EXPECT_STREQ(FrameGetName(root), "root");
    ExpectNear(FrameGetMatrix(root)->pos, {1, 2, 3});
    ASSERT_EQ(FrameCount(root), 3);
    Frame* pelvis = root->firstChild;
    Frame* arm = pelvis->firstChild;
    EXPECT_STREQ(FrameGetName(pelvis), "pelvis");
    // The expected matrix is built by the same rotation that MakeModel gave the pelvis, so no
    // matrix values need to be spelled out.
    Matrix turned;
    MatrixRotate(&turned, Ref({0, 1, 0}), 30.0f, COMBINE_REPLACE);
    ExpectNear(*FrameGetMatrix(pelvis), turned);

    AnimHierarchy* hierarchy = FrameGetHierarchy(pelvis);
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_EQ(HierarchyGetNumNodes(hierarchy), 3);
    EXPECT_EQ(hierarchy->nodes[2].parent, 1);
    EXPECT_EQ(hierarchy->nodes[1].nodeId, 11);
    EXPECT_EQ(hierarchy->nodes[0].frame, pelvis);
    EXPECT_EQ(hierarchy->nodes[1].frame, nullptr);
    EXPECT_EQ(hierarchy->nodes[2].frame, arm);

    ASSERT_EQ(ClumpGetNumAtomics(clump), 2);
    EXPECT_EQ(AtomicGetFrame(clump->atomics[0]), root);
    EXPECT_EQ(AtomicGetFrame(clump->atomics[1]), arm);
    Geometry* geometry = AtomicGetGeometry(clump->atomics[0]);
    // Both atomics must point at one geometry again; a reader that made a copy for each would pass
    // the other checks.
    EXPECT_EQ(geometry, AtomicGetGeometry(clump->atomics[1]));
    ASSERT_EQ(GeometryGetNumVertices(geometry), 3);
    ExpectNear(GeometryGetVertices(geometry)[2], {0, 180, 5});
    ExpectNear(GeometryGetNormals(geometry)[1], {0, 1, 0});
    EXPECT_EQ(geometry->prelit[2].alpha, 12);
    ASSERT_EQ(GeometryGetNumTexCoordSets(geometry), 2);
    EXPECT_FLOAT_EQ(GeometryGetTexCoords(geometry, 1)[0].v, 0.75f);
    EXPECT_EQ(GeometryGetTriangles(geometry)[1].material, 1u);
    EXPECT_EQ(GeometryGetTriangles(geometry)[1].vertex[0], 2u);
    // Vertices 0 and 2 lie about 180.07 apart, so a sphere around both needs a radius of at least
    // 90.03.
    EXPECT_GT(GeometryGetBoundingSphere(geometry)->radius, 90.0f);

    // Materials: colour, surface, names; the textured one was read through the callback with its mask.
    ASSERT_EQ(GeometryGetNumMaterials(geometry), 2);
    Material* skin = GeometryGetMaterial(geometry, 0);
    EXPECT_EQ(MaterialGetColor(skin)->alpha, 250);
    EXPECT_EQ(MaterialGetColor(skin)->green, 100);
    ASSERT_NE(MaterialGetTexture(skin), nullptr);
    EXPECT_STREQ(TextureGetName(MaterialGetTexture(skin)), "JoggerSkin");
    EXPECT_EQ(MaterialGetTexture(GeometryGetMaterial(geometry, 1)), nullptr);
    EXPECT_FLOAT_EQ(MaterialGetSurfaceProperties(GeometryGetMaterial(geometry, 1))->diffuse, 0.75f);
    // One call only: the plain material has no name to look up, and the shared geometry is read
    // once for both atomics.
    ASSERT_EQ(textureReads.size(), 1u);
    EXPECT_EQ(textureReads[0], (std::pair<std::string, std::string>{"JoggerSkin", "JoggerMask"}));

    const Skin* weights = SkinGeometryGetSkin(geometry);
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(SkinGetNumBones(weights), 3);
    EXPECT_EQ(weights->boneIndices[1][1], 2);
    EXPECT_FLOAT_EQ(weights->boneWeights[1][1], 0.75f);
    EXPECT_FLOAT_EQ(weights->inverseBindMatrices[2].pos.y, -90.0f);

    // Destroying the clump gives the texture's only reference back.
    Texture* texture = MaterialGetTexture(skin);
    // The callback created the texture and kept no claim on it, so the material is its sole
    // holder.
    EXPECT_EQ(TextureGetRefCount(texture), 1);
    ClumpDestroy(clump);
}

TEST_F(SceneFile, WorldAndClipRoundTripAndChunksAreFoundPastOthers)
{
    World* world = WorldCreate();
    for (int i = 0; i < 2; ++i)
    {
        Geometry* geometry = GeometryCreate(3, 1, GEOMETRY_TEXTURED, 1);
        // The far corner is at 100 for the first geometry and 200 for the second, which tells them
        // apart after reading and makes the world's box reach x = 200.
        geometry->vertices = {{0, 0, 0}, {100.0f * static_cast<float>(i + 1), 0, 0}, {0, 0, 100}};
        Material* ground = MaterialCreate();
        ground->textureName = i == 0 ? "cobbles" : "grass";
        GeometryAddMaterial(geometry, ground);
        MaterialDestroy(ground);
        WorldAddGeometry(world, geometry);
        // The world holds the geometry from here on, as the geometry holds its material.
        GeometryDestroy(geometry);
    }
    Animation* clip = MakeClip();
    // A clip, then the world, then a clump: each finder moves past the chunks it does not want.
    Bytes bytes = WriteToMemory(nullptr, nullptr, clip);
    const Bytes worldBytes = WriteToMemory(nullptr, world, nullptr);
    // Plain concatenation works because chunks follow one another in a stream, with no index or
    // header around them.
    bytes.insert(bytes.end(), worldBytes.begin(), worldBytes.end());
    Clump* model = MakeModel();
    const Bytes clumpBytes = WriteToMemory(model, nullptr, nullptr);
    bytes.insert(bytes.end(), clumpBytes.begin(), clumpBytes.end());
    ClumpDestroy(model);
    WorldDestroy(world);

    // The world stands second, so the search has to step over the whole clip. The clump search
    // below has to pass both the clip and the world.
    World* read = ReadFromMemory<World>(bytes, 0x0b, WorldStreamRead);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(WorldGetNumGeometries(read), 2);
    ExpectNear(GeometryGetVertices(WorldGetGeometry(read, 1))[1], {200, 0, 0});
    EXPECT_FLOAT_EQ(read->boundingBox.sup.x, 200.0f);
    EXPECT_STREQ(TextureGetName(MaterialGetTexture(GeometryGetMaterial(WorldGetGeometry(read, 0), 0))),
                 "cobbles");
    // No mask: the callback is asked with none.
    EXPECT_EQ(textureReads[0].second, "(none)");
    WorldDestroy(read);

    Clump* clump = ReadFromMemory<Clump>(bytes, 0x10, ClumpStreamRead);
    ASSERT_NE(clump, nullptr);
    ClumpDestroy(clump);

    Animation* clipRead = ReadFromMemory<Animation>(bytes, CHUNK_ANIMATION, AnimationStreamRead);
    ASSERT_NE(clipRead, nullptr);
    EXPECT_FLOAT_EQ(AnimationGetDuration(clipRead), 1.5f);
    ASSERT_EQ(AnimationGetNumNodes(clipRead), 3);
    ASSERT_EQ(clipRead->tracks[1].size(), 2u);
    EXPECT_FLOAT_EQ(clipRead->tracks[1][1].t.y, 20.0f);
    // Compared with the original key, which is why this clip is kept until the end of the test.
    EXPECT_NEAR(clipRead->tracks[1][1].q.imag.z, clip->tracks[1][1].q.imag.z, 1e-6f);
    AnimationDestroy(clipRead);

    // No such chunk: false, and the stream is at its end.
    StreamMemory memory{bytes.data(), bytes.size()};
    Stream* stream = StreamOpen(STREAM_MEMORY, STREAM_READ, &memory);
    // A failed search runs through all the chunks, so the stream cannot be used for a second
    // search without opening it again.
    EXPECT_FALSE(StreamFindChunk(stream, 0x77, nullptr, nullptr));
    EXPECT_EQ(StreamGetRemaining(stream), 0u);
    StreamClose(stream, nullptr);
    AnimationDestroy(clip);
}

TEST_F(SceneFile, ClipFilesAreReadByName)
{
    TempDirectory folder;
    folder.Enter();
    Animation* clip = MakeClip();
    ASSERT_TRUE(AnimationWrite(clip, "Joggers/chainRun.anm"));
    AnimationDestroy(clip);
    // Differs from the written name in case and separator, as in the clump test, but goes through
    // the reader that opens the file itself.
    Animation* read = AnimationRead("joggers\\CHAINRUN.ANM");
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(AnimationGetDuration(read), 1.5f);
    AnimationDestroy(read);
    EXPECT_EQ(AnimationRead("joggers/missing.anm"), nullptr);
    EXPECT_EQ(StreamOpen(STREAM_FILENAME, STREAM_READ, "no/such/file.dff"), nullptr);
}

// Every prefix of a file is refused cleanly, and so is every single corrupted byte (or it reads a
// valid object): no crash, no read past the buffer (the sanitizers watch), everything built freed.
TEST_F(SceneFile, TruncatedAndCorruptFilesGiveNull)
{
    Clump* model = MakeModel();
    World* world = WorldCreate();
    // The world shares the model's geometry, so both are written before either is destroyed.
    WorldAddGeometry(world, AtomicGetGeometry(model->atomics[0]));
    Animation* clip = MakeClip();
    struct Format
    {
        Bytes bytes;
        std::uint32_t chunk;
    };
    const std::vector<Format> formats = {{WriteToMemory(model, nullptr, nullptr), CHUNK_CLUMP},
                                         {WriteToMemory(nullptr, world, nullptr), CHUNK_WORLD},
                                         {WriteToMemory(nullptr, nullptr, clip), CHUNK_ANIMATION}};
    ClumpDestroy(model);
    WorldDestroy(world);
    AnimationDestroy(clip);

    // Reads one object and frees it at once. Destroying null returns false, so the result also
    // tells whether the reader gave an object.
    const auto readBack = [](const Bytes& bytes, const std::uint32_t chunk) -> bool
    {
        if (chunk == CHUNK_CLUMP)
        {
            Clump* c = ReadFromMemory<Clump>(bytes, chunk, ClumpStreamRead);
            return ClumpDestroy(c);
        }
        if (chunk == CHUNK_WORLD)
        {
            World* w = ReadFromMemory<World>(bytes, chunk, WorldStreamRead);
            return WorldDestroy(w);
        }
        Animation* a = ReadFromMemory<Animation>(bytes, chunk, AnimationStreamRead);
        return AnimationDestroy(a);
    };
    for (const Format& format : formats)
    {
        // The intact bytes must read first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE(readBack(format.bytes, format.chunk));
        for (std::size_t length = 0; length < format.bytes.size(); ++length)
        {
            // Each prefix is copied into a buffer of its own, so reading past its end leaves the
            // allocation and a sanitizer can see it. Passing a shorter size over the full buffer
            // would hide that. Length 0 tests an empty stream.
            const Bytes prefix(format.bytes.begin(),
                               format.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(readBack(prefix, format.chunk)) << "prefix " << length;
        }
        for (std::size_t at = 0; at < format.bytes.size(); ++at)
        {
            // Zero, the largest positive signed byte and all bits set push counts, sizes and flags
            // to their extremes, one byte at a time.
            for (const std::uint8_t value : {0x00, 0x7f, 0xff})
            {
                Bytes corrupt = format.bytes;
                corrupt[at] = value;
                // The result is ignored because some changes leave a valid file, for instance in a
                // colour or where the byte already had that value.
                readBack(corrupt, format.chunk);
            }
        }
    }
}

// The model's geometry, which the world below shares.
Geometry* ModelGeometry(Clump* model)
{
    return AtomicGetGeometry(model->atomics[0]);
}

TEST_F(SceneFile, ANumberThatIsNotFiniteMakesTheFileDamaged)
{
    // Each case damages one number in memory before writing, so the bytes are well formed apart
    // from that value. The two flags say which readers have to notice it; when both are false,
    // only the clump does.
    struct Case
    {
        const char* label;
        // A plain function pointer is enough because the lambdas capture nothing; each uses just
        // one of the two objects.
        void (*spoil)(Clump* model, Animation* clip);
        bool inGeometry; // else in the frames (clump only) or in the clip
        bool inClip;
    };
    const Case cases[] = {
        {"a vertex", [](Clump* m, Animation*) { ModelGeometry(m)->vertices[1].y = NAN; }, true, false},
        {"a normal", [](Clump* m, Animation*) { ModelGeometry(m)->normals[2].x = INFINITY; }, true, false},
        {"a texture coordinate", [](Clump* m, Animation*) { ModelGeometry(m)->texCoordSets[1][0].v = NAN; },
         true, false},
        {"the bounding sphere",
         [](Clump* m, Animation*) { ModelGeometry(m)->boundingSphere.radius = -INFINITY; }, true, false},
        {"a material", [](Clump* m, Animation*) { ModelGeometry(m)->materials[1]->surface.diffuse = NAN; },
         true, false},
        {"a bone's bind matrix",
         [](Clump* m, Animation*) { ModelGeometry(m)->skin->inverseBindMatrices[0].up.y = NAN; }, true,
         false},
        {"a frame matrix", [](Clump* m, Animation*) { FrameGetMatrix(ClumpGetFrame(m))->pos.z = INFINITY; },
         false, false},
        {"a key's rotation", [](Clump*, Animation* c) { c->tracks[1][1].q.real = INFINITY; }, false, true},
        {"a key's translation", [](Clump*, Animation* c) { c->tracks[1][0].t.x = NAN; }, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Clump* model = MakeModel();
        Animation* clip = MakeClip();
        c.spoil(model, clip);
        World* world = WorldCreate();
        // The world takes the already damaged geometry, so a fault there must be refused by two
        // readers.
        WorldAddGeometry(world, ModelGeometry(model));
        const Bytes bytes = WriteToMemory(model, world, clip);
        ClumpDestroy(model);
        WorldDestroy(world);
        AnimationDestroy(clip);

        Clump* readModel = ReadFromMemory<Clump>(bytes, CHUNK_CLUMP, ClumpStreamRead);
        World* readWorld = ReadFromMemory<World>(bytes, CHUNK_WORLD, WorldStreamRead);
        Animation* readClip = ReadFromMemory<Animation>(bytes, CHUNK_ANIMATION, AnimationStreamRead);
        // A bad vertex makes the clump and the world null but leaves the clip. A bad frame matrix
        // stops only the clump, since a world has no frames from the model. A bad key stops only
        // the clip.
        EXPECT_EQ(readModel != nullptr, c.inClip);
        EXPECT_EQ(readWorld != nullptr, !c.inGeometry);
        EXPECT_EQ(readClip != nullptr, !c.inClip);
        ClumpDestroy(readModel);
        WorldDestroy(readWorld);
        AnimationDestroy(readClip);
    }
}

TEST_F(SceneFile, HugeCountsAreRefusedBeforeAllocating)
{
    Clump* model = MakeModel();
    Bytes bytes = WriteToMemory(model, nullptr, nullptr);
    ClumpDestroy(model);
    // The clump's struct chunk follows the clump header: frame, geometry, atomic, hierarchy counts.
    const std::size_t counts = 2 * CHUNK_HEADER_SIZE;
    for (std::size_t field = 0; field < 4; ++field)
    {
        Bytes huge = bytes;
        for (std::size_t b = 0; b < 4; ++b)
        {
            // The bytes ff ff ff 7f read as 2147483647 in little-endian order. It is positive even
            // as a signed number, so a check for negative counts alone would not catch it, and
            // allocating for it would be enormous.
            huge[counts + 4 * field + b] = b == 3 ? 0x7f : 0xff;
        }
        EXPECT_EQ(ReadFromMemory<Clump>(huge, CHUNK_CLUMP, ClumpStreamRead), nullptr) << field;
    }
}

// A model of count frames with nothing on them: each frame hangs below the one before it (a chain)
// or below the root (side by side).
Clump* MakeFrameTree(const std::uint32_t count, const bool chain)
{
    // The count must be at least 1, because the first frame becomes the root of the clump.
    Clump* clump = ClumpCreate();
    std::vector<Frame*> frames;
    frames.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The name is the frame's index, which lets the order be checked after reading.
        Frame* frame = FrameSetName(FrameCreate(), std::to_string(i));
        if (i > 0)
        {
            FrameAddChild(chain ? frames.back() : frames.front(), frame);
        }
        frames.push_back(frame);
    }
    ClumpSetFrame(clump, frames.front());
    return clump;
}

TEST_F(SceneFile, FrameTreesLoadUpToTheirLimitsAndCloneAndFreeWithoutRecursion)
{
    // The limits are tested on both sides, with the last allowed value and the first refused one,
    // for depth and for number separately.
    struct Case
    {
        const char* label;
        std::uint32_t count;
        bool chain;
        bool reads;
    };
    // Depth is counted from the root at 0, so a chain of CLUMP_MAX_FRAME_DEPTH + 1 frames ends
    // exactly at the limit. The limit on the number of frames includes the root and so needs no
    // such extra one.
    const Case cases[] = {
        {"a chain as deep as allowed", CLUMP_MAX_FRAME_DEPTH + 1, true, true},
        {"a chain one frame deeper", CLUMP_MAX_FRAME_DEPTH + 2, true, false},
        {"a chain 60,000 frames deep", 60000, true, false},
        {"as many frames as allowed side by side", CLUMP_MAX_FRAMES, false, true},
        {"one frame more", CLUMP_MAX_FRAMES + 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The walks that copy, write and free a tree hold however deep a tree built in memory is.
        Clump* made = MakeFrameTree(c.count, c.chain);
        // The copy is what gets counted and written, so the bytes also show that cloning kept the
        // tree. At 60,000 levels, one call per level could exhaust the stack.
        Clump* copy = ClumpClone(made);
        EXPECT_EQ(FrameCount(ClumpGetFrame(copy)), static_cast<int>(c.count));
        const Bytes bytes = WriteToMemory(copy, nullptr, nullptr);
        ClumpDestroy(made);
        ClumpDestroy(copy);

        Clump* read = ReadFromMemory<Clump>(bytes, CHUNK_CLUMP, ClumpStreamRead);
        // Fatal on a mismatch, so the code below runs only for trees that were meant to load; the
        // expected refusals go on to the next case.
        ASSERT_EQ(read != nullptr, c.reads);
        if (read == nullptr)
        {
            continue;
        }
        const Frame* root = ClumpGetFrame(read);
        EXPECT_EQ(FrameCount(root), static_cast<int>(c.count));
        // The frames come back in their order, the last one last.
        const Frame* last =
            c.chain ? FrameFindByName(ClumpGetFrame(read), std::to_string(c.count - 1)) : root->lastChild;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->name, std::to_string(c.count - 1));
        ClumpDestroy(read);
    }
}

} // namespace
