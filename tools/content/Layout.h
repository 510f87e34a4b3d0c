#pragma once

#include "platform/engine/EngineTypes.h"

#include <string>
#include <vector>

// The one description of the level: every solid block feeds both the physics statics (one model
// file each) and the visible world, so what the player sees is what the player bumps into.
namespace layout
{

enum class BlockShape
{
    Box,
    Cylinder,
    Sphere
};

// A static: an invisible collision model placed by its root frame, drawn by the world.
struct SolidBlock
{
    int id = 0;
    std::string file;
    BlockShape shape = BlockShape::Box;
    V3d centre;
    V3d size;
    // The world's texture for it; empty for the physics floor, which the world draws as ground.
    std::string texture;
};

// Drawn only: gatehouses hiding the open doors, painted lines, pen markings.
struct VisualBlock
{
    V3d low;
    V3d high;
    std::string texture;
};

struct FloorPatch
{
    float x0 = 0.0f;
    float z0 = 0.0f;
    float x1 = 0.0f;
    float z1 = 0.0f;
    float y = 0.0f;
    std::string texture;
    // Texture repeats per unit; 0 stretches one image over the patch.
    float uvScale = 0.0f;
};

struct KindInfo
{
    int kind = 0;
    std::string group;     // the clip folder below models/anims/
    std::string modelFile; // below models/actors/
    std::string soundFile; // below audio/sfx/
    float handHeight = 50.0f;
    float armLength = 25.0f;
    std::string strong;
    std::string weak;
    float radius = 12.0f;
    float height = 90.0f; // the model's height from its feet
};

struct ActorSpawn
{
    int kind = 0;
    float x = 0.0f;
    float z = 0.0f;
    int route = 0;
};

struct DynamicObject
{
    int type = 0;
    V3d position;
    float yaw = 0.0f;
    int startsAwake = 0;
    int alwaysSpawn = 0;
};

struct DynamicType
{
    int type = 0;
    std::string file;
    std::string shape;
    float mass = 0.0f;
    int soundId = 0;
};

struct Portal
{
    int neighbour = 0;
    V2d middle;
    float halfWidth = 0.0f;
};

// A convex walkable area, counter-clockwise in (x, z).
struct Area
{
    int id = 0;
    std::vector<V2d> polygon;
    std::vector<Portal> portals;
};

struct TourKey
{
    float parameter = 0.0f;
    V3d point;
};

// Every character stands with its frame this high: its feet then rest on the floor at y 0.
constexpr float kSpawnHeight = 45.0f;
// The physics floor's top sits just below the characters' controllers (which reach down to -5).
constexpr float kPhysicsFloorTop = -6.0f;
// Walls stand in from the floor's top to this height.
constexpr float kWallTop = 100.0f;
// Portals accept crossings this far inside the doorway's edges.
constexpr float kPortalMargin = 20.0f;
constexpr int kDoorType = 143;
constexpr int kTrolleyType = 135;
constexpr int kDynamicTypeCount = 144;
// The door panel: as tall as the code's centre height makes it, wide enough for the closed pair to
// overlap.
constexpr float kDoorThickness = 20.0f;
constexpr float kDoorHeight = 403.918f;
constexpr float kDoorWidth = 490.0f;

const std::vector<KindInfo>& Kinds();
const std::vector<SolidBlock>& Solids();
const std::vector<VisualBlock>& Decorations();
const std::vector<FloorPatch>& Floors();
const std::vector<ActorSpawn>& Actors();
const std::vector<std::vector<V2d>>& Routes();
const std::vector<DynamicObject>& DynamicObjects();
const std::vector<DynamicType>& DynamicTypes();
const std::vector<Area>& Areas();
const std::vector<V2d>& CameraStands();
const std::vector<TourKey>& TourPositionKeys();
const std::vector<TourKey>& TourLookKeys();

// Piecewise-linear interpolation of keys sorted by falling parameter, at parameter t.
V3d InterpolateKeys(const std::vector<TourKey>& keys, float t);

} // namespace layout
