/*
 * Builds a box-figure model and its animation clips for each kind in layout::Kinds() and writes
 * them below a root folder. WriteAll turns a kind into a Look, then a Body of measurements, then a
 * Skeleton, and from these come the skinned mesh and the sampled poses. Mesh, bind matrices and
 * clips share one Body and one node index map, so a change to a proportion or to the node order
 * must reach them together. The mesh is laid out in model space in the rest pose, with y up and
 * the face towards positive z.
 */
#include "Characters.h"

#include "Layout.h"
#include "MeshBuilder.h"
#include "actors/ArmNodes.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Atomic.h"
#include "platform/engine/Clump.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Skin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace characters
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Names for the body's joints, not positions in the skeleton; Skeleton::index turns one into the
// other. The two arms must stay last, just before the count, because NodeIndices treats the values
// below ARM_A as body nodes.
enum Node
{
    PELVIS,
    SPINE,
    CHEST,
    NECK,
    HEAD,
    THIGH_LEFT,
    SHIN_LEFT,
    FOOT_LEFT,
    THIGH_RIGHT,
    SHIN_RIGHT,
    FOOT_RIGHT,
    ARM_A,
    ARM_B,
    CORE_NODE_COUNT
};

// Decides both the shape AddFeature adds and how much room BodyOf leaves for it above the head.
enum class Feature
{
    TopHat,
    Headband,
    HardHat,
    Beret,
    Sunglasses,
    HairBun,
    Bald,
    Guitar
};

// How a group looks: what a player tells the groups apart by at a glance.
struct Look
{
    // LookOf fills this struct by position, so the order of the fields matters.
    RGBA top;
    RGBA legs;
    RGBA skin;
    RGBA shoes;
    std::string topTexture = "tex_cloth";
    // Multiplies the torso's half width; above 1.2 BodyOf makes the torso deeper as well.
    float width = 1.0f;
    Feature feature = Feature::Bald;
    RGBA featureColour;
    // Adds a skirt in the top's colour and gives the shins the skin material in place of the legs'
    // one.
    bool skirt = false;
};

// Makes an opaque colour. Arguments should lie in 0..255, as the casts would wrap others.
RGBA Colour(const int r, const int g, const int b)
{
    return RGBA{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                255};
}

// Kinds 0 to 6 have their own case and any other number gets the guitar look at the end, so a new
// kind without a case still yields a complete model.
Look LookOf(const int kind)
{
    const RGBA skin = Colour(236, 188, 150);
    switch (kind)
    {
        case 0:
            return Look{Colour(40, 90, 220), Colour(30, 30, 60),  skin, Colour(20, 20, 20), "tex_cloth", 1.0f,
                        Feature::TopHat,     Colour(90, 30, 130), false};
        case 1:
            return Look{Colour(220, 30, 30),   Colour(240, 240, 240), skin,
                        Colour(250, 250, 250), "tex_cloth",           0.85f,
                        Feature::Headband,     Colour(255, 255, 255), false};
        case 2:
            return Look{Colour(255, 130, 0), Colour(40, 60, 140), skin, Colour(90, 60, 30), "tex_hivis", 1.1f,
                        Feature::HardHat,    Colour(255, 220, 0), false};
        case 3:
            return Look{Colour(255, 255, 255), Colour(20, 20, 20), Colour(250, 250, 250),
                        Colour(20, 20, 20),    "tex_stripes",      0.9f,
                        Feature::Beret,        Colour(15, 15, 15), false};
        case 4:
            return Look{Colour(25, 25, 30),  Colour(25, 25, 30), Colour(200, 170, 140),
                        Colour(10, 10, 10),  "tex_cloth",        0.95f,
                        Feature::Sunglasses, Colour(5, 5, 5),    false};
        case 5:
            return Look{Colour(190, 140, 220), Colour(190, 140, 220), Colour(240, 200, 170),
                        Colour(120, 60, 60),   "tex_cloth",           1.0f,
                        Feature::HairBun,      Colour(200, 200, 205), true};
        // The width of 1.7 passes BodyOf's 1.2 threshold, so this figure is deeper from front to
        // back as well as wider.
        case 6:
            return Look{Colour(130, 80, 40),
                        Colour(70, 60, 50),
                        skin,
                        Colour(30, 20, 10),
                        "tex_cloth",
                        1.7f,
                        Feature::Bald,
                        skin,
                        false};
        default:
            break;
    }
    return Look{Colour(40, 150, 60), Colour(110, 80, 50), skin, Colour(60, 40, 20), "tex_cloth", 1.0f,
                Feature::Guitar,     Colour(150, 90, 30), false};
}

