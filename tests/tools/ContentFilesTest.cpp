// Every file the game opens is there in the built data folder and reads back through the engine's
// own readers, in the shape the game relies on.
#include "ContentReaders.h"

#include "actors/ArmNodes.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Atomic.h"
#include "platform/engine/Clump.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/Skin.h"
#include "platform/engine/World.h"
#include "platform/files/PathResolver.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

using namespace content_test;

namespace
{
// The characters pass through unsigned char because std::tolower is undefined for the negative
// values a plain char can hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](const unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The game's own hierarchy search: depth-first below the root frame, never the root itself.
AnimHierarchy* FindHierarchy(Frame* frame)
{
    // A child's own hierarchy wins over those below it, and its whole subtree is searched before
    // its next sibling.
    for (Frame* child = frame->firstChild; child != nullptr; child = child->nextSibling)
    {
        if (child->hierarchy != nullptr)
        {
            return child->hierarchy;
        }
        AnimHierarchy* below = FindHierarchy(child);
        if (below != nullptr)
        {
            return below;
        }
    }
    return nullptr;
}

// The fields of an actor property row that these tests take: 0, 1 and 8.
struct KindRecord
{
    int kind = 0;
    // Clip names are appended to it directly, so the text must bring its own trailing separator.
    std::string folder;
    float radius = 0.0f;
};

std::vector<KindRecord> Kinds()
{
    std::vector<KindRecord> kinds;
    for (const auto& r : ReadRecords("DATA/ACTOR_PROPERTIES.txt", 9))
    {
        kinds.push_back(KindRecord{ToInt(r[0]), r[1], ToNumber(r[8])});
    }
    return kinds;
}

// Four clips are shared by name; the fifth is the run for kind 0 and the dazed clip for the
// others.
std::vector<std::string> ClipNames(const int kind)
{
    return {"walk.anm", "chainRun.anm", "chainwalk.anm", "fall.anm", kind == 0 ? "run.anm" : "dazed.anm"};
}

struct SoundInfo
{
    bool opened = false;
    // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading.
    // It describes the sound only when opened is true.
    SF_INFO info{};
};

// sf_open fills the info from the file's header, so the handle can be closed at once and no
// samples are read.
SoundInfo OpenSound(const std::string& gamePath)
{
    SoundInfo sound;
    SNDFILE* file = sf_open(DataPath(gamePath).c_str(), SFM_READ, &sound.info);
    sound.opened = file != nullptr;
    if (file != nullptr)
    {
        sf_close(file);
    }
    return sound;
}
} // namespace

// Collects the root and every folder below it, then looks for clashes within each folder on its
// own; the same name in two different folders is no clash.
TEST(GameData, NoFolderHoldsTwoNamesDifferingOnlyInCase)
{
    // The game spells its folders in several cases; one folder must serve them all.
    const std::filesystem::path root(GAME_DATA_DIR);
    // Ends the test here when the folder is missing, as the directory iterators below would throw.
    ASSERT_TRUE(std::filesystem::is_directory(root));
    // The recursive iterator yields what lies below the root but not the root, so the root is put
    // in by hand.
    std::vector<std::filesystem::path> folders = {root};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.is_directory())
        {
            folders.push_back(entry.path());
        }
    }
    for (const auto& folder : folders)
    {
        std::map<std::string, std::string> seen;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            // On a clash emplace keeps the earlier entry and returns it: with Audio seen first,
            // audio finds the key taken and the message shows both spellings.
            const auto inserted = seen.emplace(Lower(name), name);
            EXPECT_TRUE(inserted.second) << folder << ": " << name << " and " << inserted.first->second;
        }
    }
}

