/*
 * Builds the level's models from fixed shapes and the layout tables, and writes them to disk.
 * Props, statics and mirrors each become a mesh that WriteSingleAtomicClump wraps and saves, while
 * the world gathers floors, solids and decorations into one geometry. A static keeps its vertices
 * around the origin and takes its place from the frame; the world's vertices carry their final
 * positions. A failed file is reported, the remaining ones are still tried, and the result is
 * false.
 */
#include "Models.h"

#include "Layout.h"
#include "MeshBuilder.h"

#include "platform/engine/Atomic.h"
#include "platform/engine/Clump.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/World.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace models
{
namespace
{
constexpr float kPi = 3.14159265358979f;
const RGBA kWhite{255, 255, 255, 255};

RGBA Colour(const int r, const int g, const int b)
{
    return RGBA{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                255};
}

// Hands ok back unchanged, so a writer can report and return in one statement.
bool Report(const bool ok, const std::string& path)
{
    if (!ok)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

MeshBuilder Crate()
{
    MeshBuilder mesh;
    const int wood = mesh.AddMaterial("tex_crate", kWhite);
    mesh.AddBox({-12.0f, -12.0f, -12.0f}, {12.0f, 12.0f, 12.0f}, wood, 0.0f);
    return mesh;
}

MeshBuilder Barrel()
{
    MeshBuilder mesh;
    const int wood = mesh.AddMaterial("tex_barrel", kWhite);
    const int band = mesh.AddMaterial("tex_metal", Colour(90, 90, 96));
    mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 18.0f, -30.0f, 30.0f, wood, 16);
    mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 17.0f, -20.0f, -16.0f, band, 16);
    mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 17.0f, 16.0f, 20.0f, band, 16);
    return mesh;
}

MeshBuilder Ball()
{
    MeshBuilder mesh;
    const int skin = mesh.AddMaterial("tex_ball", kWhite);
    mesh.AddSphere({0.0f, 0.0f, 0.0f}, {15.0f, 15.0f, 15.0f}, skin, 8, 12);
    return mesh;
}

MeshBuilder Can()
{
    MeshBuilder mesh;
    const int tin = mesh.AddMaterial("tex_can", kWhite);
    mesh.AddCylinder({0.0f, 0.0f, 0.0f}, 5.0f, -8.0f, 8.0f, tin, 12);
    return mesh;
}

// A shopping trolley: a wire basket on a chassis with four wheels, long along z.
MeshBuilder Trolley()
{
    MeshBuilder mesh;
    const int wire = mesh.AddMaterial("tex_wire", kWhite);
    const int frame = mesh.AddMaterial("tex_metal", Colour(200, 200, 210));
    const int wheel = mesh.AddMaterial("tex_metal", Colour(40, 40, 40));
    const int handle = mesh.AddMaterial("tex_metal", Colour(220, 40, 40));
    // The parts together span 30 units either way in x, 35 in y and 50 in z, so the trolley is
    // already centred. Moving one outermost part alone would make WriteProp shift the whole model.
    mesh.AddBox({-30.0f, 5.0f, -45.0f}, {30.0f, 30.0f, 50.0f}, wire, 0.0f);
    mesh.AddBox({-25.0f, -28.0f, -45.0f}, {25.0f, -24.0f, 45.0f}, frame, 0.0f);
    mesh.AddBox({-3.0f, -24.0f, -45.0f}, {3.0f, 5.0f, -40.0f}, frame, 0.0f);
    mesh.AddBox({-28.0f, 30.0f, -50.0f}, {28.0f, 35.0f, -46.0f}, handle, 0.0f);
    const float wheels[4][2] = {{-22.0f, -40.0f}, {22.0f, -40.0f}, {-22.0f, 40.0f}, {22.0f, 40.0f}};
    for (const auto& w : wheels)
    {
        // Each wheel reaches from y -35 up to the chassis's underside at -28. The first one covers
        // x -25 to -19 and z -45 to -35.
        mesh.AddBox({w[0] - 3.0f, -35.0f, w[1] - 5.0f}, {w[0] + 3.0f, -28.0f, w[1] + 5.0f}, wheel, 0.0f);
    }
    return mesh;
}

// The race door: thickness along x, height along y, width along z, so the code's yaw lines it up
// with the gate.
MeshBuilder Door()
{
    MeshBuilder mesh;
    const int panel = mesh.AddMaterial("tex_door", kWhite);
    // Half extents put the origin in the panel's middle: a width of 490 runs from z -245 to 245.
    const float hx = 0.5f * layout::kDoorThickness;
    const float hy = 0.5f * layout::kDoorHeight;
    const float hz = 0.5f * layout::kDoorWidth;
    mesh.AddBox({-hx, -hy, -hz}, {hx, hy, hz}, panel, 0.0f);
    return mesh;
}