// Heights of the body for a model of height h standing with its feet 45 below the origin.
struct Body
{
    // BodyOf sets the other fields and leaves this one alone. The joint heights below are y
    // positions in model space, so those under the origin are negative.
    float feet = -layout::kSpawnHeight;
    float height = 90.0f;
    float ankle = 0.0f;
    float knee = 0.0f;
    float hip = 0.0f;
    float shoulder = 0.0f;
    float neck = 0.0f;
    float headTop = 0.0f; // top of the head itself, the hat may go higher
    float torsoHalfWidth = 0.0f;
    float torsoHalfDepth = 0.0f;
    float legOffset = 0.0f;
    float limbHalf = 0.0f;
    float armOffset = 0.0f;
    float hand = 0.0f;
};

// Turns fractions of the model's height into positions measured up from the feet. With feet at -45
// and a height of 90, the knee is at -45 + 22.5 = -22.5, the hip at -45 + 42.3 = -2.7 and the
// shoulder at -45 + 71.1 = 26.1.
Body BodyOf(const layout::KindInfo& kind, const Look& look)
{
    Body b;
    const float h = kind.height;
    b.height = h;
    b.ankle = b.feet + 0.04f * h;
    b.knee = b.feet + 0.25f * h;
    b.hip = b.feet + 0.47f * h;
    b.shoulder = b.feet + 0.79f * h;
    b.neck = b.feet + 0.82f * h;
    // Tall headgear has to fit within the model's full height, so the head stops lower for it. At
    // a height of 90 that leaves 7.2 units above the head, against 2.7 for the other features.
    b.headTop = b.feet + (look.feature == Feature::TopHat || look.feature == Feature::HardHat ||
                                  look.feature == Feature::HairBun
                              ? 0.92f
                              : 0.97f) *
                             h;
    b.torsoHalfWidth = 0.12f * h * look.width;
    b.torsoHalfDepth = 0.07f * h * (look.width > 1.2f ? 1.6f : 1.0f);
    b.legOffset = 0.06f * h;
    b.limbHalf = 0.04f * h;
    // The arm's centre is one limbHalf out from the torso's side. The sleeve is 0.85 limbHalf to
    // each side of that centre, so a thin gap remains between arm and body.
    b.armOffset = b.torsoHalfWidth + b.limbHalf;
    // The hands hang at the hand-hold height the kind's properties give.
    b.hand = kind.handHeight - layout::kSpawnHeight;
    return b;
}

// Where each node sits in the skeleton's order: the arms at the indices the game turns for this
// kind, the body's own nodes first, spare nodes filling the rest.
std::array<int, CORE_NODE_COUNT> NodeIndices(const layout::KindInfo& kind)
{
    const ArmNodes arms = ArmNodesOfKind(kind.kind);
    std::array<int, CORE_NODE_COUNT> index{};
    index[ARM_A] = arms.a;
    index[ARM_B] = arms.b;
    int next = 0;
    // Hands out the free positions in ascending order, stepping over the arms. With arms at 3 and
    // 4, PELVIS, SPINE and CHEST get 0, 1 and 2, and NECK gets 5. The skeleton therefore needs
    // room for at least 13 nodes.
    for (int node = 0; node < ARM_A; ++node)
    {
        // A loop rather than a single test, because the two arm positions may be neighbours.
        while (next == arms.a || next == arms.b)
        {
            ++next;
        }
        index[node] = next;
        ++next;
    }
    return index;
}

// The three vectors run in parallel, one entry per skeleton node, with rotations and translations
// relative to the parent. index is the odd one out: it is looked up by Node and gives the skeleton
// position.
struct Skeleton
{
    std::vector<int> parents;
    std::vector<Quat> bindRotations;
    std::vector<V3d> bindTranslations;
    std::array<int, CORE_NODE_COUNT> index{};
};

