#pragma once

#include "level/ObjShape.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

#include <cstdint>
#include <string>

// Every wake-up of an object's body gives it this counter: twenty steps of 0.02 s, as a
// single-precision product (float bits 0x3ECCCCCC, a hair below 0.4f).
constexpr float OBJECT_WAKE_COUNTER = 20.0f * 0.02f;

// Object types the game treats by number: the race doors' model (an actor without a body, moved by
// the race gate) and the trolley of the trolley mission.
constexpr int RACE_DOOR_TYPE = 143;
constexpr int TROLLEY_TYPE = 135;

// One placed object of the level. Dynamic: a prop shown in the world whose model follows its physics
// actor while the actor is awake (the race doors are dynamic too). Static: a collision object whose
// model only sizes and places its physics actor and is dropped right after. A plain record that the
// physics world and the collision reports read directly; it owns nothing its pointers reach (the
// world destroys a dynamic model, DropClump a static one, the physics world the actor).
struct LevelObject
{
    Clump* model = nullptr;
    Frame* frame = nullptr;
    Matrix* matrix = nullptr; // rows right, up, at and position
    float mass = 0.0f;
    ObjShape shape = SHAPE_NONE;
    PhysicsActor* physicsActor = nullptr; // null until the physics world makes one, and when it makes none
    int id = 0;                           // dynamic: the object's type; static: its record's id
    int soundId = -1;                     // -1: no sound
    float yaw = 0.0f;                     // degrees about the model's own up axis
    std::uint8_t startsAwake = 0;
    std::uint8_t alwaysSpawn = 0;

    LevelObject() = default;
    ~LevelObject() { Clear(); }
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;

    // The dynamic form: the type's properties, placement at position turned by the yaw, the model
    // added to the world. False, with nothing placed or added, when there is no model.
    bool InitDynamic(World* world, int type, Clump* clump, const V3d& position, float yawDegrees,
                     std::uint8_t startsAwake, std::uint8_t alwaysSpawn);
    // The static form: the model "Models/<modelFile>" in the pose its file gives, not added to the
    // world. False when the model does not load.
    bool InitStatic(int id, const std::string& modelFile, ObjShape shape);

    // Forgets the model and the actor; destroys nothing.
    void Clear()
    {
        model = nullptr;
        frame = nullptr;
        matrix = nullptr;
        physicsActor = nullptr;
    }

    // Destroys the model (a static object keeps only its actor).
    void DropClump()
    {
        if (model != nullptr)
        {
            ClumpDestroy(model);
        }
        model = nullptr;
        frame = nullptr;
        matrix = nullptr;
    }

    void MoveTo(const V3d& position);
    // About the object's own up axis, through its own position.
    void RotateYaw(float degrees);

    // Wakes the actor and gives it the impulse; nothing without an actor. The collision reports call
    // it from the physics library, so it lives here.
    void Push(const V3d& impulse)
    {
        if (physicsActor == nullptr)
        {
            return;
        }
        physicsActor->WakeUp(OBJECT_WAKE_COUNTER);
        physicsActor->AddForce(PhysicsVec3{impulse.x, impulse.y, impulse.z}, FORCE_MODE_IMPULSE);
    }

    // The actor's pose into the frame, replacing its whole orientation; the first is skipped while
    // the actor sleeps, so a resting object costs nothing.
    void SyncFromPhysics();
    void SyncFromPhysicsAlways();

    // Null without a model.
    V3d* GetPosition() const { return matrix != nullptr ? &matrix->pos : nullptr; }
    V3d* GetAt() const { return matrix != nullptr ? &matrix->at : nullptr; }
    V3d* GetUp() const { return matrix != nullptr ? &matrix->up : nullptr; }
    Matrix* GetMatrix() const { return matrix; }
    ObjShape GetShape() const { return shape; }
    Clump* GetClump() const { return model; }
};

// The type's record of the dynamic-object properties file. Shape, mass and sound id are written only
// from that record, and the shape only for one of the three words; false, with all three untouched,
// when the file cannot be opened or has no record of the type.
bool ReadDynObjProperties(int type, ObjShape& shape, float& mass, int& soundId);

// A physics orientation as an axis and an angle in degrees; false for no rotation (w at or beyond
// +-1, or no axis left).
bool QuaternionToAxisAngle(const PhysicsQuat& orientation, V3d& axis, float& degrees);
// Identity, the rotation, then the translation: the frame takes the pose whole.
void SetFrameFromPose(Frame* frame, const PhysicsQuat& orientation, const PhysicsVec3& position);
