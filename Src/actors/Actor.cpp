#include "actors/Actor.h"

#include "actors/ActorProperties.h"
#include "platform/physics/Physics.h"
#include "shell/ShellServices.h"

#include <cmath>
#include <string>

namespace
{

constexpr float DEGREES_PER_RADIAN = 57.2957763671875f;

// Controller moves collide with other actors (1), dynamic (2) and static objects (3) and group 0,
// not with chain links (4): members walk through the grips of chains.
constexpr std::uint32_t MOVE_GROUPS = 15;
constexpr float MOVE_MIN_DISTANCE = 0.1f;
constexpr float MOVE_SHARPNESS = 1.0f;

void ReportNonsense(const int kind, const char* field, const float value, const float used)
{
    const std::string message = "Actor kind " + std::to_string(kind) + " has a " + field + " of " +
                                std::to_string(value) + " in " + ACTOR_PROPERTIES_PATH + "; it gets " +
                                std::to_string(used);
    ShellPrintError(message.c_str());
}

} // namespace

Actor* Actor::Init(World* world, const int kind, Clump* clump, V3d position, const V3d facing,
                   const int routeIndex)
{
    path.clear();
    this->kind = kind;
    this->routeIndex = routeIndex;

    animated = 0;
    spawnHeight = 0.0f;
    handHeight = 0.0f;
    if (!ReadProperties(kind, name, spawnHeight, handHeight, armLength, animated, strongAttribute,
                        weakAttribute, radius))
    {
        const std::string message = "Actor kind " + std::to_string(kind) + " is not in " +
                                    ACTOR_PROPERTIES_PATH + "; it walks with default properties";
        ShellPrintError(message.c_str());
    }

    this->clump = clump;
    frame = ClumpGetFrame(clump);
    matrix = frame != nullptr ? FrameGetMatrix(frame) : nullptr;

    position.y = spawnHeight;
    PlaceAt(position);
    FaceAlong(facing);

    if (world != nullptr && clump != nullptr)
    {
        WorldAddClump(world, clump);
    }

    if (animated > 0)
    {
        walkClip = nullptr;
        chainWalkClip = nullptr;
        chainRunClip = nullptr;
        fallClip = nullptr;
        runOrDazedClip = nullptr;
        hierarchy = nullptr;
        blendFrom = nullptr;
        blendTo = nullptr;
        nodeCount = 0;
        blending = 0;
        animState = ANIM_WALK;
        LoadAnimations(name);
    }

    controller = nullptr;
    ignoredShape = nullptr;
    speedFactor = 0.0f;
    stateTimer = 0.0f;
    gotHit = 0;
    escorted = 0;
    recruited = 0;
    ledChain = nullptr;
    maxSpeed = 50.0f;
    turnRate = 5.0f;
    isFree = 1;
    sightLength = 100.0f;
    botState = ACTOR_BOT_STATE_RESUMING;
    arrestedChain = nullptr;
    releaseTimer = -1.0f;
    return this;
}

bool Actor::ReadProperties(const int kind, std::string& name, float& spawnHeight, float& handHeight,
                           float& armLength, int& animated, ActorAttribute& strongAttribute,
                           ActorAttribute& weakAttribute, float& radius)
{
    // An actor of a kind the file lacks (or without the file) gets the defaults, never the values of
    // another kind's record.
    ActorProperties properties;
    std::string text;
    const bool found = ActorPropertiesReader::LoadFile(ACTOR_PROPERTIES_PATH, text) &&
                       ActorPropertiesReader::FindKind(text, kind, properties);
    // A body no actor can have (no width, arms reaching forwards) takes the defaults instead.
    const ActorProperties defaults;
    if (!(properties.radius > 0.0f))
    {
        ReportNonsense(kind, "radius", properties.radius, defaults.radius);
        properties.radius = defaults.radius;
    }
    if (properties.armLength < 0.0f)
    {
        ReportNonsense(kind, "arm length", properties.armLength, defaults.armLength);
        properties.armLength = defaults.armLength;
    }
    name = properties.name;
    spawnHeight = properties.spawnHeight;
    handHeight = properties.handHeight;
    armLength = properties.armLength;
    animated = properties.animated;
    strongAttribute = properties.strongAttribute;
    weakAttribute = properties.weakAttribute;
    radius = properties.radius;
    return found;
}

V3d Actor::GetPosition() const
{
    if (matrix == nullptr)
    {
        return V3d{};
    }
    return matrix->pos;
}

V3d Actor::GetForward() const
{
    if (matrix == nullptr)
    {
        return V3d{0.0f, 0.0f, 1.0f};
    }
    return matrix->at;
}