Skeleton SkeletonOf(const layout::KindInfo& kind, const Body& b)
{
    Skeleton s;
    s.index = NodeIndices(kind);
    s.parents.assign(kNodeCount, -1);
    s.bindRotations.assign(kNodeCount, Quat{});
    s.bindTranslations.assign(kNodeCount, V3d{});
    const auto& at = s.index;
    // Takes Node names for both node and parent and sends them through the index map, so the calls
    // below read as a plain body tree. A negative parent marks the root.
    const auto set = [&s, &at](const int node, const int parent, const V3d& t)
    {
        s.parents[static_cast<std::size_t>(at[node])] = parent < 0 ? -1 : at[parent];
        s.bindTranslations[static_cast<std::size_t>(at[node])] = t;
    };
    // The hip-to-shoulder distance is split between two joints. For hip -2.7 and shoulder 26.1,
    // the spine rises 8.64 and the chest the remaining 20.16, which puts the chest joint exactly
    // at the shoulder.
    const float spineRise = 0.3f * (b.shoulder - b.hip);
    set(PELVIS, -1, {0.0f, b.hip, 0.0f});
    set(SPINE, PELVIS, {0.0f, spineRise, 0.0f});
    set(CHEST, SPINE, {0.0f, b.shoulder - b.hip - spineRise, 0.0f});
    set(NECK, CHEST, {0.0f, b.neck - b.shoulder, 0.0f});
    set(HEAD, NECK, {0.0f, 0.02f * b.height, 0.0f});
    set(THIGH_LEFT, PELVIS, {b.legOffset, 0.0f, 0.0f});
    set(SHIN_LEFT, THIGH_LEFT, {0.0f, b.knee - b.hip, 0.0f});
    set(FOOT_LEFT, SHIN_LEFT, {0.0f, b.ankle - b.knee, 0.0f});
    set(THIGH_RIGHT, PELVIS, {-b.legOffset, 0.0f, 0.0f});
    set(SHIN_RIGHT, THIGH_RIGHT, {0.0f, b.knee - b.hip, 0.0f});
    set(FOOT_RIGHT, SHIN_RIGHT, {0.0f, b.ankle - b.knee, 0.0f});
    set(ARM_A, CHEST, {-b.armOffset, 0.0f, 0.0f});
    set(ARM_B, CHEST, {b.armOffset, 0.0f, 0.0f});
    // An arm hangs with its own z axis along the model's right row, so a positive turn about it
    // swings the arm backwards and a negative one forwards, as the chain's hand-holding angles
    // expect.
    const V3d up{0.0f, 1.0f, 0.0f};
    // Both arms get the same rest turn, so equal z turns swing them the same way. The mesh is not
    // affected, because the turn is also part of the bind matrix that WriteModel inverts.
    QuatRotate(&s.bindRotations[static_cast<std::size_t>(at[ARM_A])], &up, 90.0f, COMBINE_REPLACE);
    QuatRotate(&s.bindRotations[static_cast<std::size_t>(at[ARM_B])], &up, 90.0f, COMBINE_REPLACE);
    // Spare nodes hang on the chest; they carry no vertices.
    for (int i = 0; i < kNodeCount; ++i)
    {
        bool used = false;
        for (const int node : at)
        {
            used = used || node == i;
        }
        if (!used)
        {
            // Without this a spare node would keep the parent -1 and count as another root.
            s.parents[static_cast<std::size_t>(i)] = at[CHEST];
        }
    }
    return s;
}

// Combines the parent-relative rest transforms into one model-space matrix per node.
std::vector<Matrix> BindMatrices(const Skeleton& s)
{
    std::vector<Matrix> world(kNodeCount);
    // Parents come before their children only through the index map, so resolve in passes.
    std::vector<bool> done(kNodeCount, false);
    // Each pass settles at least one more node as long as the parents form a tree, so kNodeCount
    // passes are enough. A child whose index is lower than its parent's simply waits for a later
    // pass.
    for (int pass = 0; pass < kNodeCount; ++pass)
    {
        for (int i = 0; i < kNodeCount; ++i)
        {
            const std::size_t n = static_cast<std::size_t>(i);
            const int parent = s.parents[n];
            // Skips nodes already settled and those whose parent has no final matrix yet;
            // multiplying by an unfinished parent would misplace the whole branch.
            if (done[n] || (parent >= 0 && !done[static_cast<std::size_t>(parent)]))
            {
                continue;
            }
            InterpFrame frame;
            frame.q = s.bindRotations[n];
            frame.t = s.bindTranslations[n];
            Matrix local;
            KeyFrameToMatrix(&local, &frame);
            if (parent >= 0)
            {
                // The local matrix comes first and the parent's second; matrix products do not
                // commute, so the order has to stay.
                MatrixMultiply(&world[n], &local, &world[static_cast<std::size_t>(parent)]);
            }
            else
            {
                world[n] = local;
            }
            done[n] = true;
        }
    }
    return world;
}

