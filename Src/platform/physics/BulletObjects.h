#pragma once

// Inside the physics layer only: the Bullet objects behind the layer's classes. Callers never include
// this header.

#include "platform/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

class NxScene;
class PhysicsActor;

// What a Bullet collision object stands for (its user index); the user pointer is the actor or the
// controller.
constexpr int OBJECT_ACTOR = 1;
constexpr int OBJECT_LIVE_BOX = 2;
constexpr int OBJECT_CONTROLLER_ACTOR =
    3; // a controller's kinematic box: met by bodies and rays, not by sweeps

struct TouchPair
{
    const PhysicsActor* first = nullptr; // the lower address first
    const PhysicsActor* second = nullptr;
};

struct SceneBullet
{
    explicit SceneBullet(NxScene& owner);

    // Bullet calls this after every substep; the scene then updates its touching pairs.
    static void AfterSubstep(btDynamicsWorld* world, btScalar timeStep);

    NxScene* owner = nullptr;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    // The controllers' live boxes, in a world of their own that only the controllers' sweeps look
    // into: the simulation never sees them and never pairs them up.
    btDbvtBroadphase liveBroadphase;
    btCollisionWorld liveWorld;

    // Touching pairs after the last substep, sorted, and the pairs of the current check; sized once
    // and reused, so stepping allocates nothing once they have grown.
    std::vector<TouchPair> touching;
    std::vector<TouchPair> touchingNow;
    std::vector<ContactPair> startedTouches;
    std::vector<const btCollisionObject*> rayCandidates;
};

struct ActorBullet
{
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
};

struct ControllerBullet
{
    ControllerBullet(const btVector3& extents, float skinWidth);

    btBoxShape sweepShape; // the box grown by the skin width
    btBoxShape liveShape;
    btCollisionObject liveBox;
};

inline btVector3 ToBullet(const PhysicsVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline PhysicsVec3 FromBullet(const btVector3& v)
{
    PhysicsVec3 result;
    result.x = v.x();
    result.y = v.y();
    result.z = v.z();
    return result;
}
