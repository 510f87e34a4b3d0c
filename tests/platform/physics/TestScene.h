/*
 * Keeps one physics world together with the recorders that catch its callbacks. The constructor
 * sets up the SDK, scene, contact flags and material; the Add helpers create actors and assign
 * their groups. Step advances time and lets contact reports arrive, while Move fills hits
 * directly, without a step. The recorders only gather, so a test that wants a fresh count clears
 * the vectors itself.
 */
#pragma once

// A scene for the physics layer's tests: one SDK, one scene, and helpers that make the few kinds of
// thing the game makes (static boxes, bodies, box controllers) at world scale.

#include "platform/physics/Physics.h"

#include <cmath>
#include <vector>

inline PhysicsVec3 Vec(const float x, const float y, const float z)
{
    PhysicsVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Records every controller-hit report.
class HitRecorder : public UserControllerHitReport
{
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override
    {
        shapeHits.push_back(hit);
        return ACTION_NONE;
    }
    ControllerAction OnControllerHit(const ControllersHit& hit) override
    {
        controllerHits.push_back(hit);
        return ACTION_PUSH;
    }

    std::vector<ControllerShapeHit> shapeHits;
    std::vector<ControllersHit> controllerHits;
};

// Records every contact report.
class ContactRecorder : public UserContactReport
{
public:
    void OnContactNotify(ContactPair& pair, std::uint32_t events) override
    {
        (void)events;
        pairs.push_back(pair);
    }

    // Counts reports, so a pair that parts and touches again counts twice. The two actors match in
    // either order.
    int CountPair(const PhysicsActor* a, const PhysicsActor* b) const
    {
        int count = 0;
        for (const ContactPair& pair : pairs)
        {
            if ((pair.actors[0] == a && pair.actors[1] == b) || (pair.actors[0] == b && pair.actors[1] == a))
            {
                ++count;
            }
        }
        return count;
    }

    std::vector<ContactPair> pairs;
};

class TestScene
{
public:
    // The scene is given a pointer to contacts and reports into it later, so this object has to
    // outlive the scene and stay in place; hence no copying.
    explicit TestScene(const float gravityY = -490.50003f)
    {
        sdk = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
        SceneDesc desc;
        desc.gravity = Vec(0.0f, gravityY, 0.0f);
        desc.userContactReport = &contacts;
        scene = sdk->CreateScene(desc);
        // Bodies (2) report against each other, controllers (1) and statics (3), which are the
        // helpers' default groups. A pair left out here, such as 4 against 3, stays silent.
        sdk->SetActorGroupPairFlags(2, 2, NOTIFY_ON_START_TOUCH);
        sdk->SetActorGroupPairFlags(1, 2, NOTIFY_ON_START_TOUCH);
        sdk->SetActorGroupPairFlags(3, 2, NOTIFY_ON_START_TOUCH);
        // The limits are squared speeds: 0.0196 is 0.14 * 0.14 and 0.0225 is 0.15 * 0.15.
        sdk->SetParameter(PARAM_SLEEP_LINEAR_VELOCITY_SQUARED, 0.0196f);
        sdk->SetParameter(PARAM_SLEEP_ANGULAR_VELOCITY_SQUARED, 0.0225f);
        PhysicsMaterial* material = scene->GetMaterialFromIndex(0);
        // Almost no bounce: a crate that sprang clear of the floor would start a second touch and
        // upset the counts.
        material->SetRestitution(0.01f);
        material->SetStaticFriction(1.0f);
        material->SetDynamicFriction(1.0f);
        scene->SetTiming(1.0f / 60.0f, 1, TIMESTEP_VARIABLE);
    }

    // Controllers go first, while the manager and the SDK that their actors depend on still exist.
    ~TestScene()
    {
        for (NxController* controller : controllers)
        {
            manager.releaseController(*controller);
        }
        sdk->Release();
    }

    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    // A box without a body; the rotation is three triples (local axis k's world direction).
    PhysicsActor* AddStaticBox(const PhysicsVec3& position, const PhysicsVec3& halfSizes,
                               const std::uint32_t group = 3, const float* rotation = nullptr)
    {
        BoxShapeDesc box;
        box.dimensions = halfSizes;
        box.shapeFlags = 8;
        ActorDesc desc;
        desc.globalPose.position = position;
        if (rotation != nullptr)
        {
            for (int i = 0; i < 9; ++i)
            {
                desc.globalPose.rotation[i] = rotation[i];
            }
        }
        desc.shape = &box;
        PhysicsActor* actor = scene->CreateActor(desc);
        // Both groups matter: rays and controller moves filter by the shape's, the contact flags
        // go by the actor's.
        actor->GetShapes()[0]->SetGroup(group);
        actor->SetGroup(std::uint16_t(group));
        return actor;
    }

    // Needs a mass, because CreateActor refuses a body without one and returns null.
    PhysicsActor* AddBodyBox(const PhysicsVec3& position, const PhysicsVec3& halfSizes, const float mass,
                             const std::uint32_t group = 2)
    {
        BoxShapeDesc box;
        box.dimensions = halfSizes;
        BodyDesc body;
        body.mass = mass;
        ActorDesc desc;
        desc.globalPose.position = position;
        desc.body = &body;
        desc.shape = &box;
        PhysicsActor* actor = scene->CreateActor(desc);
        actor->GetShapes()[0]->SetGroup(group);
        actor->SetGroup(std::uint16_t(group));
        return actor;
    }

    NxController* AddController(const PhysicsVec3& position, const PhysicsVec3& extents,
                                const std::uint32_t group = 1)
    {
        BoxControllerDesc desc;
        desc.position = position;
        // The cosine of 45 degrees.
        desc.slopeLimit = 0.70710677f;
        desc.skinWidth = 0.1f;
        desc.stepOffset = 0.5f;
        desc.callback = &hits;
        desc.extents = extents;
        NxController* controller = manager.createController(scene, desc);
        PhysicsActor* actor = controller->GetActor();
        actor->GetShapes()[0]->SetGroup(group);
        actor->SetGroup(std::uint16_t(group));
        // Remembered for the destructor, which releases it, so a test must not do so itself.
        controllers.push_back(controller);
        return controller;
    }

    // The game's move: active groups 15, minimum distance 0.1, sharpness 1.
    static void Move(NxController& controller, const PhysicsVec3& displacement)
    {
        // Receives the collision flags, which are dropped; tests judge a move by the position and
        // the recorded hits.
        std::uint32_t flags = 0;
        controller.Move(displacement, 15, 0.1f, flags, 1.0f);
    }

    // FetchResults waits for the step to finish and delivers the contact reports, so contacts is
    // up to date on return.
    void Step(const float dt)
    {
        scene->Simulate(dt);
        scene->FlushStream();
        scene->FetchResults(RIGID_BODY_FINISHED, true);
    }

    // A frame is as long as the maximum timestep, so each one is a single substep.
    void StepFrames(const int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Step(1.0f / 60.0f);
        }
    }

    HitRecorder hits;
    ContactRecorder contacts;
    PhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    ControllerManager manager;
    std::vector<NxController*> controllers;
};