// Shapes belong to the bone set last, so each case sets its bone first. Cases that return have
// already filled the space up to the model's full height, while those that break go on to the
// crown box at the end. BodyMesh passes its skin material as cloth, so that crown has the skin's
// colour.
void AddFeature(MeshBuilder& mesh, const Look& look, const Body& b, const int cloth,
                const int featureMaterial, const std::array<int, CORE_NODE_COUNT>& at)
{
    const float top = b.feet + b.height;
    // Must equal headHalf in BodyMesh, or hats and bands no longer fit the head.
    const float headHalf = 0.075f * b.height;
    switch (look.feature)
    {
        case Feature::TopHat:
            mesh.SetBone(at[HEAD]);
            mesh.AddBox({-headHalf * 1.5f, b.headTop, -headHalf * 1.5f},
                        {headHalf * 1.5f, b.headTop + 1.0f, headHalf * 1.5f}, featureMaterial, 0.0f);
            // The crown starts at the bottom of the brim and ends at the full height: 7.2 units
            // tall on a model of height 90, with the brim taking up the lowest unit.
            mesh.AddCylinder({0.0f, 0.0f, 0.0f}, headHalf * 0.9f, b.headTop, top, featureMaterial, 12);
            return;
        case Feature::Headband:
            mesh.SetBone(at[HEAD]);
            // Five per cent wider than the head, so the band stands out from the skin instead of
            // lying in the same plane.
            mesh.AddBox({-headHalf * 1.05f, b.headTop - 0.06f * b.height, -headHalf * 1.05f},
                        {headHalf * 1.05f, b.headTop - 0.035f * b.height, headHalf * 1.05f}, featureMaterial,
                        0.0f);
            break;
        case Feature::HardHat:
            mesh.SetBone(at[HEAD]);
            mesh.AddBox({-headHalf * 1.4f, b.headTop - 1.0f, -headHalf * 1.5f},
                        {headHalf * 1.4f, b.headTop, headHalf * 1.6f}, featureMaterial, 0.0f);
            // The sphere is centred on the top of the head, so its lower half is hidden inside and
            // its vertical radius brings the dome to the full height. The brim above reaches
            // further towards positive z, the front.
            mesh.AddSphere({0.0f, b.headTop, 0.0f}, {headHalf * 1.05f, top - b.headTop, headHalf * 1.1f},
                           featureMaterial, 4, 10);
            return;
        case Feature::Beret:
            mesh.SetBone(at[HEAD]);
            mesh.AddBox({-headHalf * 1.3f, b.headTop - 1.0f, -headHalf * 1.2f},
                        {headHalf * 1.1f, top, headHalf * 1.2f}, featureMaterial, 0.0f);
            return;
        case Feature::Sunglasses:
            mesh.SetBone(at[HEAD]);
            // Starts at the same height as the eyes in BodyMesh and covers them. On a height of 90
            // the glasses are 2.7 tall against 2, and reach out to z 7.425 against 7.35.
            mesh.AddBox({-headHalf * 1.05f, b.neck + 0.09f * b.height, headHalf * 0.9f},
                        {headHalf * 1.05f, b.neck + 0.12f * b.height, headHalf * 1.1f}, featureMaterial,
                        0.0f);
            // The second box, on the front of the torso, has to follow the chest and not the head.
            mesh.SetBone(at[CHEST]);
            mesh.AddBox({-0.03f * b.height, b.shoulder - 0.08f * b.height, b.torsoHalfDepth},
                        {0.03f * b.height, b.shoulder, b.torsoHalfDepth + 0.5f},
                        mesh.AddMaterial("tex_cloth", Colour(240, 240, 240)), 0.0f);
            break;
        case Feature::HairBun:
            mesh.SetBone(at[HEAD]);
            // Centre and vertical radius are both half the gap above the head, so the bun spans
            // exactly from headTop to the full height.
            mesh.AddSphere({0.0f, b.headTop + 0.5f * (top - b.headTop), -0.02f * b.height},
                           {0.05f * b.height, 0.5f * (top - b.headTop), 0.05f * b.height}, featureMaterial, 4,
                           8);
            return;
        case Feature::Guitar:
            mesh.SetBone(at[SPINE]);
            // Negative z puts the instrument on the back, and the 0.01 gap keeps its face out of
            // the plane of the torso. It rides on the spine bone, so it leans with the body.
            mesh.AddBox({-0.1f * b.height, b.hip, -b.torsoHalfDepth - 0.05f * b.height},
                        {0.1f * b.height, b.hip + 0.2f * b.height, -b.torsoHalfDepth - 0.01f},
                        featureMaterial, 0.0f);
            mesh.AddBox(
                {-0.02f * b.height, b.hip + 0.2f * b.height, -b.torsoHalfDepth - 0.035f * b.height},
                {0.02f * b.height, b.shoulder + 0.1f * b.height, -b.torsoHalfDepth - 0.015f * b.height},
                featureMaterial, 0.0f);
            // Back to the head bone; otherwise the headgear would move with the spine.
            mesh.SetBone(at[HEAD]);
            mesh.AddBox({-headHalf * 1.1f, b.headTop - 1.0f, -headHalf * 1.1f},
                        {headHalf * 1.1f, top, headHalf * 1.5f},
                        mesh.AddMaterial("tex_cloth", Colour(70, 70, 70)), 0.0f);
            return;
        case Feature::Bald:
            break;
    }
    // Hair or a bald crown: the head reaches the model's full height.
    mesh.SetBone(at[HEAD]);
    mesh.AddBox({-headHalf * 0.6f, b.headTop, -headHalf * 0.6f}, {headHalf * 0.6f, top, headHalf * 0.6f},
                cloth, 0.0f);
}