// Loads each listed model and the world, gathering the texture names on the way, and looks for the
// image files only at the end, so that a texture shared by many models is checked once.
TEST(GameData, EveryListedModelAndTheWorldReadBack)
{
    const auto actorAssets = ReadRecords("DATA/ACTOR_ASSETS.txt", 3);
    ASSERT_EQ(actorAssets.size(), 8u);
    std::vector<std::string> models;
    models.reserve(actorAssets.size());
    for (const auto& r : actorAssets)
    {
        // Folder and file name are separate fields here, while the prop rows below give a file
        // name under MODELS/.
        models.push_back(r[1] + r[2]);
    }
    const auto propAssets = ReadRecords("DATA/DYNOBJ_ASSETS.txt", 2);
    // At least 144 rows, so that types 0 to 143 exist; the prop test below singles out type 143.
    ASSERT_GE(propAssets.size(), 144u);
    for (const auto& r : propAssets)
    {
        models.push_back("MODELS/" + r[1]);
    }
    // ReadStatics has already tried these models, so only its result is checked.
    for (const StaticRecord& s : ReadStatics())
    {
        EXPECT_TRUE(s.loaded) << s.file;
    }
    for (const char* surface :
         {"./models/puddle.dff", "./models/mirrorSmall.dff", "./models/mirrorLarge.dff"})
    {
        models.emplace_back(surface);
    }
    std::set<std::string> textures;
    // The set drops repeats, so a model named by several rows is read once.
    for (const std::string& model : std::set<std::string>(models.begin(), models.end()))
    {
        Clump* clump = ClumpRead(DataPath(model).c_str());
        // Stops at the first unreadable model, since the lines below use the clump.
        ASSERT_NE(clump, nullptr) << model;
        EXPECT_GE(ClumpGetNumAtomics(clump), 1) << model;
        for (const Atomic* atomic : clump->atomics)
        {
            for (const Material* material : atomic->geometry->materials)
            {
                // The set holds its own copy of the name, which outlives the clump destroyed
                // below.
                textures.insert(material->textureName);
            }
        }
        ClumpDestroy(clump);
    }
    World* world = WorldRead(DataPath("models/WORLD/BSP_WORLD_FINALE.bsp").c_str());
    ASSERT_NE(world, nullptr);
    ASSERT_GE(WorldGetNumGeometries(world), 1);
    for (int g = 0; g < WorldGetNumGeometries(world); ++g)
    {
        const Geometry* geometry = WorldGetGeometry(world, g);
        EXPECT_GT(GeometryGetNumTriangles(geometry), 0);
        // One normal for each vertex.
        EXPECT_EQ(geometry->normals.size(), geometry->vertices.size()) << "the world is lit";
        for (const Material* material : geometry->materials)
        {
            textures.insert(material->textureName);
        }
    }
    // The world stays within the camera's far clip of 10000 from anywhere in it.
    EXPECT_LT(world->boundingBox.sup.x - world->boundingBox.inf.x, 10000.0f);
    EXPECT_LT(world->boundingBox.sup.z - world->boundingBox.inf.z, 10000.0f);
    WorldDestroy(world);
    // Every surface a model or the world names is an image the texture reader finds.
    textures.erase("");
    for (const std::string& name : textures)
    {
        EXPECT_TRUE(files::FileExists(DataPath("textures/" + name + ".png"))) << name;
    }
}

