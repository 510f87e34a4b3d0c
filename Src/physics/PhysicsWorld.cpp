/*
 * Builds, steps and tears down one simulation: an SDK object, the scene made from it, and the
 * lists of controllers and actors that live in that scene. The constructor runs Init, which leaves
 * scene null when either the SDK or the scene is refused; the methods that go through the scene
 * test that pointer first. The Create methods append to the two lists, RemoveController takes
 * entries out of one, and the destructor walks what remains. Teardown runs from the inside out:
 * user data, controllers and actors, then the scene, then the SDK.
 */
#include "physics/PhysicsWorld.h"

#include "physics/ContactReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "platform/win/Win32.h"

#include <algorithm>

PhysicsWorld* thePhysicsWorld = nullptr;

namespace
{

// 9.81 m/s² at 50 units to the metre, as a single-precision product (-490.50003).
constexpr float GRAVITY_Y = -9.81f * 50.0f;

// The squared sleep velocities: 0.14 units/s and 0.15 rad/s.
constexpr float SLEEP_LINEAR_VELOCITY_SQUARED = 0.0196f;
constexpr float SLEEP_ANGULAR_VELOCITY_SQUARED = 0.0225f;
// A further SDK parameter the game has always set; the layer stores it.
constexpr int PARAMETER_56 = 56;
constexpr float PARAMETER_56_VALUE = -2.0f;

// Objects barely bounce and do not skid.
constexpr float RESTITUTION = 0.01f;
constexpr float FRICTION = 1.0f;

// The scene descriptor's first word, as the game has always passed it.
constexpr std::uint32_t SCENE_MODE = 2;

// The cast must name the type that TagActor allocates with new. Clearing the pointer makes a
// second call on the same actor do nothing, as deleting null has no effect.
void DeleteUserData(PhysicsActor* actor)
{
    if (actor == nullptr)
    {
        return;
    }
    delete static_cast<PhysicsUserData*>(actor->userData);
    actor->userData = nullptr;
}

} // namespace

PhysicsWorld::PhysicsWorld()
{
    Init();
}

void PhysicsWorld::Init()
{
    gravity.x = 0.0f;
    gravity.y = GRAVITY_Y;
    gravity.z = 0.0f;

    sdk = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
    if (sdk == nullptr)
    {
        // scene keeps its null initialiser here, which is what IsReady reports.
        return;
    }

    SceneDesc sceneDesc;
    sceneDesc.mode = SCENE_MODE;
    sceneDesc.gravity = gravity;
    sceneDesc.userContactReport = &theContactReport;
    // Steps of 1/60 s, at most 8 to a call, let one Simulate cover up to 8/60, about 0.133 s.
    // These are starting values that SetTiming replaces.
    sceneDesc.maxTimestep = 1.0f / 60.0f;
    sceneDesc.maxIter = 8;
    sceneDesc.timeStepMethod = TIMESTEP_FIXED;
    sceneDesc.groundPlane = false;
    sceneDesc.boundsPlanes = false;
    sceneDesc.collisionDetection = true;
    scene = sdk->CreateScene(sceneDesc);
    if (scene == nullptr)
    {
        // sdk stays set on this path, so the destructor tests the scene and the SDK separately.
        return;
    }

    // Sounds start when a dynamic object begins to touch another, a character or a static.
    sdk->SetActorGroupPairFlags(GROUP_DYNAMIC, GROUP_DYNAMIC, NOTIFY_ON_START_TOUCH);
    sdk->SetActorGroupPairFlags(GROUP_ACTOR, GROUP_DYNAMIC, NOTIFY_ON_START_TOUCH);
    sdk->SetActorGroupPairFlags(GROUP_STATIC, GROUP_DYNAMIC, NOTIFY_ON_START_TOUCH);

    sdk->SetParameter(PARAM_SLEEP_LINEAR_VELOCITY_SQUARED, SLEEP_LINEAR_VELOCITY_SQUARED);
    sdk->SetParameter(PARAM_SLEEP_ANGULAR_VELOCITY_SQUARED, SLEEP_ANGULAR_VELOCITY_SQUARED);
    sdk->SetParameter(PARAMETER_56, PARAMETER_56_VALUE);

    // Shapes of level objects ask for material index 0 in PrepareShape, so these values reach them
    // without a material of their own.
    PhysicsMaterial* material = scene->GetMaterialFromIndex(0);
    material->SetRestitution(RESTITUTION);
    material->SetStaticFriction(FRICTION);
    material->SetDynamicFriction(FRICTION);

    // Each world reseeds the game's random numbers from the seconds of the clock.
    win::SYSTEMTIME systemTime{};
    win::GetSystemTime(&systemTime);
    // wSecond runs from 0 to 59, which gives sixty possible seeds. A world that fails earlier in
    // Init does not reseed.
    win::RandomSeed(systemTime.wSecond);
}

