/*
 * Turns a level object's model bounds into a physics actor. SizeObjectShape picks the dimensions,
 * BuildShapeAndPlace writes them with the position into an ObjectActorDesc, and the dynamic or
 * static builder adds a body, a density or a rotation before the scene makes the actor. The
 * descriptor points at its own shape and body members, so it must stay in place until CreateActor
 * returns. A made actor is stored on the object, listed for release with the world, and tagged
 * with its group and user data.
 */
#include "level/LevelObject.h"
#include "physics/ClumpBounds.h"
#include "physics/ObjectActorDesc.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsWorld.h"
#include "platform/win/Win32.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

constexpr int SPAWN_CHANCE_LIMIT = 4915;
constexpr float DOOR_DENSITY = 100000.0f;
// Half the yaw in radians: pi / 360 per degree.
constexpr float HALF_RADIANS_PER_DEGREE = 0.008726646f;
constexpr std::uint32_t OBJECT_SHAPE_FLAGS = 8;
constexpr std::uint32_t OBJECT_BODY_FLAGS = 0x100;

// The parts of every object's descriptors that do not depend on the object.
void PrepareShape(ShapeDesc& shape)
{
    shape.shapeFlags = OBJECT_SHAPE_FLAGS;
    shape.group = 0; // set on the made shape, with the actor's
    shape.materialIndex = 0;
    // A negative mass gives the shape none of its own; the weight comes from the body's mass or
    // the actor's density.
    shape.mass = -1.0f;
}

// The shape, and the position of the object; false without a usable model.
bool BuildShapeAndPlace(const LevelObject& object, const bool isStatic, ObjectActorDesc& desc)
{
    // Both refusals come before the first write, so desc is untouched when the answer is false.
    if (object.matrix == nullptr)
    {
        return false;
    }
    const BBox bounds = GetClumpBounds(object.model);
    if (!IsUsableBounds(bounds))
    {
        return false;
    }
    const ObjectShapeSize size = SizeObjectShape(bounds, object.shape, isStatic);
    // Stays null when the size has no shape; the function still answers true, and the actor is
    // then asked for without one.
    desc.actor.shape = nullptr;
    if (size.hasShape)
    {
        switch (size.type)
        {
            case PhysicsShapeType::Box:
                PrepareShape(desc.box);
                desc.box.dimensions = size.halfSizes;
                // The shape is a member of desc and not a local, so this pointer outlives the
                // function.
                desc.actor.shape = &desc.box;
                break;
            case PhysicsShapeType::Capsule:
                PrepareShape(desc.capsule);
                desc.capsule.radius = size.radius;
                desc.capsule.height = size.height;
                desc.actor.shape = &desc.capsule;
                break;
            case PhysicsShapeType::Sphere:
                PrepareShape(desc.sphere);
                desc.sphere.radius = size.radius;
                desc.actor.shape = &desc.sphere;
                break;
        }
    }
    const V3d& position = object.matrix->pos;
    desc.actor.globalPose.position = PhysicsVec3{position.x, position.y, position.z};
    // Neutral values: BuildDynamicActorDesc goes on to set either the body or the density, while
    // BuildStaticActorDesc leaves both as they are here.
    desc.actor.body = nullptr;
    desc.actor.density = 0.0f;
    desc.actor.flags = 0;
    desc.actor.group = 0;
    desc.actor.userData = nullptr;
    desc.actor.name = nullptr;
    return true;
}

} // namespace

// The limit is inclusive: 4915 passes and 4916 does not. The number is drawn by the caller, so the
// answer depends on the argument alone.
bool PassesSpawnChance(const int drawn)
{
    return drawn <= SPAWN_CHANCE_LIMIT;
}

// Takes bounds of 40 x 100 x 20 (x, y, z) as follows. A box gets half sizes 20, 50, 10. A cylinder
// becomes an upright capsule of radius 20 and height 60. A static sphere gets radius 20, from the
// wider horizontal side, and a dynamic one about 54.8, half the diagonal of 109.5.
ObjectShapeSize SizeObjectShape(const BBox& bounds, const ObjShape shape, const bool isStatic)
{
    const float dx = bounds.sup.x - bounds.inf.x;
    const float dy = bounds.sup.y - bounds.inf.y;
    const float dz = bounds.sup.z - bounds.inf.z;
    ObjectShapeSize size;
    switch (shape)
    {
        case SHAPE_BOX:
            size.hasShape = true;
            size.type = PhysicsShapeType::Box;
            size.halfSizes = PhysicsVec3{dx / 2.0f, dy / 2.0f, dz / 2.0f};
            break;
        case SHAPE_CYLINDER:
        {
            const float width = dz > dx ? dz : dx;
            size.hasShape = true;
            size.type = PhysicsShapeType::Capsule;
            size.radius = width / 2.0f;
            // A capsule's height leaves out its two round caps, so the width is taken off: 60 plus
            // twice the radius of 20 gives back the 100 of the model.
            size.height = dy - width;
            break;
        }
        case SHAPE_SPHERE:
            size.hasShape = true;
            size.type = PhysicsShapeType::Sphere;
            if (isStatic)
            {
                size.radius = std::max(dx, dz) / 2.0f;
            }
            else
            {
                V3d diagonal;
                V3dSub(&diagonal, &bounds.sup, &bounds.inf);
                size.radius = V3dLength(&diagonal) / 2.0f;
            }
            break;
        default:
            break;
    }
    return size;
}