// Builds the figure from parts that each hang rigidly on one bone, placed where they are in the
// rest pose. Because positions are in model space, every part must agree with the joint heights
// SkeletonOf takes from the same Body.
MeshBuilder BodyMesh(const Look& look, const Body& b, const std::array<int, CORE_NODE_COUNT>& at)
{
    MeshBuilder mesh;
    const int top = mesh.AddMaterial(look.topTexture, look.top);
    const int legs = mesh.AddMaterial("tex_cloth", look.legs);
    const int skin = mesh.AddMaterial("tex_skin", look.skin);
    const int shoes = mesh.AddMaterial("tex_cloth", look.shoes);
    const int eyes = mesh.AddMaterial("tex_cloth", Colour(20, 20, 30));
    const int feature = mesh.AddMaterial("tex_cloth", look.featureColour);
    const float l = b.limbHalf;
    const float w = b.torsoHalfWidth;
    const float d = b.torsoHalfDepth;

    mesh.SetBone(at[PELVIS]);
    // Reaches below the hip and so overlaps the tops of the thighs, which keeps the join covered
    // when the legs swing.
    mesh.AddBox({-w * 0.9f, b.hip - 0.06f * b.height, -d}, {w * 0.9f, b.hip + 0.05f * b.height, d}, legs,
                0.0f);
    if (look.skirt)
    {
        // Still on the pelvis bone, so the skirt does not follow the thighs. It ends just above
        // the knee.
        mesh.AddBox({-w * 1.1f, b.knee + 0.02f * b.height, -d * 1.3f}, {w * 1.1f, b.hip, d * 1.3f}, top,
                    0.0f);
    }
    mesh.SetBone(at[SPINE]);
    // The torso is cut at 0.12 of the height below the shoulder so that spine and chest can turn
    // separately. Both boxes use the same expression for the cut; change them together or a gap
    // opens.
    mesh.AddBox({-w, b.hip + 0.05f * b.height, -d}, {w, b.shoulder - 0.12f * b.height, d}, top, 1.0f / 16.0f);
    mesh.SetBone(at[CHEST]);
    mesh.AddBox({-w, b.shoulder - 0.12f * b.height, -d}, {w, b.shoulder + 0.02f * b.height, d}, top,
                1.0f / 16.0f);
    mesh.SetBone(at[NECK]);
    mesh.AddBox({-0.3f * l, b.shoulder, -0.3f * l}, {0.3f * l, b.neck + 0.02f * b.height, 0.3f * l}, skin,
                0.0f);
    mesh.SetBone(at[HEAD]);
    const float headHalf = 0.075f * b.height;
    mesh.AddBox({-headHalf, b.neck + 0.02f * b.height, -headHalf}, {headHalf, b.headTop, headHalf}, skin,
                0.0f);
    // Eyes on the front of the face show which way a character faces.
    const float eyeY = b.neck + 0.09f * b.height;
    // The eyes stand out 0.6 units from the face; flush with it they would share its plane.
    mesh.AddBox({-0.6f * headHalf, eyeY, headHalf}, {-0.2f * headHalf, eyeY + 2.0f, headHalf + 0.6f}, eyes,
                0.0f);
    mesh.AddBox({0.2f * headHalf, eyeY, headHalf}, {0.6f * headHalf, eyeY + 2.0f, headHalf + 0.6f}, eyes,
                0.0f);
    // Leaves the mesh on whichever bone the feature used last, so the limbs below set their own.
    AddFeature(mesh, look, b, skin, feature, at);

    // The rows of sides and the entries of legX go together: left is positive x, as in SkeletonOf.
    const int sides[2][3] = {{THIGH_LEFT, SHIN_LEFT, FOOT_LEFT}, {THIGH_RIGHT, SHIN_RIGHT, FOOT_RIGHT}};
    const float legX[2] = {b.legOffset, -b.legOffset};
    for (int s = 0; s < 2; ++s)
    {
        const float x = legX[s];
        mesh.SetBone(at[sides[s][0]]);
        mesh.AddBox({x - l, b.knee, -l}, {x + l, b.hip, l}, legs, 0.0f);
        mesh.SetBone(at[sides[s][1]]);
        mesh.AddBox({x - 0.9f * l, b.ankle, -0.9f * l}, {x + 0.9f * l, b.knee, 0.9f * l},
                    look.skirt ? skin : legs, 0.0f);
        mesh.SetBone(at[sides[s][2]]);
        // The shoe reaches 2.2 limb halves forward but one back, so the toes point to positive z.
        mesh.AddBox({x - l, b.feet, -l}, {x + l, b.ankle, 2.2f * l}, shoes, 0.0f);
    }
    // ARM_A is on the negative x side here and in SkeletonOf; swapping one without the other would
    // tie each arm to the far shoulder.
    const int arms[2] = {ARM_A, ARM_B};
    const float armX[2] = {-b.armOffset, b.armOffset};
    for (int s = 0; s < 2; ++s)
    {
        const float x = armX[s];
        mesh.SetBone(at[arms[s]]);
        // The sleeve stops 0.08 of the height above the hand position and the skin-coloured hand
        // fills the rest, so the fingertips end exactly at b.hand.
        mesh.AddBox({x - 0.85f * l, b.hand + 0.08f * b.height, -0.85f * l},
                    {x + 0.85f * l, b.shoulder + 0.02f * b.height, 0.85f * l}, top, 0.0f);
        mesh.AddBox({x - 0.7f * l, b.hand, -0.7f * l}, {x + 0.7f * l, b.hand + 0.08f * b.height, 0.7f * l},
                    skin, 0.0f);
    }
    return mesh;
}