PhysicsWorld::~PhysicsWorld()
{
    for (NxController* controller : controllers)
    {
        if (controller == nullptr)
        {
            continue;
        }
        // The record is reached through the controller's actor, so it must go before the
        // controller is released.
        DeleteUserData(controller->GetActor());
        controllerManager.releaseController(*controller);
    }
    controllers.clear();
    for (PhysicsActor* actor : actors)
    {
        DeleteUserData(actor);
        if (actor != nullptr && scene != nullptr)
        {
            scene->ReleaseActor(*actor);
        }
    }
    actors.clear();
    if (scene != nullptr)
    {
        // The scene is released through the SDK that made it, so this has to precede the SDK's own
        // release.
        sdk->ReleaseScene(*scene);
        scene = nullptr;
    }
    if (sdk != nullptr)
    {
        sdk->Release();
        sdk = nullptr;
    }
    // Another world may already have been made current; the test keeps this one from clearing that
    // pointer.
    if (thePhysicsWorld == this)
    {
        thePhysicsWorld = nullptr;
    }
}

void PhysicsWorld::SetTiming(const float maxTimestep, const std::uint32_t maxIter, const int method)
{
    if (scene == nullptr)
    {
        return;
    }
    scene->SetTiming(maxTimestep, maxIter, method);
}

void PhysicsWorld::GetTiming(float& maxTimestep, std::uint32_t& maxIter, int& method,
                             std::uint32_t* numSubSteps) const
{
    if (scene == nullptr)
    {
        // All three references are written even without a scene, so a caller never reads them
        // unset; numSubSteps is optional and may be null.
        maxTimestep = 0.0f;
        maxIter = 0;
        method = 0;
        if (numSubSteps != nullptr)
        {
            *numSubSteps = 0;
        }
        return;
    }
    scene->GetTiming(maxTimestep, maxIter, method, numSubSteps);
}

void PhysicsWorld::Step(const float dt)
{
    if (scene == nullptr)
    {
        return;
    }
    scene->Simulate(dt);
    scene->FlushStream();
    // The true makes the call wait for the step begun by Simulate, so its results are in place
    // when Step returns.
    scene->FetchResults(RIGID_BODY_FINISHED, true);
}

void PhysicsWorld::UpdateControllers()
{
    // Goes to the manager and not the scene, hence no scene test; the Create methods add no
    // controller without a scene.
    controllerManager.updateControllers();
}

void PhysicsWorld::RemoveController(NxController* controller)
{
    // A link whose controller the SDK refused has none.
    if (controller == nullptr)
    {
        return;
    }
    const auto found = std::find(controllers.begin(), controllers.end(), controller);
    if (found != controllers.end())
    {
        // Left in the list, the controller would be released a second time by the destructor.
        controllers.erase(found);
    }
    DeleteUserData(controller->GetActor());
    controllerManager.releaseController(*controller);
}

std::uint32_t PhysicsWorld::RaycastAllShapes(const PhysicsRay& ray, RaycastReport& report,
                                             const int shapeType, const std::uint32_t groups,
                                             const float maxDistance, const std::uint32_t hintFlags,
                                             const void* groupsMask)
{
    if (scene == nullptr)
    {
        return 0;
    }
    return scene->RaycastAllShapes(ray, report, shapeType, groups, maxDistance, hintFlags, groupsMask);
}