// Checks each kind's model at rest, then poses it with the first arm turns of a chain and compares
// where the arm vertices end up on average. The comparison is along z, the axis on which the
// members of a chain stand behind one another.
TEST(GameData, CharactersStandOnTheFloorAndTheirArmsSwingAsTheChainTurnsThem)
{
    const auto assets = ReadRecords("DATA/ACTOR_ASSETS.txt", 3);
    for (const KindRecord& kind : Kinds())
    {
        SCOPED_TRACE(kind.folder);
        // The kind number is used as a row index into the asset list, so it is checked before the
        // row is taken.
        ASSERT_LT(static_cast<std::size_t>(kind.kind), assets.size());
        const auto& asset = assets[static_cast<std::size_t>(kind.kind)];
        Clump* clump = ClumpRead(DataPath(asset[1] + asset[2]).c_str());
        ASSERT_NE(clump, nullptr);
        // The actor faces along its model's own at row, so the root frame is not turned.
        EXPECT_TRUE(MatrixIsIdentity(FrameGetMatrix(ClumpGetFrame(clump)), 1e-5f));
        BBox box;
        ASSERT_TRUE(ClumpGetBoundingBox(clump, &box));
        EXPECT_NEAR(box.inf.y, -45.0f, 0.01f) << "feet on the floor at spawn height 45";
        // The middle of the box across x may be off by up to 1: a box from -20 to 21 has its
        // middle at 0.5 and passes.
        EXPECT_NEAR(0.5f * (box.sup.x + box.inf.x), 0.0f, 1.0f);

        AnimHierarchy* hierarchy = FindHierarchy(ClumpGetFrame(clump));
        ASSERT_NE(hierarchy, nullptr);
        const int nodes = HierarchyGetNumNodes(hierarchy);
        const ArmNodes arms = ArmNodesOfKind(kind.kind);
        EXPECT_GE(nodes, 28);
        EXPECT_LE(nodes, HIERARCHY_MAX_NODES);
        // The arm numbers index the interpolated frames below, so the skeleton must have more
        // nodes than the larger of them.
        ASSERT_GT(nodes, std::max(arms.a, arms.b));
        Atomic* atomic = clump->atomics[0];
        const Skin* skin = SkinGeometryGetSkin(atomic->geometry);
        ASSERT_NE(skin, nullptr);
        // Bone numbers from the skin are compared with arm node numbers below, which makes sense
        // only if bones and nodes match one for one.
        EXPECT_EQ(SkinGetNumBones(skin), nodes);

        // Hold hands: the chain turns arm A by +90 (to the member behind) and arm B by -90.
        Animation* chainRun = AnimationRead(DataPath(kind.folder + "chainRun.anm").c_str());
        ASSERT_NE(chainRun, nullptr);
        Interpolator* interpolator = HierarchyGetInterpolator(hierarchy);
        // The order matters: the clip is set first, the two arm frames are then turned in place,
        // and the matrices are updated last so that they take in the turns.
        InterpolatorSetAnimation(interpolator, chainRun);
        const V3d zAxis{0.0f, 0.0f, 1.0f};
        QuatRotate(&InterpolatorGetInterpFrame(interpolator, arms.a)->q, &zAxis, 90.0f, COMBINE_PRECONCAT);
        QuatRotate(&InterpolatorGetInterpFrame(interpolator, arms.b)->q, &zAxis, -90.0f, COMBINE_PRECONCAT);
        HierarchyUpdateMatrices(hierarchy);
        // The skin is posed through the hierarchy attached here, so this comes before the vertices
        // are transformed.
        SkinAtomicSetHierarchy(atomic, hierarchy);
        // One posed vertex for each rest vertex, so the same index names the same vertex in both.
        std::vector<V3d> posed(atomic->geometry->vertices.size());
        ASSERT_TRUE(SkinAtomicTransformVertices(atomic, posed.data()));
        const std::vector<V3d>& rest = atomic->geometry->vertices;
        // Slot 0 sums arm A and slot 1 arm B, at rest and posed over the same vertices, so the
        // means can be compared.
        float restZ[2] = {0.0f, 0.0f};
        float posedZ[2] = {0.0f, 0.0f};
        int counts[2] = {0, 0};
        for (std::size_t v = 0; v < rest.size(); ++v)
        {
            // Only the first bone listed for a vertex decides its arm; the other bones and the
            // weights are left out.
            const int bone = skin->boneIndices[v][0];
            const int side = bone == arms.a ? 0 : (bone == arms.b ? 1 : -1);
            if (side < 0)
            {
                continue;
            }
            restZ[side] += rest[v].z;
            posedZ[side] += posed[v].z;
            ++counts[side];
        }
        // An arm without vertices would make the means below divide by zero.
        ASSERT_GT(counts[0], 0);
        ASSERT_GT(counts[1], 0);
        // The mean must move by more than 5 units: from a rest mean of 2, arm A has to end below
        // -3 and arm B above 7.
        EXPECT_LT(posedZ[0] / counts[0], restZ[0] / counts[0] - 5.0f) << "arm A reaches back";
        EXPECT_GT(posedZ[1] / counts[1], restZ[1] / counts[1] + 5.0f) << "arm B reaches forward";
        // Both links are cut before the clip and the clump are destroyed, so that neither the
        // atomic nor the interpolator is left with a pointer to something freed.
        SkinAtomicSetHierarchy(atomic, nullptr);
        InterpolatorSetAnimation(interpolator, nullptr);
        AnimationDestroy(chainRun);
        ClumpDestroy(clump);
    }
}

