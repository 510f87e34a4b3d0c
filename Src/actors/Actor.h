#pragma once

#include "actors/ActorAnimState.h"
#include "actors/ActorAttribute.h"
#include "actors/ActorKind.h"
#include "platform/engine/Engine.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class Chain;
class NxController;
class PhysicsShape;

// The AI state an actor starts in, and that every member of a merged chain takes.
constexpr int ACTOR_BOT_STATE_RESUMING = 11;

// The file every actor's per-kind values come from; it is read again for every actor.
constexpr const char* ACTOR_PROPERTIES_PATH = "DATA/ACTOR_PROPERTIES.txt";

// One character in the world: the player's leader and every pedestrian and pursuer of the level. A
// plain record that the game rules, the level loader, the physics bridge and the AI all read and
// write; its owner news it, calls Init once, and calls ReleaseModel before it deletes it. The root
// frame of its model carries its placement: matrix rows right, up, at (forward) and position.
struct Actor
{
    // AI state.
    std::uint8_t isFree = 1; // driven by the AI: not held in a chain, or of kind 4
    int chasedLink = -1;
    PhysicsShape* ignoredShape = nullptr;
    int botState = ACTOR_BOT_STATE_RESUMING;
    float sightLength = 100.0f;
    int waypointIndex = 0;
    float stateTimer = 0.0f;
    std::uint8_t gotHit = 0;
    Chain* arrestedChain = nullptr; // not owned; the AI clears it when that chain goes
    std::uint8_t escorted = 0;
    float releaseTimer = -1.0f;
    std::uint8_t recruited = 0;
    Chain* ledChain = nullptr;
    float speedFactor = 0.0f;
    float maxSpeed = 50.0f;
    float turnRate = 5.0f;
    std::vector<V3d> path;
    V3d target{FLT_MAX, FLT_MAX, FLT_MAX}; // all three at the largest float: none
    float probeDistance = 0.0f;

    // Body and placement.
    float radius = 0.0f;
    NxController* controller = nullptr; // made by the physics world; may stay null
    int kind = 0;
    int routeIndex = 0;
    float spawnHeight = 0.0f; // the frame's y, always
    float controllerHeight = 0.0f;
    float handHeight = 0.0f;
    float armLength = 0.0f;
    int animState = ANIM_WALK;
    Clump* clump = nullptr; // not owned
    Frame* frame = nullptr;
    Matrix* matrix = nullptr;
    ActorAttribute strongAttribute = NEUTRAL;
    ActorAttribute weakAttribute = NEUTRAL;
    std::string name; // the folder prefix of the kind's clips

    // Animation (see ActorAnimation.cpp).
    Animation* walkClip = nullptr;
    Animation* chainWalkClip = nullptr;
    Animation* chainRunClip = nullptr;
    Animation* fallClip = nullptr;
    Animation* runOrDazedClip = nullptr;
    AnimHierarchy* hierarchy = nullptr;
    Interpolator* blendFrom = nullptr;
    Interpolator* blendTo = nullptr;
    std::uint8_t blending = 0;
    float blendTimer = BLEND_TIME; // each actor's blend gets its whole quarter second
    float fallDuration = 0.0f;     // of this actor's own fall clip, taken at load
    int nodeCount = 0;
    std::array<V3d, HIERARCHY_MAX_NODES> nodeRotations{}; // degrees about x, y and z per node
    int animated = 0;

    // A missing controller is reported once, not every frame.
    std::uint8_t reportedNoController = 0;

    static constexpr float BLEND_TIME = 0.25f;

    Actor* Init(World* world, int kind, Clump* clump, V3d position, V3d facing, int routeIndex);
    // The first record of the kind in the properties file; false when there is none.
    static bool ReadProperties(int kind, std::string& name, float& spawnHeight, float& handHeight,
                               float& armLength, int& animated, ActorAttribute& strongAttribute,
                               ActorAttribute& weakAttribute, float& radius);

    void PlaceAt(float x, float y, float z);
    void PlaceAt(const V3d& position) { PlaceAt(position.x, position.y, position.z); }
    void FaceDirection(float dx, float dy, float dz);
    void FaceAlong(const V3d& direction) { FaceDirection(direction.x, direction.y, direction.z); }
    void TurnTowards(float dx, float dy, float dz, float rate);
    void Turn(float degrees);

    void MoveForward(float distance);
    void MoveTo(float x, float y, float z);
    void SyncToController();

    // Destroys the clips and the hierarchy the actor animates, so it comes before its owner destroys
    // the model.
    void ReleaseModel();

    // Animation.
    void LoadAnimations(const std::string& clipFolder);
    void SetAnimState(int state);
    void UpdateAnimation(float dt);
    void SetArmAngleA(float degrees);
    void SetArmAngleB(float degrees);
    static int ArmNodeA(int kind);
    static int ArmNodeB(int kind);

    // The live placement; an actor without a model stands at the origin facing +z.
    V3d GetPosition() const;
    V3d GetForward() const;
    // Where the controller stands, which runs ahead of the frame from a move until the next sync;
    // without a controller, the frame's position.
    V3d GetControllerPosition() const;
    float GetArmLength() const { return armLength; }
    ActorAttribute GetStrongAttribute() const { return strongAttribute; }
    ActorAttribute GetWeakAttribute() const { return weakAttribute; }
    Clump* GetClump() const { return clump; }

private:
    void RotateAboutUp(float degrees);
    bool HasController();
    Animation* ClipOf(int state) const;
    void ReleaseAnimations();
};

// Appends a point to a path (the AI builds its paths with it).
void PushPointByValue(float x, float y, float z, std::vector<V3d>& points);