// One pose of the skeleton: turns in degrees about each node's own axes, and the pelvis's shift.
struct Pose
{
    // Indexed by Node, not by skeleton position; KeyOf does the translation.
    std::array<V3d, CORE_NODE_COUNT> turn{};
    // Added to the pelvis's rest position, so it moves the whole body.
    V3d pelvisShift;
};

// Fall runs once from standing to lying. The others are cycles whose pose at phase 1 matches phase
// 0.
enum class Clip
{
    Walk,
    ChainRun,
    ChainWalk,
    Fall,
    Run,
    Dazed
};

// Eases from 0 to 1 with no speed at either end, and holds the end values outside that range. An
// input of 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives 0.5.
float Smooth(const float t)
{
    const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return c * c * (3.0f - 2.0f * c);
}

// A stride: legs swing opposite each other, knees bend on the way forward, arms swing against the
// legs (armSwing 0 keeps them hanging, for the hand-in-hand clips).
Pose Stride(const float phase, const float legSwing, const float kneeBend, const float armSwing,
            const float lean, const float bob)
{
    // Walk shows the pattern. At phase 0 the thighs are level, the left knee is bent 30 degrees
    // and the pelvis is 1.5 low. At phase 0.25 the thighs are at -25 and 25, the knees are
    // straight and the pelvis is back at its rest height.
    Pose p;
    const float s = std::sin(2.0f * kPi * phase);
    const float c = std::cos(2.0f * kPi * phase);
    p.turn[THIGH_LEFT].x = -legSwing * s;
    p.turn[THIGH_RIGHT].x = legSwing * s;
    // Clamping at zero keeps a knee from bending the wrong way. The left one bends while its thigh
    // moves forward, the right one half a cycle later.
    p.turn[SHIN_LEFT].x = kneeBend * std::max(0.0f, c);
    p.turn[SHIN_RIGHT].x = kneeBend * std::max(0.0f, -c);
    // Arms swing about z where legs use x, because their rest turn has laid z across the body.
    // ARM_B is on the left leg's side and swings against that leg.
    p.turn[ARM_B].z = armSwing * s;
    p.turn[ARM_A].z = -armSwing * s;
    p.turn[SPINE].x = lean;
    p.turn[HEAD].x = -0.5f * lean;
    // The absolute value makes the body bob twice per cycle, once for each step, between -bob and
    // 0, so it never rises above the rest height.
    p.pelvisShift.y = bob * std::fabs(s) - bob;
    return p;
}