// Holds each clip against the skeleton of its kind's own model. Clips other than the fall must
// also end in the pose they start from, as they are played round and round.
TEST(GameData, EveryKindHasItsFiveClipsLoopingOverItsSkeleton)
{
    const auto assets = ReadRecords("DATA/ACTOR_ASSETS.txt", 3);
    for (const KindRecord& kind : Kinds())
    {
        SCOPED_TRACE(kind.folder);
        const auto& asset = assets[static_cast<std::size_t>(kind.kind)];
        Clump* clump = ClumpRead(DataPath(asset[1] + asset[2]).c_str());
        ASSERT_NE(clump, nullptr);
        const AnimHierarchy* hierarchy = FindHierarchy(ClumpGetFrame(clump));
        ASSERT_NE(hierarchy, nullptr);
        for (const std::string& name : ClipNames(kind.kind))
        {
            SCOPED_TRACE(name);
            Animation* clip = AnimationRead(DataPath(kind.folder + name).c_str());
            ASSERT_NE(clip, nullptr);
            // A clip carries a track for each node, so a different count would leave it unfit for
            // this skeleton.
            EXPECT_EQ(AnimationGetNumNodes(clip), HierarchyGetNumNodes(hierarchy));
            const float duration = AnimationGetDuration(clip);
            if (name == "fall.anm")
            {
                // One fall time for every kind, whichever clip the game measures falls by.
                EXPECT_FLOAT_EQ(duration, 1.0f);
            }
            else
            {
                ASSERT_GT(duration, 0.0f);
                for (int node = 0; node < AnimationGetNumNodes(clip); ++node)
                {
                    const InterpFrame first = AnimationSample(clip, node, 0.0f);
                    const InterpFrame last = AnimationSample(clip, node, duration);
                    // The dot product of two unit quaternions is 1 or -1 for the same rotation, as
                    // q and -q turn alike, hence the absolute value. The bound of 0.9999 allows a
                    // difference of about 1.6 degrees.
                    const float dot = first.q.imag.x * last.q.imag.x + first.q.imag.y * last.q.imag.y +
                                      first.q.imag.z * last.q.imag.z + first.q.real * last.q.real;
                    EXPECT_GT(std::fabs(dot), 0.9999f) << "loops without a jump, node " << node;
                    // Only the height is compared, so a difference in x or z between the two ends
                    // does not fail the test.
                    EXPECT_NEAR(first.t.y, last.t.y, 1e-3f);
                }
            }
            AnimationDestroy(clip);
        }
        ClumpDestroy(clump);
    }
}

// Measures each prop's bounding box and holds it against the shape its type is given in the
// property list.
TEST(GameData, PropsAreCentredOnTheirPhysicsShapes)
{
    std::map<int, std::string> shapes;
    // Shapes are looked up by the type number in field 0, while the asset list has the type as its
    // row position, so the order of the asset rows matters.
    for (const auto& r : ReadRecords("DATA/DYNOBJ_PROPERTIES.txt", 4))
    {
        shapes[ToInt(r[0])] = r[1];
    }
    const auto assets = ReadRecords("DATA/DYNOBJ_ASSETS.txt", 2);
    for (std::size_t type = 0; type < assets.size(); ++type)
    {
        Clump* clump = ClumpRead(DataPath("MODELS/" + assets[type][1]).c_str());
        ASSERT_NE(clump, nullptr) << type;
        BBox box;
        ASSERT_TRUE(ClumpGetBoundingBox(clump, &box));
        // The box is a copy held here, so the clump can go before the checks.
        ClumpDestroy(clump);
        const V3d size{box.sup.x - box.inf.x, box.sup.y - box.inf.y, box.sup.z - box.inf.z};
        // The sum of the two ends is twice the centre, so the centre may be off by 0.005 at most:
        // a box from -10 to 10.008 passes.
        EXPECT_NEAR(box.sup.x + box.inf.x, 0.0f, 0.01f) << type;
        EXPECT_NEAR(box.sup.y + box.inf.y, 0.0f, 0.01f) << type;
        EXPECT_NEAR(box.sup.z + box.inf.z, 0.0f, 0.01f) << type;
        if (shapes[static_cast<int>(type)] == "CYLINDER")
        {
            // A capsule is a cylinder between two half spheres: at 40 wide and 40 high nothing
            // would be left of the cylinder, so the height must be greater than both other sides.
            EXPECT_GT(size.y, std::max(size.x, size.z)) << "a capsule needs height to spare, type " << type;
        }
        if (type == 143)
        {
            // Standing on the floor at the code's centre height, as wide as the closed pair needs.
            EXPECT_NEAR(size.y, 403.918f, 0.01f);
            EXPECT_GE(size.z, 480.82f);
            EXPECT_LT(size.x, size.z);
        }
    }
}

