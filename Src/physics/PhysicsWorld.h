#pragma once

#include "platform/physics/Physics.h"

#include <cstdint>
#include <vector>

struct Actor;
struct ChainLink;
struct LevelObject;

// The game's physics world: the SDK object, its one scene, the controller manager, and the lists of
// every controller and actor the game made in it, so that it can release them all when it goes.
// A new world is made at every level load and reset.
//
// When the SDK cannot be made the world has no scene: IsReady is false, and every operation below
// does nothing (no step, no timing, no hits), so the game can tell the player and leave the level.
class PhysicsWorld
{
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    bool IsReady() const { return scene != nullptr; }

    // The play frame's timing and step; GetTiming gives 0 substeps without a scene.
    void SetTiming(float maxTimestep, std::uint32_t maxIter, int method);
    void GetTiming(float& maxTimestep, std::uint32_t& maxIter, int& method, std::uint32_t* numSubSteps) const;
    void Step(float dt);
    void UpdateControllers();

    // Takes the controller out of the list, deletes its kinematic actor's user data and releases it;
    // one that is not listed is released all the same. Null is ignored.
    void RemoveController(NxController* controller);

    // A box controller for an actor, sized from its model, and one for a chain link. Either stays
    // null when the model has no usable size or the SDK refuses the box.
    void CreateActorController(Actor* actor);
    void CreateLinkController(ChainLink* link);

    // An actor for a dynamic level object, shaped and sized from its model: with the object's mass but
    // for the race door, turned by its yaw, asleep unless it starts awake; one that does not always
    // spawn gets it only by chance. And a bodiless actor for a static object, whose model is dropped
    // afterwards whatever became of the actor. The object keeps a null actor when none is made.
    void CreateDynamicActor(LevelObject* object);
    void CreateStaticActor(LevelObject* object);

    std::uint32_t RaycastAllShapes(const PhysicsRay& ray, RaycastReport& report, int shapeType,
                                   std::uint32_t groups, float maxDistance, std::uint32_t hintFlags,
                                   const void* groupsMask);

    PhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    PhysicsVec3 gravity;
    ControllerManager controllerManager;
    std::vector<NxController*> controllers; // creation order
    std::vector<PhysicsActor*> actors;      // level objects' actors, creation order

private:
    void Init();
    // Groups from the last shape to the first, then on the actor; then a new user data record.
    static void TagActor(PhysicsActor* actor, std::uint32_t group, std::uint32_t id, std::uint32_t sound);
};

// The current world, through which the chain code reaches it. The level load sets it; a world that
// is destroyed while it is current clears it.
extern PhysicsWorld* thePhysicsWorld;