// Expects a phase from 0 to 1. The body's measurements matter just for the fall; the strides are
// angles and small fixed shifts.
Pose PoseAt(const Clip clip, const float phase, const Body& b)
{
    switch (clip)
    {
        case Clip::Walk:
            return Stride(phase, 25.0f, 30.0f, 22.0f, 3.0f, 1.5f);
        case Clip::ChainRun:
            return Stride(phase, 35.0f, 50.0f, 0.0f, 8.0f, 2.0f);
        case Clip::ChainWalk:
            return Stride(phase, 22.0f, 25.0f, 0.0f, 3.0f, 1.0f);
        case Clip::Run:
            return Stride(phase, 42.0f, 60.0f, 45.0f, 12.0f, 2.5f);
        case Clip::Dazed:
        {
            // A stagger: the body sways, the head lolls, the feet shuffle and the arms reach out.
            Pose p = Stride(phase, 10.0f, 12.0f, 0.0f, 6.0f, 1.0f);
            const float s = std::sin(2.0f * kPi * phase);
            // Spine and pelvis lean opposite ways, so the upper body partly makes up for the sway.
            // The head's sine is shifted by one radian to put it out of step with both.
            p.turn[PELVIS].z = 8.0f * s;
            p.turn[SPINE].z = -6.0f * s;
            p.turn[HEAD].z = 14.0f * std::sin(2.0f * kPi * phase + 1.0f);
            // The base angles mirror each other, one arm to each side, while the 10 * s part has
            // the same sign and tilts both together: 15 to 35 on one side, -35 to -15 on the
            // other.
            p.turn[ARM_A].x = 25.0f + 10.0f * s;
            p.turn[ARM_B].x = -25.0f + 10.0f * s;
            p.pelvisShift.x = 3.0f * s;
            return p;
        }
        case Clip::Fall:
            break;
    }
    // Falling on the back: the body tips over backwards and comes to rest on the ground.
    Pose p;
    const float t = Smooth(phase);
    p.turn[PELVIS].x = -85.0f * t;
    p.turn[SPINE].x = 10.0f * t;
    p.turn[HEAD].x = 20.0f * t;
    // Uses the raw phase in half a sine wave, so the thighs kick up to -25 and -10 degrees midway
    // and are straight again at the end.
    p.turn[THIGH_LEFT].x = -25.0f * std::sin(kPi * phase);
    p.turn[THIGH_RIGHT].x = -10.0f * std::sin(kPi * phase);
    p.turn[SHIN_LEFT].x = 30.0f * t;
    p.turn[SHIN_RIGHT].x = 15.0f * t;
    p.turn[ARM_A].x = 70.0f * t;
    p.turn[ARM_B].x = -70.0f * t;
    p.turn[ARM_A].z = -60.0f * t;
    p.turn[ARM_B].z = -40.0f * t;
    // Lowers the pelvis to 0.08 of the height above the feet. With feet -45, height 90 and hip
    // -2.7 the shift ends at -35.1, which leaves the pelvis at -37.8.
    p.pelvisShift.y = (b.feet + 0.08f * b.height - b.hip) * t;
    p.pelvisShift.z = -0.2f * b.height * t;
    return p;
}

// node is a skeleton position here. The key starts from the rest transform, so a spare node, which
// matches no entry in the index map, simply keeps its rest pose in every clip.
KeyFrame KeyOf(const Skeleton& s, const int node, const Pose& pose, const float time)
{
    KeyFrame key;
    key.time = time;
    const std::size_t n = static_cast<std::size_t>(node);
    key.q = s.bindRotations[n];
    key.t = s.bindTranslations[n];
    for (int core = 0; core < CORE_NODE_COUNT; ++core)
    {
        if (s.index[static_cast<std::size_t>(core)] != node)
        {
            continue;
        }
        // Turns act in the node's own frame, after its rest orientation: z, then y, then x.
        const V3d& turn = pose.turn[static_cast<std::size_t>(core)];
        const V3d axisX{1.0f, 0.0f, 0.0f};
        const V3d axisY{0.0f, 1.0f, 0.0f};
        const V3d axisZ{0.0f, 0.0f, 1.0f};
        QuatRotate(&key.q, &axisZ, turn.z, COMBINE_PRECONCAT);
        QuatRotate(&key.q, &axisY, turn.y, COMBINE_PRECONCAT);
        QuatRotate(&key.q, &axisX, turn.x, COMBINE_PRECONCAT);
        // Other joints keep their rest translation, which holds the bone lengths constant while
        // the body moves.
        if (core == PELVIS)
        {
            key.t.x += pose.pelvisShift.x;
            key.t.y += pose.pelvisShift.y;
            key.t.z += pose.pelvisShift.z;
        }
    }
    return key;
}

