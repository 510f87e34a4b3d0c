#pragma once

#include "level/ObjShape.h"
#include "platform/engine/EngineTypes.h"
#include "platform/physics/Physics.h"

struct LevelObject;

// How the physics world turns a level object into an actor: its shape from the model's box, its
// body, its pose. Pure functions, so the sizes and rules can be checked on their own.

// A dynamic object that does not always spawn gets an actor for drawn values 0 to 4915 of 0 to 32767:
// 15 in a hundred.
bool PassesSpawnChance(int drawn);

// The one shape of an object's actor, centred on the object's origin, not on its box: a box of half
// sizes; a capsule along y whose radius is half the wider side and whose height, caps included, is
// the box's; a sphere of half the box's diagonal (a static sphere: half its wider side). A shape
// value that names none gives no shape.
struct ObjectShapeSize
{
    bool hasShape = false;
    PhysicsShapeType type = PhysicsShapeType::Box;
    PhysicsVec3 halfSizes; // box
    float radius = 0.0f;   // capsule, sphere
    float height = 0.0f;   // capsule, without its caps
};

ObjectShapeSize SizeObjectShape(const BBox& bounds, ObjShape shape, bool isStatic);

// The descriptors of one object's actor. The actor descriptor points into the others, so the record is
// filled in place and never copied.
struct ObjectActorDesc
{
    BoxShapeDesc box;
    CapsuleShapeDesc capsule;
    SphereShapeDesc sphere;
    BodyDesc body;
    ActorDesc actor;

    ObjectActorDesc() = default;
    ObjectActorDesc(const ObjectActorDesc&) = delete;
    ObjectActorDesc& operator=(const ObjectActorDesc&) = delete;
};

// A dynamic object's actor: a body of the object's mass, but the race door, which has none and the
// density of a wall; placed at the object's position (its yaw is set on the made actor). A static
// object's actor: no body, and the orientation of its model with the right row negated. Both false,
// leaving desc unusable, for an object without a model or one whose model has no usable box.
bool BuildDynamicActorDesc(const LevelObject& object, ObjectActorDesc& desc);
bool BuildStaticActorDesc(const LevelObject& object, ObjectActorDesc& desc);

// A turn by the yaw about the object's own up axis; no turn for an up row of no length.
PhysicsQuat YawOrientation(const V3d& up, float yawDegrees);