MeshBuilder Placeholder()
{
    MeshBuilder mesh;
    const int grey = mesh.AddMaterial("tex_crate", Colour(160, 160, 160));
    mesh.AddBox({-5.0f, -5.0f, -5.0f}, {5.0f, 5.0f, 5.0f}, grey, 0.0f);
    return mesh;
}

// Takes the mesh by value because centring changes it.
bool WriteProp(MeshBuilder mesh, const std::string& path)
{
    // The physics shape is centred on the model's origin, so the model's box must be too.
    mesh.CenterOnOrigin();
    return WriteSingleAtomicClump(mesh, 0.0f, 0.0f, 0.0f, path);
}

// A static's collision model: a box spanning its full size around the root frame's position.
MeshBuilder CollisionBox(const layout::SolidBlock& block)
{
    MeshBuilder mesh;
    const int plain = mesh.AddMaterial("", kWhite);
    // The block's centre is left out on purpose: WriteStatics puts it in the frame, and adding it
    // here too would move the block twice. The shape is not looked at, so cylinders and spheres
    // also get a box.
    const V3d half{0.5f * block.size.x, 0.5f * block.size.y, 0.5f * block.size.z};
    mesh.AddBox({-half.x, -half.y, -half.z}, {half.x, half.y, half.z}, plain, 0.0f);
    return mesh;
}

// Adds a solid to the world mesh at its final position. A box centred at y 40 and 120 high spans
// -20 to 100, but is drawn from 0 to 100.
void AddVisibleSolid(MeshBuilder& mesh, const layout::SolidBlock& block)
{
    if (block.texture.empty())
    {
        return;
    }
    const int material = mesh.AddMaterial(block.texture, kWhite);
    const V3d& c = block.centre;
    const V3d half{0.5f * block.size.x, 0.5f * block.size.y, 0.5f * block.size.z};
    // What shows stands on the visible floor; the collision part below it is buried.
    const float top = c.y + half.y;
    switch (block.shape)
    {
        case layout::BlockShape::Cylinder:
            // The radius is half of size.x; size.z has no effect on a cylinder.
            mesh.AddCylinder({c.x, 0.0f, c.z}, half.x, 0.0f, top, material, 16);
            return;
        case layout::BlockShape::Sphere:
            // A sphere keeps its true centre and is not cut off at the floor.
            mesh.AddSphere(c, half, material, 8, 12);
            return;
        case layout::BlockShape::Box:
            break;
    }
    // One image covers 128 units, so a wall 512 long shows four.
    mesh.AddBox({c.x - half.x, 0.0f, c.z - half.z}, {c.x + half.x, top, c.z + half.z}, material,
                1.0f / 128.0f);
}

std::vector<V2d> PuddleOutline()
{
    // An irregular blob that touches all four extents, so the view window frames it exactly.
    std::vector<V2d> outline;
    // Points lie 15 degrees apart. The count must be divisible by four, so that points 0, 6, 12
    // and 18 fall on the axes, where they are pinned below.
    const int count = 24;
    for (int i = 0; i < count; ++i)
    {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
        // Scales the ellipse by a factor that stays between 0.82 and 1.06.
        const float wobble =
            1.0f - 0.12f * std::sin(3.0f * a) * std::sin(3.0f * a) - 0.06f * std::sin(5.0f * a + 1.0f);
        float x = 160.0f * wobble * std::cos(a);
        float y = 100.0f * wobble * std::sin(a);
        // The wobble alone would miss the extents: at point 0 it is about 0.95, which gives x 152
        // instead of 160.
        if (i == 0)
        {
            x = 160.0f;
        }
        else if (i == count / 4)
        {
            y = 100.0f;
        }
        else if (i == count / 2)
        {
            x = -160.0f;
        }
        else if (i == 3 * count / 4)
        {
            y = -100.0f;
        }
        outline.push_back(V2d{x, y});
    }
    return outline;
}

// The outline must suit AddFanXY: counter-clockwise around the origin. The surface faces +z and
// its frame stays at the origin.
bool WriteSurface(const std::vector<V2d>& outline, const std::string& path)
{
    MeshBuilder mesh;
    const int glass = mesh.AddMaterial("tex_mirror", kWhite);
    mesh.AddFanXY(outline, glass);
    return WriteSingleAtomicClump(mesh, 0.0f, 0.0f, 0.0f, path);
}