// Samples the clip at 13 evenly spaced times and writes a track for every node, spare ones
// included, so the tracks have matching keys. The animation is destroyed whether or not the write
// succeeds.
bool WriteClip(const Skeleton& s, const Body& b, const Clip clip, const float duration,
               const std::string& path)
{
    // Loops end on their first pose, so they wrap without a jump; the fall ends lying down.
    const int steps = 12;
    Animation* animation = AnimationCreate(kNodeCount, duration);
    if (animation == nullptr)
    {
        return false;
    }
    for (int node = 0; node < kNodeCount; ++node)
    {
        std::vector<KeyFrame>& track = animation->tracks[static_cast<std::size_t>(node)];
        // Drops any keys the new animation came with, so the track holds just the sampled ones.
        track.clear();
        for (int k = 0; k <= steps; ++k)
        {
            const float phase = static_cast<float>(k) / static_cast<float>(steps);
            // Sine of two pi in floats is not exactly zero, so the last key of a loop is computed
            // from phase 0 itself. Its time still comes from phase: in a 0.6 second clip the last
            // key repeats the first pose at 0.6.
            const float loopPhase = k == steps && clip != Clip::Fall ? 0.0f : phase;
            track.push_back(KeyOf(s, node, PoseAt(clip, loopPhase, b), phase * duration));
        }
    }
    const bool ok = AnimationWrite(animation, path.c_str());
    AnimationDestroy(animation);
    if (!ok)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

// Packs mesh and skeleton into one clump and writes it. mesh and s must come from the same index
// map, as the vertices refer to bones by skeleton position.
bool WriteModel(const layout::KindInfo& kind, const Skeleton& s, const MeshBuilder& mesh,
                const std::string& path)
{
    Geometry* geometry = mesh.MakeGeometry(kNodeCount);
    if (geometry == nullptr || geometry->skin == nullptr)
    {
        GeometryDestroy(geometry);
        return false;
    }
    const std::vector<Matrix> bind = BindMatrices(s);
    for (int i = 0; i < kNodeCount; ++i)
    {
        // The inverse takes a vertex from model space into its bone's space. In the rest pose it
        // cancels the bone's own matrix, so the mesh appears just as BodyMesh laid it out.
        MatrixInvert(&geometry->skin->inverseBindMatrices[static_cast<std::size_t>(i)],
                     &bind[static_cast<std::size_t>(i)]);
    }
    Clump* clump = ClumpCreate();
    Frame* root = FrameCreate();
    FrameSetName(root, "actor_" + kind.group);
    ClumpSetFrame(clump, root);
    // The skeleton hangs below the root frame, where the game looks for it.
    Frame* skeletonFrame = FrameCreate();
    FrameSetName(skeletonFrame, "skeleton");
    FrameAddChild(root, skeletonFrame);
    ClumpSetFrame(clump, root);
    AnimHierarchy* hierarchy = HierarchyCreate(kNodeCount, s.parents.data(), nullptr);
    FrameSetHierarchy(skeletonFrame, hierarchy);
    Atomic* atomic = AtomicCreate();
    AtomicSetFrame(atomic, root);
    AtomicSetGeometry(atomic, geometry);
    // The atomic is still written with this geometry below, so the call gives up this function's
    // own hold and relies on the atomic keeping one.
    GeometryDestroy(geometry);
    ClumpAddAtomic(clump, atomic);
    SkinAtomicSetHierarchy(atomic, hierarchy);
    // A hierarchy that could not be made skips the write and counts as a failure, but the clump is
    // still destroyed.
    const bool ok = hierarchy != nullptr && ClumpWrite(clump, path.c_str());
    ClumpDestroy(clump);
    if (!ok)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}
} // namespace

// Returns true when every file was written. The write call stands before && ok on purpose: a
// failure is remembered, yet the remaining files are still attempted. Put the other way round, the
// first failure would skip the rest.
bool WriteAll(const std::string& root)
{
    bool ok = true;
    for (const layout::KindInfo& kind : layout::Kinds())
    {
        const Look look = LookOf(kind.kind);
        const Body body = BodyOf(kind, look);
        const Skeleton skeleton = SkeletonOf(kind, body);
        const MeshBuilder mesh = BodyMesh(look, body, skeleton.index);
        ok = WriteModel(kind, skeleton, mesh, root + "/models/actors/" + kind.modelFile) && ok;
        // Clips are filed by group while the model goes by its own file name, so kinds that shared
        // a group would overwrite each other's clips.
        const std::string folder = root + "/models/anims/" + kind.group + "/";
        ok = WriteClip(skeleton, body, Clip::Walk, 1.0f, folder + "walk.anm") && ok;
        ok = WriteClip(skeleton, body, Clip::ChainRun, 0.6f, folder + "chainRun.anm") && ok;
        ok = WriteClip(skeleton, body, Clip::ChainWalk, 1.0f, folder + "chainwalk.anm") && ok;
        // Every kind falls for the same time, whichever fall the game takes as its measure.
        ok = WriteClip(skeleton, body, Clip::Fall, 1.0f, folder + "fall.anm") && ok;
        // Kind 0 gets a separate run clip and no dazed one; the other kinds get dazed.anm instead.
        if (kind.kind == 0)
        {
            ok = WriteClip(skeleton, body, Clip::Run, 0.55f, folder + "run.anm") && ok;
        }
        else
        {
            // The pursuers' "dazed" clip is what they play while they chase: a run.
            const bool pursuer = kind.kind == 4;
            // Clip and duration are chosen by the same test and belong together: the run cycle
            // takes 0.55 seconds, the stagger 1.2.
            ok = WriteClip(skeleton, body, pursuer ? Clip::Run : Clip::Dazed, pursuer ? 0.55f : 1.2f,
                           folder + "dazed.anm") &&
                 ok;
        }
    }
    return ok;
}

} // namespace characters