bool BuildDynamicActorDesc(const LevelObject& object, ObjectActorDesc& desc)
{
    if (!BuildShapeAndPlace(object, false, desc))
    {
        return false;
    }
    // The door returns before the body is filled in: its weight is given as a density, and
    // object.mass is not used.
    if (object.id == RACE_DOOR_TYPE)
    {
        desc.actor.density = DOOR_DENSITY;
        return true;
    }
    // Starting from a fresh BodyDesc keeps values of an earlier use of desc from carrying over.
    desc.body = BodyDesc();
    desc.body.mass = object.mass;
    desc.body.wakeUpCounter = OBJECT_WAKE_COUNTER;
    desc.body.flags = OBJECT_BODY_FLAGS;
    desc.actor.body = &desc.body;
    return true;
}

bool BuildStaticActorDesc(const LevelObject& object, ObjectActorDesc& desc)
{
    if (!BuildShapeAndPlace(object, true, desc))
    {
        return false;
    }
    const Matrix& matrix = *object.matrix;
    // The right axis goes in negated, followed by up and at unchanged, so an identity matrix
    // yields -1,0,0, 0,1,0, 0,0,1. The matrix cannot be null here, as BuildShapeAndPlace refuses
    // that.
    const float rotation[9] = {-matrix.right.x, -matrix.right.y, -matrix.right.z, matrix.up.x, matrix.up.y,
                               matrix.up.z,     matrix.at.x,     matrix.at.y,     matrix.at.z};
    std::copy(std::begin(rotation), std::end(rotation), desc.actor.globalPose.rotation);
    return true;
}

// Builds a unit quaternion about the normalised up axis. For up (0, 2, 0) and a yaw of 90 the half
// angle is 0.785, which gives (0, 0.707, 0, 0.707). An up vector of zero or non-finite length has
// no axis, so the default PhysicsQuat is returned instead of dividing by it.
PhysicsQuat YawOrientation(const V3d& up, const float yawDegrees)
{
    const float length = V3dLength(&up);
    if (!std::isfinite(length) || length == 0.0f)
    {
        return PhysicsQuat{};
    }
    const float half = yawDegrees * HALF_RADIANS_PER_DEGREE;
    const float s = std::sin(half);
    return PhysicsQuat{up.x / length * s, up.y / length * s, up.z / length * s, std::cos(half)};
}

void PhysicsWorld::CreateDynamicActor(LevelObject* object)
{
    if (object == nullptr || scene == nullptr)
    {
        return;
    }
    // The short circuit means that an object that always spawns draws no random number and leaves
    // the sequence where it was.
    if (object->alwaysSpawn == 0 && !PassesSpawnChance(win::Random()))
    {
        return;
    }
    ObjectActorDesc desc;
    if (!BuildDynamicActorDesc(*object, desc))
    {
        return;
    }
    PhysicsActor* actor = scene->CreateActor(desc.actor);
    if (actor == nullptr)
    {
        return;
    }
    object->physicsActor = actor;
    actors.push_back(actor);
    // The descriptor of a dynamic object carries no rotation, so the yaw is applied to the made
    // actor.
    actor->SetGlobalOrientationQuat(YawOrientation(object->matrix->up, object->yaw));
    TagActor(actor, GROUP_DYNAMIC, static_cast<std::uint32_t>(object->id),
             static_cast<std::uint32_t>(object->soundId));
    if (object->startsAwake == 0)
    {
        // Comes last, so that no other change made here can wake the actor again.
        actor->PutToSleep();
    }
}

void PhysicsWorld::CreateStaticActor(LevelObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    ObjectActorDesc desc;
    PhysicsActor* actor = nullptr;
    // A missing scene is tested here and not at the top, because the model must be dropped in that
    // case too. The bounds are read from that model, so the descriptor has to be built before
    // DropClump.
    if (scene != nullptr && BuildStaticActorDesc(*object, desc))
    {
        actor = scene->CreateActor(desc.actor);
    }
    if (actor != nullptr)
    {
        object->physicsActor = actor;
        actors.push_back(actor);
        TagActor(actor, GROUP_STATIC, static_cast<std::uint32_t>(object->id), 0);
    }
    // Only the actor is kept, whether or not one was made: the model is never shown.
    object->DropClump();
}