// Checks that each surface is one flat piece in the plane z = 0, of the expected size and with its
// front towards +z.
TEST(GameData, ReflectingSurfacesLieFlatInTheirModelPlane)
{
    struct Surface
    {
        const char* path;
        // ex and ey are the farthest distances from the origin along x and y, so a centred puddle
        // of 160 and 100 covers 320 by 200.
        float ex;
        float ey;
    };
    const Surface surfaces[] = {{"./models/puddle.dff", 160.0f, 100.0f},
                                {"./models/mirrorSmall.dff", 150.0f, 120.0f},
                                {"./models/mirrorLarge.dff", 300.0f, 150.0f}};
    for (const Surface& surface : surfaces)
    {
        Clump* clump = ClumpRead(DataPath(surface.path).c_str());
        ASSERT_NE(clump, nullptr) << surface.path;
        // Only the first atomic is examined below, so it has to be the only one.
        ASSERT_EQ(ClumpGetNumAtomics(clump), 1);
        const Geometry* geometry = clump->atomics[0]->geometry;
        EXPECT_EQ(GeometryGetNumMaterials(geometry), 1);
        EXPECT_GE(geometry->texCoordSets.size(), 1u);
        float ex = 0.0f;
        float ey = 0.0f;
        for (const V3d& v : geometry->vertices)
        {
            EXPECT_FLOAT_EQ(v.z, 0.0f);
            // The absolute value takes in both sides of the origin, but only the farther one
            // counts.
            ex = std::max(ex, std::fabs(v.x));
            ey = std::max(ey, std::fabs(v.y));
        }
        EXPECT_FLOAT_EQ(ex, surface.ex) << surface.path;
        EXPECT_FLOAT_EQ(ey, surface.ey) << surface.path;
        // The front faces +z.
        const Triangle& t = geometry->triangles[0];
        const V3d& a = geometry->vertices[t.vertex[0]];
        const V3d& b = geometry->vertices[t.vertex[1]];
        const V3d& c = geometry->vertices[t.vertex[2]];
        // This is the z part of the cross product of two edges, positive when the corners run
        // counterclockwise seen from +z. Corners (0,0), (1,0), (0,1) give 1; with the last two
        // swapped they give -1. Only the first triangle is tested.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << surface.path;
        ClumpDestroy(clump);
    }
}

// Lists the images with their sizes, adds the icons and digits by loop, then reads each one and
// compares it.
TEST(GameData, EveryImageTheGameNamesReadsAtTheSizeItIsDrawn)
{
    struct Named
    {
        std::string name;
        int width;
        int height;
    };
    std::vector<Named> images = {
        {"graylanternlogo", 1024, 768},
        {"renderwarelogo", 1024, 768},
        {"titlescreen", 1024, 1024},
        {"startbutton", 256, 64},
        {"instructionsbutton", 256, 64},
        {"creditsbutton", 128, 64},
        {"quitbutton", 128, 64},
        {"resumebutton", 256, 64},
        {"mainmenubutton", 256, 64},
        {"loading_screen", 1024, 768},
        {"instructionsscreen", 1024, 768},
        {"creditsscreen", 1024, 768},
        {"quitscreen", 1024, 768},
        {"pausescreen", 1024, 768},
        {"equaliserpanel", 256, 128},
        {"chainboostpanel", 512, 128},
        {"link", 16, 16},
        {"boostbar", 128, 16},
        {"BuildersCard", 512, 512},
        {"JoggersCard", 512, 512},
        {"MimesCard", 512, 512},
        {"GranniesCard", 512, 512},
        {"FatMenCard", 512, 512},
        {"BuskersCard", 512, 512},
        {"SilencersCard", 512, 512},
        {"ClefCard", 512, 512},
        {"racehint", 768, 256},
        {"trolleyhint", 1024, 256},
        {"trolleymission", 768, 32},
        {"trolleymissionhelper", 768, 128},
        {"trolleymissioncomplete", 768, 64},
        {"raceobjective", 768, 64},
        {"racewon", 768, 64},
        {"racelost", 768, 64},
        {"youwin", 768, 256},
        {"youlose", 768, 256},
        {"breakparticle", 64, 64},
        {"particle2", 64, 64},
        {"dizzystar", 64, 64},
    };
    for (const char* icon :
         {"icon_speed", "icon_strength", "icon_stability", "icon_maneouv", "icon_attraction", "icon_invinc"})
    {
        images.push_back({icon, 75, 75});
        // Each icon has a second image of the same size, with fill added to its name.
        images.push_back({std::string(icon) + "fill", 75, 75});
    }
    for (char digit = '0'; digit <= '9'; ++digit)
    {
        // A string of one character, so the digit images are named 0 to 9.
        images.push_back({std::string(1, digit), 64, 64});
    }
    // 39 from the table, 12 from the six icons and their fills, and 10 digits. A new image has to
    // be counted here too.
    ASSERT_EQ(images.size(), 61u);
    for (const Named& named : images)
    {
        // The texture reader tries a DDS first; none is shipped, so the PNG is what it reads.
        EXPECT_FALSE(files::FileExists(DataPath("textures/" + named.name + ".dds"))) << named.name;
        // A stray BMP of the same name is ruled out as well.
        EXPECT_FALSE(files::FileExists(DataPath("textures/" + named.name + ".bmp"))) << named.name;
        Image* image = PngImageRead(DataPath("textures/" + named.name + ".png").c_str());
        ASSERT_NE(image, nullptr) << named.name;
        EXPECT_EQ(image->width, named.width) << named.name;
        EXPECT_EQ(image->height, named.height) << named.name;
        // Picks out the three particle images: the digits are also 64 wide, but their names have a
        // single character.
        if (named.width == 64 && named.name.size() > 1)
        {
            // Particles look the same whether their alpha comes from the image or its brightness.
            for (std::size_t p = 0; p < image->pixels.size(); p += 4)
            {
                // Pixels take four bytes, and the first is compared with the last, the alpha. The
                // assertion stops at the first difference instead of reporting thousands.
                ASSERT_EQ(image->pixels[p], image->pixels[p + 3]) << named.name;
            }
        }
        ImageDestroy(image);
    }
}

