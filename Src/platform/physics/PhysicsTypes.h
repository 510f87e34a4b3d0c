#pragma once

// Plain records of the physics layer: vectors, descriptors, hit records and the numbers the game
// passes. Lengths are world units (50 to a metre), times seconds, y is up.

#include <cstdint>

class PhysicsActor;
class PhysicsShape;
class NxController;
class UserContactReport;
class UserControllerHitReport;

struct PhysicsVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct PhysicsQuat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// A pose. The rotation is stored as three triples: triple k is the world direction of the shape's
// local axis k. A basis with a negative determinant (the level's statics pass their right axis
// negated) is taken as the proper rotation with the first triple flipped back: every shape the game
// makes is symmetric about its own x axis, so it occupies the same space either way.
struct PhysicsPose
{
    float rotation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    PhysicsVec3 position;
};

// The one interface version this layer answers to.
constexpr std::uint32_t PHYSICS_SDK_VERSION = 0x02020000;

// SDK parameters. Parameters 2 and 3 are the squared sleep velocities (linear in units per second,
// angular in radians per second); every other number is stored and read back only.
constexpr int PARAM_SLEEP_LINEAR_VELOCITY_SQUARED = 2;
constexpr int PARAM_SLEEP_ANGULAR_VELOCITY_SQUARED = 3;
constexpr int PHYSICS_PARAMETER_COUNT = 128;

// Actor group pair flag: report the start of a touch to the scene's contact report.
constexpr std::uint32_t NOTIFY_ON_START_TOUCH = 2;

// Time-step methods. Both run the same scheme (NxScene::Simulate); the method is stored and reported.
constexpr int TIMESTEP_FIXED = 0;
constexpr int TIMESTEP_VARIABLE = 1;

// NxScene::FetchResults status.
constexpr std::uint32_t RIGID_BODY_FINISHED = 1;

// PhysicsActor::AddForce modes.
constexpr int FORCE_MODE_FORCE = 0;
constexpr int FORCE_MODE_IMPULSE = 1;

// NxScene::RaycastAllShapes shape types: bodiless shapes, shapes with a body or of a controller,
// or all.
constexpr int RAYCAST_STATIC_SHAPES = 1;
constexpr int RAYCAST_DYNAMIC_SHAPES = 2;
constexpr int RAYCAST_ALL_SHAPES = 3;

// Shapes and actors take collision groups 0 to 31; a group mask has bit 1 << g.
constexpr std::uint32_t PHYSICS_GROUP_COUNT = 32;

// NxController::Move collision flags.
constexpr std::uint32_t COLLISION_SIDES = 1;
constexpr std::uint32_t COLLISION_UP = 2;
constexpr std::uint32_t COLLISION_DOWN = 4;

// What a controller-hit report answers. The layer's controllers push nothing themselves, so the
// answer is read by no one; it is kept so that reports say what they mean.
enum ControllerAction
{
    ACTION_NONE = 0,
    ACTION_PUSH = 1
};

enum class PhysicsShapeType
{
    Box,
    Capsule,
    Sphere
};

// The common part of the shape descriptors; the type is set by the descriptor of each kind. Every
// shape sits at its actor's origin (no local pose) and uses material 0.
struct ShapeDesc
{
    PhysicsShapeType type = PhysicsShapeType::Box;
    std::uint32_t shapeFlags = 0;
    std::uint32_t group = 0;
    std::uint32_t materialIndex = 0;
    float mass = -1.0f; // -1: none given
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() { type = PhysicsShapeType::Box; }
    PhysicsVec3 dimensions; // half sizes; 0 is valid and still collides
};

// A capsule along the actor's y axis; the height excludes the two caps.
struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() { type = PhysicsShapeType::Capsule; }
    float radius = 1.0f;
    float height = 1.0f;
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() { type = PhysicsShapeType::Sphere; }
    float radius = 1.0f;
};

// -1 in a field means "no value given". The centre of mass is always the actor's origin. The maximum
// angular velocity, the flags and the solver iterations are kept for the record; Bullet's own serve.
struct BodyDesc
{
    PhysicsVec3 massSpaceInertia; // (0, 0, 0): derived from the shape and the mass
    float mass = 0.0f;
    PhysicsVec3 linearVelocity;
    PhysicsVec3 angularVelocity;
    float wakeUpCounter = 0.4f; // 0 or less: the body starts asleep
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;
    std::uint32_t flags = 0;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    std::uint32_t solverIterationCount = 4;
};

struct ActorDesc
{
    PhysicsPose globalPose;
    const BodyDesc* body = nullptr; // none: a bodiless actor that moves only when it is set
    float density = 0.0f;
    std::uint32_t flags = 0;
    std::uint16_t group = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    const ShapeDesc* shape = nullptr; // exactly one shape; an actor without one is refused
};

// Only the gravity, the contact report and the timing are used; the other fields are kept as given.
struct SceneDesc
{
    std::uint32_t mode = 0; // stored only
    PhysicsVec3 gravity;
    void* userNotify = nullptr;
    void* userTriggerReport = nullptr;
    UserContactReport* userContactReport = nullptr;
    float maxTimestep = 1.0f / 60.0f;
    std::uint32_t maxIter = 8;
    int timeStepMethod = TIMESTEP_FIXED;
    const void* maxBounds = nullptr;
    const void* limits = nullptr;
    bool groundPlane = false;
    bool boundsPlanes = false;
    bool collisionDetection = true;
    void* userData = nullptr;
};

struct BoxControllerDesc
{
    PhysicsVec3 position;
    int upDirection = 1; // y; the only one supported
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    UserControllerHitReport* callback = nullptr;
    void* userData = nullptr;
    PhysicsVec3 extents; // half sizes, each above 0
};

struct PhysicsRay
{
    PhysicsVec3 orig;
    PhysicsVec3 dir; // unit length
};

struct RaycastHit
{
    PhysicsShape* shape = nullptr;
    PhysicsVec3 worldImpact;
    PhysicsVec3 worldNormal;
    std::uint32_t faceID = 0;
    float distance = 0.0f; // from the ray's origin; 0 when the ray starts inside the shape
    float u = 0.0f;
    float v = 0.0f;
    std::uint16_t materialIndex = 0;
    std::uint32_t flags = 0;
};

struct ContactPair
{
    PhysicsActor* actors[2] = {nullptr, nullptr};
};

struct ControllerShapeHit
{
    NxController* controller = nullptr;
    PhysicsShape* shape = nullptr;
    PhysicsVec3 worldPos;
    PhysicsVec3 worldNormal;
    std::uint32_t id = 0;
    PhysicsVec3 dir;     // unit direction of the requested displacement
    float length = 0.0f; // length of the requested displacement
};

struct ControllersHit
{
    NxController* controller = nullptr;
    NxController* other = nullptr;
};