V3d Actor::GetControllerPosition() const
{
    if (controller == nullptr)
    {
        return GetPosition();
    }
    const PhysicsVec3 position = controller->GetPosition();
    return V3d{position.x, position.y, position.z};
}

void Actor::PlaceAt(const float x, const float y, const float z)
{
    if (frame == nullptr || matrix == nullptr)
    {
        return;
    }
    const V3d target{x, y, z};
    V3d delta;
    V3dSub(&delta, &target, &matrix->pos);
    FrameTranslate(frame, &delta, COMBINE_POSTCONCAT);
}

void Actor::RotateAboutUp(const float degrees)
{
    if (frame == nullptr || matrix == nullptr)
    {
        return;
    }
    // Copies: the frame operations below change the rows.
    const V3d position = matrix->pos;
    const V3d up = matrix->up;
    V3d back;
    V3dScale(&back, &position, -1.0f);
    FrameTranslate(frame, &back, COMBINE_POSTCONCAT);
    FrameRotate(frame, &up, degrees, COMBINE_POSTCONCAT);
    FrameTranslate(frame, &position, COMBINE_POSTCONCAT);
}

void Actor::TurnTowards(const float dx, const float dy, const float dz, const float rate)
{
    if (matrix == nullptr)
    {
        return;
    }
    // A damped turn: the sine of the angle weighs it, so the actor closes in over several calls and
    // a direction straight behind never turns it. A zero direction normalises to zero: no turn.
    const V3d direction{dx, dy, dz};
    V3d d;
    V3d a;
    V3d r;
    V3dNormalize(&d, &direction);
    V3dNormalize(&a, &matrix->at);
    V3dNormalize(&r, &matrix->right);
    float angle = std::acos(V3dDotProduct(&a, &d)) * DEGREES_PER_RADIAN;
    if (std::isnan(angle))
    {
        angle = 0.0f;
    }
    const float turn = V3dDotProduct(&r, &d) * angle * rate;
    if (!std::isfinite(turn) || turn == 0.0f)
    {
        return;
    }
    RotateAboutUp(turn);
}

void Actor::FaceDirection(const float dx, const float dy, const float dz)
{
    TurnTowards(dx, dy, dz, 1.0f);
}

void Actor::Turn(const float degrees)
{
    if (!std::isfinite(degrees))
    {
        return;
    }
    RotateAboutUp(degrees);
}

bool Actor::HasController()
{
    if (controller != nullptr)
    {
        return true;
    }
    // The physics world made none (a model without height or vertices): the actor stands still.
    if (reportedNoController == 0)
    {
        reportedNoController = 1;
        const std::string message =
            "Actor of kind " + std::to_string(kind) + " has no controller and stays put";
        ShellPrintError(message.c_str());
    }
    return false;
}

void Actor::MoveForward(const float distance)
{
    if (!HasController() || matrix == nullptr)
    {
        return;
    }
    // The at row's y is kept: the controller's vertical motion is thrown away at the next sync.
    V3d forward;
    V3dNormalize(&forward, &matrix->at);
    const PhysicsVec3 displacement{forward.x * distance, forward.y * distance, forward.z * distance};
    std::uint32_t collisionFlags = 0;
    controller->Move(displacement, MOVE_GROUPS, MOVE_MIN_DISTANCE, collisionFlags, MOVE_SHARPNESS);
}

void Actor::MoveTo(const float x, const float y, const float z)
{
    if (!HasController())
    {
        return;
    }
    const PhysicsVec3 current = controller->GetPosition();
    // Exact: a member already at its rope point makes no move and no hit.
    if (x == current.x && y == current.y && z == current.z)
    {
        return;
    }
    const PhysicsVec3 displacement{x - current.x, y - current.y, z - current.z};
    std::uint32_t collisionFlags = 0;
    controller->Move(displacement, MOVE_GROUPS, MOVE_MIN_DISTANCE, collisionFlags, MOVE_SHARPNESS);
}

void Actor::SyncToController()
{
    if (!HasController())
    {
        return;
    }
    // Actors move on a plane: whatever the move did vertically is discarded.
    const PhysicsVec3 filtered = controller->GetFilteredPosition();
    controller->SetPosition(PhysicsVec3{filtered.x, controllerHeight, filtered.z});
    PlaceAt(filtered.x, spawnHeight, filtered.z);
}

void Actor::ReleaseModel()
{
    if (animated > 0)
    {
        ReleaseAnimations();
    }
    path.clear();
    path.shrink_to_fit();
    clump = nullptr;
    frame = nullptr;
    matrix = nullptr;
}

void PushPointByValue(const float x, const float y, const float z, std::vector<V3d>& points)
{
    points.push_back(V3d{x, y, z});
}