// ex and ey are half sizes, so 150 and 120 make a surface of 300 by 240. The corners run
// counter-clockwise seen from +z.
std::vector<V2d> RectangleOutline(const float ex, const float ey)
{
    return {V2d{ex, ey}, V2d{-ex, ey}, V2d{-ex, -ey}, V2d{ex, -ey}};
}
} // namespace

bool WriteSingleAtomicClump(const MeshBuilder& mesh, const float x, const float y, const float z,
                            const std::string& path)
{
    // Made before the clump and frame, so the early return has nothing else to release.
    Geometry* geometry = mesh.MakeGeometry(0);
    if (geometry == nullptr)
    {
        return Report(false, path);
    }
    Clump* clump = ClumpCreate();
    Frame* frame = FrameCreate();
    const V3d position{x, y, z};
    FrameTranslate(frame, &position, COMBINE_REPLACE);
    // The clump and its atomic share this one frame, so the position applies to the model once.
    ClumpSetFrame(clump, frame);
    Atomic* atomic = AtomicCreate();
    AtomicSetFrame(atomic, frame);
    AtomicSetGeometry(atomic, geometry);
    // Gives up this function's own reference; the atomic still needs the geometry for the write
    // below.
    GeometryDestroy(geometry);
    ClumpAddAtomic(clump, atomic);
    const bool ok = ClumpWrite(clump, path.c_str());
    // Only after the write, as the clump holds everything that is saved.
    ClumpDestroy(clump);
    return Report(ok, path);
}

bool WriteProps(const std::string& root)
{
    const std::string folder = root + "/models/";
    bool ok = WriteProp(Crate(), folder + "prop_crate.dff");
    // The call stands before "&& ok" so that it runs even after a failure; the other way round,
    // the first failure would skip every later prop.
    ok = WriteProp(Barrel(), folder + "prop_barrel.dff") && ok;
    ok = WriteProp(Ball(), folder + "prop_ball.dff") && ok;
    ok = WriteProp(Can(), folder + "prop_can.dff") && ok;
    ok = WriteProp(Trolley(), folder + "prop_trolley.dff") && ok;
    ok = WriteProp(Door(), folder + "prop_door.dff") && ok;
    ok = WriteProp(Placeholder(), folder + "prop_placeholder.dff") && ok;
    return ok;
}

bool WriteStatics(const std::string& root)
{
    bool ok = true;
    for (const layout::SolidBlock& block : layout::Solids())
    {
        // The box is built around the origin and the frame carries the block's centre. Each block
        // needs its own file name, as equal names lead to the same path.
        ok = WriteSingleAtomicClump(CollisionBox(block), block.centre.x, block.centre.y, block.centre.z,
                                    root + "/models/" + block.file) &&
             ok;
    }
    return ok;
}

bool WriteMirrors(const std::string& root)
{
    const std::string folder = root + "/models/";
    bool ok = WriteSurface(PuddleOutline(), folder + "puddle.dff");
    ok = WriteSurface(RectangleOutline(150.0f, 120.0f), folder + "mirrorSmall.dff") && ok;
    ok = WriteSurface(RectangleOutline(300.0f, 150.0f), folder + "mirrorLarge.dff") && ok;
    return ok;
}

// Everything goes into one mesh, where AddMaterial lets patches and blocks with the same texture
// share a material. Decorations are added here but not in WriteStatics, so they get no collision
// model.
bool WriteWorld(const std::string& root)
{
    MeshBuilder mesh;
    for (const layout::FloorPatch& patch : layout::Floors())
    {
        const int material = mesh.AddMaterial(patch.texture, kWhite);
        mesh.AddFloor(patch.x0, patch.z0, patch.x1, patch.z1, patch.y, material, patch.uvScale);
    }
    for (const layout::SolidBlock& block : layout::Solids())
    {
        AddVisibleSolid(mesh, block);
    }
    for (const layout::VisualBlock& block : layout::Decorations())
    {
        const int material = mesh.AddMaterial(block.texture, kWhite);
        mesh.AddBox(block.low, block.high, material, 1.0f / 128.0f);
    }
    Geometry* geometry = mesh.MakeGeometry(0);
    World* world = WorldCreate();
    WorldAddGeometry(world, geometry);
    GeometryDestroy(geometry);
    const std::string path = root + "/models/WORLD/BSP_WORLD_FINALE.bsp";
    const bool ok = WorldWrite(world, path.c_str());
    WorldDestroy(world);
    return Report(ok, path);
}

} // namespace models