TEST(GameData, SoundListsNameShortMonoSamples)
{
    // The number of rows each list must have; a sound added to a list has to be counted here.
    const struct
    {
        const char* list;
        std::size_t count;
    } lists[] = {{"DATA/GAME_SOUNDS.txt", 5}, {"DATA/ACTOR_SOUNDS.txt", 8}, {"DATA/DYNOBJ_SOUNDS.txt", 6}};
    for (const auto& list : lists)
    {
        const auto records = ReadRecords(list.list, 2);
        EXPECT_EQ(records.size(), list.count) << list.list;
        for (const auto& r : records)
        {
            const SoundInfo sound = OpenSound(r[1]);
            // The info means nothing for a sound that did not open, so the test stops here.
            ASSERT_TRUE(sound.opened) << r[1];
            EXPECT_EQ(sound.info.channels, 1) << "placed in 3D: " << r[1];
            EXPECT_GT(sound.info.frames, 0) << r[1];
            // Shorter than half a second: at 44100 samples a second, at most 22049 frames.
            EXPECT_LT(static_cast<double>(sound.info.frames), 0.5 * sound.info.samplerate) << r[1];
        }
    }
}

// Compares layers 2 to 10 with layer 1, which sets the format and length for the rest.
TEST(GameData, MusicLayersShareOneFormatAndLength)
{
    // Switching layers carries the byte position over, so every layer must match the first.
    const SoundInfo first = OpenSound("audio/music/music01.wav");
    ASSERT_TRUE(first.opened);
    EXPECT_EQ(first.info.samplerate, 44100);
    for (int layer = 2; layer <= 10; ++layer)
    {
        char name[32] = {};
        // Pads to two digits: layer 2 gives music02.wav and layer 10 gives music10.wav.
        std::snprintf(name, sizeof(name), "audio/music/music%02d.wav", layer);
        const SoundInfo sound = OpenSound(name);
        ASSERT_TRUE(sound.opened) << name;
        EXPECT_EQ(sound.info.samplerate, first.info.samplerate) << name;
        EXPECT_EQ(sound.info.channels, first.info.channels) << name;
        EXPECT_EQ(sound.info.format, first.info.format) << name;
        EXPECT_EQ(sound.info.frames, first.info.frames) << name;
        // Equal frame counts do not settle this, as WAV files can carry further chunks beside the
        // samples; the size in bytes must agree too.
        EXPECT_EQ(std::filesystem::file_size(DataPath(name)),
                  std::filesystem::file_size(DataPath("audio/music/music01.wav")));
    }
}
