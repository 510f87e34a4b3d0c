/*
 * Creates actors and controller boxes as Bullet rigid bodies, steps them, tracks which pairs touch
 * and casts rays against their shapes. Creation checks a descriptor, adds the body to the Bullet
 * world and keeps the actor in a list that the scene owns. Simulate runs substeps, and after each
 * one Bullet calls back into the touch tracking, which queues new touches until FetchResults hands
 * them to the contact report. Ray casts take candidates from the broadphase and then test each
 * shape exactly in its own frame. Destroying an actor has to clear the touch lists and the Bullet
 * world before its memory goes.
 */
#include "platform/physics/NxScene.h"

#include "platform/physics/BulletObjects.h"
#include "platform/physics/NxController.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/PhysicsReports.h"
#include "platform/physics/PhysicsSDK.h"
#include "platform/physics/PhysicsTestHooks.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// A box of zero thickness (a flat sign, a floor plate) still has to stop things: Bullet gets at least
// this half size.
constexpr float MIN_BOX_HALF_SIZE = 0.05f;

// Two actors start touching within this distance, which reaches past a controller's skin width
// (0.1), so a controller pressed against an object counts; they stop touching beyond the second,
// so resting and sleeping contacts do not start again and again.
constexpr float TOUCH_BEGIN_DISTANCE = 0.15f;
// The gap between the two limits is the hysteresis: a pair measured at 0.2 stays touching if it
// was touching, but does not begin to touch.
constexpr float TOUCH_END_DISTANCE = 0.3f;

// A ray of "no distance limit" is cut here (20 km), far beyond any level.
constexpr float RAY_LENGTH_LIMIT = 1.0e6f;
// Only the room reserved up front; the candidate vector still grows when a ray crosses more bounds
// than this.
constexpr std::size_t RAY_CANDIDATE_CAPACITY = 256;

// Bullet's split-impulse threshold is -0.04 m; 50 units to the metre.
constexpr float SPLIT_IMPULSE_THRESHOLD = -2.0f;

constexpr float PI = 3.14159265358979f;

bool IsFinite(const PhysicsVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinitePose(const PhysicsPose& pose)
{
    for (const float value : pose.rotation)
    {
        if (!std::isfinite(value))
        {
            return false;
        }
    }
    return IsFinite(pose.position);
}

// Triple k of the pose is the world direction of local axis k, that is column k of the matrix.
btQuaternion RotationFromPose(const PhysicsPose& pose)
{
    const float* r = pose.rotation;
    // The constructor takes rows, so each row gathers one component from the three triples: r[0],
    // r[1], r[2] end up as the first column.
    btMatrix3x3 basis(r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]);
    // A pose with triples (-1,0,0), (0,1,0), (0,0,1) has determinant -1; negating its first triple
    // gives the identity. A quaternion cannot hold a reflection, so this has to happen before
    // getRotation.
    if (basis.determinant() < 0.0f)
    {
        // A reflection: the statics come with their right axis negated. Flipping it back gives the
        // rotation that places the (x-symmetric) shape in the same space.
        basis = btMatrix3x3(-r[0], r[3], r[6], -r[1], r[4], r[7], -r[2], r[5], r[8]);
    }
    btQuaternion rotation;
    basis.getRotation(rotation);
    const btScalar length = rotation.length();
    // The negated comparison is also true for NaN, so a degenerate matrix ends as the identity and
    // not as a division by zero.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return btQuaternion::getIdentity();
    }
    return rotation / length;
}

// The type tag alone decides which descriptor the reference is cast to, so it must match the real
// derived type. The group limit also keeps the mask shift in RaycastAllShapes within its 32 bits.
// A tag outside the three cases is refused.
bool IsValidShape(const ShapeDesc& shape)
{
    if (shape.group >= PHYSICS_GROUP_COUNT || !std::isfinite(shape.mass))
    {
        return false;
    }
    // Exactly -1 is let through as a special value: -1 and 0 pass, -0.5 does not.
    if (shape.mass != -1.0f && shape.mass < 0.0f)
    {
        return false;
    }
    switch (shape.type)
    {
        case PhysicsShapeType::Box:
        {
            const PhysicsVec3& d = static_cast<const BoxShapeDesc&>(shape).dimensions;
            // A size of 0 passes here because CreateActor raises it to MIN_BOX_HALF_SIZE.
            return IsFinite(d) && d.x >= 0.0f && d.y >= 0.0f && d.z >= 0.0f;
        }
        case PhysicsShapeType::Capsule:
        {
            const CapsuleShapeDesc& capsule = static_cast<const CapsuleShapeDesc&>(shape);
            return std::isfinite(capsule.radius) && std::isfinite(capsule.height) && capsule.radius > 0.0f &&
                   capsule.height > 0.0f;
        }
        case PhysicsShapeType::Sphere:
        {
            const float radius = static_cast<const SphereShapeDesc&>(shape).radius;
            return std::isfinite(radius) && radius > 0.0f;
        }
    }
    return false;
}

bool IsAwakeBody(const PhysicsActor& actor, const btRigidBody& body)
{
    return actor.IsDynamic() && body.isActive();
}

// Orders pairs by first actor, then second. std::less gives a total order even for pointers to
// separate allocations, which the plain operator does not promise. TrackTouches must sort and
// search with this same order.
bool TouchPairLess(const TouchPair& a, const TouchPair& b)
{
    const std::less<const PhysicsActor*> less;
    if (a.first != b.first)
    {
        return less(a.first, b.first);
    }
    return less(a.second, b.second);
}

// Puts the two actors in a fixed order, so (A, B) and (B, A) give the same key. Bullet may list a
// pair either way round, and the search for last step's touch would otherwise miss it.
TouchPair MakeTouchPair(const PhysicsActor* a, const PhysicsActor* b)
{
    TouchPair pair;
    if (std::less<const PhysicsActor*>()(b, a))
    {
        pair.first = b;
        pair.second = a;
    }
    else
    {
        pair.first = a;
        pair.second = b;
    }
    return pair;
}

// Collects the objects whose bounds the ray crosses; the exact tests run after the broadphase walk,
// so a ray report never runs inside Bullet.
struct RayCandidates : btBroadphaseRayCallback
{
    explicit RayCandidates(std::vector<const btCollisionObject*>& found) : found(found) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        // Recorded on its bounds alone; shape group, actor kind and exact distance are checked
        // later in RaycastAllShapes.
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    std::vector<const btCollisionObject*>& found;
};

// Ray against an axis-aligned box centred at the origin. Inside gives 0.
bool RayBox(const btVector3& origin, const btVector3& direction, const btVector3& half, float& distance,
            btVector3& normal)
{
    // Points on the surface count as inside. There is no entry face in this case, so the normal
    // simply points back along the ray.
    if (std::fabs(origin.x()) <= half.x() && std::fabs(origin.y()) <= half.y() &&
        std::fabs(origin.z()) <= half.z())
    {
        distance = 0.0f;
        normal = -direction;
        return true;
    }
    // Slab test: the ray is inside the box between its last entry into a slab and its first exit
    // from one. From (-5,0,0) along +x with half sizes of 1, the x slab gives 4 and 6, so the
    // distance is 4 and the normal is (-1,0,0).
    float nearest = -BT_LARGE_FLOAT;
    float farthest = BT_LARGE_FLOAT;
    int nearestAxis = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float o = origin[axis];
        const float d = direction[axis];
        // Parallel to this slab, so the division below would blow up. The ray is either within the
        // slab for its whole length or misses the box.
        if (std::fabs(d) < 1.0e-12f)
        {
            if (std::fabs(o) > half[axis])
            {
                return false;
            }
            continue;
        }
        float t1 = (-half[axis] - o) / d;
        float t2 = (half[axis] - o) / d;
        // A ray running towards the negative side enters through the positive face, so the two
        // distances come out reversed.
        if (t1 > t2)
        {
            std::swap(t1, t2);
        }
        if (t1 > nearest)
        {
            nearest = t1;
            nearestAxis = axis;
        }
        farthest = std::min(farthest, t2);
        if (nearest > farthest)
        {
            return false;
        }
    }
    // The origin is known to be outside here, so a negative entry means the box lies behind it:
    // from x = 5 along +x the entry is at -6.
    if (nearest < 0.0f)
    {
        return false;
    }
    distance = nearest;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    // The face that was entered looks against the direction of travel on that axis.
    normal[nearestAxis] = direction[nearestAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// Ray against a sphere at the given centre, from outside.
bool RaySphere(const btVector3& origin, const btVector3& direction, const btVector3& centre,
               const float radius, float& distance)
{
    // Solves the quadratic with its leading factor taken as 1, so the direction must have unit
    // length. From (-5,0,0) along +x against a unit sphere at the origin, b is -5, c is 24, the
    // discriminant is 1 and t is 4.
    const btVector3 offset = origin - centre;
    const float b = offset.dot(direction);
    const float c = offset.length2() - radius * radius;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f)
    {
        return false;
    }
    const float t = -b - std::sqrt(discriminant);
    // Also rejects an origin inside the sphere, whose nearer root is negative; RayCapsule deals
    // with that case before it calls this.
    if (t < 0.0f)
    {
        return false;
    }
    distance = t;
    return true;
}

// Nearest point of the capsule's inner segment, which runs along local y. With a half height of 2,
// (3,10,0) gives (0,2,0); with a half height of 0 it is always the centre.
btVector3 ClosestOnSegment(const btVector3& point, const float halfHeight)
{
    return btVector3(0.0f, btClamped(point.y(), -halfHeight, halfHeight), 0.0f);
}

// Ray against a capsule along y centred at the origin. Inside gives 0.
bool RayCapsule(const btVector3& origin, const btVector3& direction, const float radius,
                const float halfHeight, float& distance, btVector3& normal)
{
    if ((origin - ClosestOnSegment(origin, halfHeight)).length2() <= radius * radius)
    {
        distance = 0.0f;
        normal = -direction;
        return true;
    }
    bool found = false;
    float best = BT_LARGE_FLOAT;
    // Squared length of the direction's part across the axis. Near 0 the ray runs along the
    // capsule and can only enter through a cap, so the side test is skipped.
    const float a = direction.x() * direction.x() + direction.z() * direction.z();
    if (a > 1.0e-12f)
    {
        const float b = origin.x() * direction.x() + origin.z() * direction.z();
        const float c = origin.x() * origin.x() + origin.z() * origin.z() - radius * radius;
        const float discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            const float t = (-b - std::sqrt(discriminant)) / a;
            // The root belongs to an endless cylinder, so it counts only where its height lies on
            // the straight part. Beyond that the cap spheres decide.
            if (t >= 0.0f && std::fabs(origin.y() + t * direction.y()) <= halfHeight)
            {
                best = t;
                found = true;
            }
        }
    }
    // Whole spheres are tested although half of each is buried in the straight part. That does no
    // harm, because the smallest distance wins and the outer surface is met first.
    for (const float capY : {-halfHeight, halfHeight})
    {
        float t = 0.0f;
        if (RaySphere(origin, direction, btVector3(0.0f, capY, 0.0f), radius, t) && t < best)
        {
            best = t;
            found = true;
        }
    }
    if (!found)
    {
        return false;
    }
    distance = best;
    const btVector3 point = origin + direction * best;
    // The surface is everywhere one radius from the inner segment, so the direction away from its
    // nearest point is the normal on both the side and the caps.
    normal = point - ClosestOnSegment(point, halfHeight);
    const float length = normal.length();
    normal = length > 0.0f ? normal / length : -direction;
    return true;
}

} // namespace

// Bullet calls this at the end of each internal step, not once a frame, so a touch that begins and
// ends within one Simulate is still noticed.
void SceneBullet::AfterSubstep(btDynamicsWorld* world, const btScalar timeStep)
{
    (void)timeStep;
    static_cast<SceneBullet*>(world->getWorldUserInfo())->owner->TrackTouches();
}

// The two worlds share the dispatcher and configuration but have separate broadphases, so objects
// in liveWorld form no pairs with those in world, and TrackTouches and RaycastAllShapes do not see
// them.
SceneBullet::SceneBullet(NxScene& owner)
    : owner(&owner), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
      liveWorld(&dispatcher, &liveBroadphase, &configuration)
{
    liveWorld.setForceUpdateAllAabbs(false);
    // The AI casts its probe rays every frame: room for the candidates of a crowded ray from the start.
    rayCandidates.reserve(RAY_CANDIDATE_CAPACITY);
    // Moved boxes look for new pairs once a step, not at every move (the live boxes never need any).
    broadphase.m_deferedcollide = true;
    liveBroadphase.m_deferedcollide = true;
    // Contact distances in world units, not relative to the shapes' sizes.
    dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                  ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    // Penetration is a negative distance in Bullet, so contacts sunk deeper than 2 units are
    // separated by split impulse, which does not add the correction to the body's velocity.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = SPLIT_IMPULSE_THRESHOLD;
    // Statics, doors and controller boxes refresh their bounds when they are moved, not every step.
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(AfterSubstep, this);
}

// SceneBullet only stores the address of the scene while it is built, which matters because the
// members after it are not set yet.
NxScene::NxScene(PhysicsSDK& sdk, const SceneDesc& desc)
    : sdk(&sdk), bullet(std::make_unique<SceneBullet>(*this)), gravity(desc.gravity),
      contactReport(desc.userContactReport), maxTimestep(desc.maxTimestep), maxIter(desc.maxIter),
      timeStepMethod(desc.timeStepMethod)
{
    // Bullet copies the world's gravity into a non-static body when the body is added, so this has
    // to come before the first actor.
    bullet->world.setGravity(ToBullet(gravity));
}

NxScene::~NxScene()
{
    // Controllers first (each takes its kinematic box with it), then the actors left.
    while (!controllers.empty())
    {
        // The loop ends only because detaching is expected to take the controller out of the list.
        controllers.back()->DetachFromScene();
    }
    while (!actors.empty())
    {
        // Each call erases its actor from the list. The Bullet world is still alive here, since
        // the members are destroyed after this body has run.
        DestroyActor(actors.back());
    }
}

PhysicsMaterial* NxScene::GetMaterialFromIndex(const std::uint32_t index)
{
    if (index != 0)
    {
        return nullptr;
    }
    return &material;
}

// Runs every check before the first allocation, so a refused descriptor leaves the scene
// unchanged. Without a body descriptor the actor is static, with mass 0; with one it is dynamic.
// The scene owns the result, and ReleaseActor ends it.
PhysicsActor* NxScene::CreateActor(const ActorDesc& desc)
{
    if (desc.shape == nullptr || !IsValidShape(*desc.shape) || !IsFinitePose(desc.globalPose) ||
        !std::isfinite(desc.density))
    {
        return nullptr;
    }
    const BodyDesc* bodyDesc = desc.body;
    if (bodyDesc != nullptr)
    {
        if (!std::isfinite(bodyDesc->mass) || bodyDesc->mass < 0.0f ||
            !IsFinite(bodyDesc->massSpaceInertia) || !IsFinite(bodyDesc->linearVelocity) ||
            !IsFinite(bodyDesc->angularVelocity))
        {
            return nullptr;
        }
        // A mass of 0 would make Bullet treat the body as static, so one of the two sources has to
        // give a mass above 0.
        if (!(bodyDesc->mass > 0.0f) && !(desc.density > 0.0f))
        {
            return nullptr;
        }
    }

    PhysicsActor* actor = new PhysicsActor();
    actor->scene = this;
    actor->bullet = new ActorBullet();
    actor->group = desc.group;
    actor->userData = desc.userData;
    PhysicsShape& shape = actor->shape;
    shape.actor = actor;
    shape.type = desc.shape->type;
    shape.group = desc.shape->group;
    float volume = 0.0f;
    switch (desc.shape->type)
    {
        case PhysicsShapeType::Box:
        {
            const PhysicsVec3& d = static_cast<const BoxShapeDesc*>(desc.shape)->dimensions;
            // A plate with half sizes 100, 0, 100 becomes 100, 0.05, 100. The raised sizes are
            // stored, so the collision shape, the ray test and the volume agree.
            shape.halfSizes.x = std::max(d.x, MIN_BOX_HALF_SIZE);
            shape.halfSizes.y = std::max(d.y, MIN_BOX_HALF_SIZE);
            shape.halfSizes.z = std::max(d.z, MIN_BOX_HALF_SIZE);
            actor->bullet->shape = std::make_unique<btBoxShape>(ToBullet(shape.halfSizes));
            // The factor 8 comes from using half sizes: 1, 2, 3 make a box of 2 x 4 x 6, a volume
            // of 48.
            volume = 8.0f * shape.halfSizes.x * shape.halfSizes.y * shape.halfSizes.z;
            break;
        }
        case PhysicsShapeType::Capsule:
        {
            const CapsuleShapeDesc* capsule = static_cast<const CapsuleShapeDesc*>(desc.shape);
            shape.radius = capsule->radius;
            // The height covers only the straight part, as btCapsuleShape expects: radius 20 and
            // height 60 make a capsule 100 tall.
            shape.halfHeight = capsule->height * 0.5f;
            actor->bullet->shape = std::make_unique<btCapsuleShape>(capsule->radius, capsule->height);
            // A cylinder plus the two caps, which together make one sphere.
            volume = PI * shape.radius * shape.radius * (capsule->height + 4.0f / 3.0f * shape.radius);
            break;
        }
        case PhysicsShapeType::Sphere:
        {
            shape.radius = static_cast<const SphereShapeDesc*>(desc.shape)->radius;
            actor->bullet->shape = std::make_unique<btSphereShape>(shape.radius);
            volume = 4.0f / 3.0f * PI * shape.radius * shape.radius * shape.radius;
            break;
        }
    }

    float mass = 0.0f;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (bodyDesc != nullptr)
    {
        // A given mass wins over the density. With mass 0, density 0.5 and volume 48 the body
        // weighs 24.
        mass = bodyDesc->mass > 0.0f ? bodyDesc->mass : desc.density * volume;
        inertia = ToBullet(bodyDesc->massSpaceInertia);
        // An all-zero inertia asks for one worked out from the shape and the mass; any other value
        // is used as given.
        if (inertia.isZero())
        {
            actor->bullet->shape->calculateLocalInertia(mass, inertia);
        }
    }

    // No motion state is passed, so the body's own world transform is the one record of where the
    // actor is.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, actor->bullet->shape.get(), inertia);
    info.m_startWorldTransform =
        btTransform(RotationFromPose(desc.globalPose), ToBullet(desc.globalPose.position));
    info.m_restitution = material.GetRestitution();
    info.m_friction = material.GetDynamicFriction();
    if (bodyDesc != nullptr)
    {
        info.m_linearDamping = bodyDesc->linearDamping;
        info.m_angularDamping = bodyDesc->angularDamping;
        // A negative threshold selects the SDK parameter, which holds a squared speed while Bullet
        // wants a plain one: 0.0225 becomes 0.15. The max keeps a negative parameter out of the
        // square root.
        info.m_linearSleepingThreshold =
            bodyDesc->sleepLinearVelocity >= 0.0f
                ? bodyDesc->sleepLinearVelocity
                : std::sqrt(std::max(0.0f, sdk->GetParameter(PARAM_SLEEP_LINEAR_VELOCITY_SQUARED)));
        info.m_angularSleepingThreshold =
            bodyDesc->sleepAngularVelocity >= 0.0f
                ? bodyDesc->sleepAngularVelocity
                : std::sqrt(std::max(0.0f, sdk->GetParameter(PARAM_SLEEP_ANGULAR_VELOCITY_SQUARED)));
    }
    actor->bullet->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *actor->bullet->body;
    // RaycastAllShapes checks this tag before using the user pointer, but TrackTouches casts the
    // pointer unchecked, so every object added to this world must carry its actor.
    body.setUserIndex(OBJECT_ACTOR);
    body.setUserPointer(actor);
    bullet->world.addRigidBody(&body);
    if (bodyDesc != nullptr)
    {
        // Has to be set before PutToSleep below, which does nothing for an actor that is not
        // dynamic.
        actor->dynamic = true;
        actor->mass = mass;
        body.setLinearVelocity(ToBullet(bodyDesc->linearVelocity));
        body.setAngularVelocity(ToBullet(bodyDesc->angularVelocity));
        // Without a wake counter above 0 the body starts asleep, and PutToSleep also clears the
        // velocities just set.
        if (!(bodyDesc->wakeUpCounter > 0.0f))
        {
            actor->PutToSleep();
        }
    }
    actors.push_back(actor);
    return actor;
}

// Takes half sizes and, unlike CreateActor, neither checks nor raises them. The actor stays
// non-dynamic, and its ofController mark makes ReleaseActor refuse it and ray casts count it as a
// dynamic shape.
PhysicsActor* NxScene::CreateControllerActor(const PhysicsVec3& position, const PhysicsVec3& extents)
{
    PhysicsActor* actor = new PhysicsActor();
    actor->scene = this;
    actor->bullet = new ActorBullet();
    actor->ofController = true;
    actor->shape.actor = actor;
    actor->shape.type = PhysicsShapeType::Box;
    actor->shape.halfSizes = extents;
    actor->bullet->shape = std::make_unique<btBoxShape>(ToBullet(extents));
    // A static object that the controller manager moves: bodies meet it as they meet a wall, it
    // gives them no velocity and it never wakes one that sleeps.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, actor->bullet->shape.get());
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBullet(position));
    info.m_restitution = material.GetRestitution();
    info.m_friction = material.GetDynamicFriction();
    actor->bullet->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *actor->bullet->body;
    body.setUserIndex(OBJECT_CONTROLLER_ACTOR);
    body.setUserPointer(actor);
    bullet->world.addRigidBody(&body);
    actors.push_back(actor);
    return actor;
}

void NxScene::ReleaseActor(PhysicsActor& actor)
{
    // DestroyActor has no such test for controller boxes, so the layer's own code can still remove
    // them.
    if (actor.ofController || actor.scene != this)
    {
        return;
    }
    physics_test::RecordRelease("releaseActor");
    DestroyActor(&actor);
}

// Undoes creation in a fixed order: out of the list, out of the touch records, out of the Bullet
// world, then freed. A pointer that is not in the list returns before it is dereferenced.
void NxScene::DestroyActor(PhysicsActor* actor)
{
    const auto found = std::find(actors.begin(), actors.end(), actor);
    if (found == actors.end())
    {
        return;
    }
    actors.erase(found);
    // The touch lists hold plain pointers, and a queued touch left behind would hand a deleted
    // actor to the contact report.
    ForgetTouches(actor);
    // The world keeps pointers to the body and its shape, so both must leave it before the delete
    // frees them.
    bullet->world.removeRigidBody(actor->bullet->body.get());
    delete actor;
}

// Stores the values unchecked. Simulate reads only maxTimestep, and copes there with one that is
// zero, negative or not finite.
void NxScene::SetTiming(const float maxTimestep, const std::uint32_t maxIter, const int method)
{
    this->maxTimestep = maxTimestep;
    this->maxIter = maxIter;
    timeStepMethod = method;
}

void NxScene::GetTiming(float& maxTimestep, std::uint32_t& maxIter, int& method,
                        std::uint32_t* numSubSteps) const
{
    maxTimestep = this->maxTimestep;
    maxIter = this->maxIter;
    method = timeStepMethod;
    if (numSubSteps != nullptr)
    {
        *numSubSteps = lastSubSteps;
    }
}

void NxScene::Simulate(const float elapsedTime)
{
    lastSubSteps = 0;
    // The negated comparison also catches NaN. The count was reset just above, so GetTiming
    // reports 0 for such a call.
    if (!(elapsedTime > 0.0f) || !std::isfinite(elapsedTime))
    {
        return;
    }
    // Without a usable maximum the whole frame becomes one step.
    const double step = maxTimestep > 0.0f && std::isfinite(maxTimestep) ? maxTimestep : elapsedTime;
    // With a maximum of 1/60, a frame of 0.04 s gives 2.4, so three substeps of about 0.0133 s. A
    // frame of 2 s asks for 120 and gets 8.
    const double count = std::min(std::max(std::ceil(elapsedTime / step), 1.0), double(MAX_SUBSTEPS));
    // The cap matters once the count is limited: 2 s over 8 would be 0.25 s each, so each substep
    // stays at 1/60 and about 0.133 s is simulated in all.
    const float substep = float(std::min(elapsedTime / count, step));
    for (int i = 0; i < int(count); ++i)
    {
        // No substep count: Bullet takes exactly one step of this length, with no interpolation and
        // no remainder kept. It takes none for a length too small to matter, and says so.
        lastSubSteps += std::uint32_t(bullet->world.stepSimulation(substep, 0, substep));
    }
}

bool NxScene::FetchResults(const std::uint32_t status, const bool block)
{
    (void)status;
    (void)block;
    std::vector<ContactPair>& started = bullet->startedTouches;
    if (contactReport != nullptr)
    {
        // A report may release an actor, and ForgetTouches then shrinks this list during the loop.
        // The size is read again each time and the pair is a copy, so no iterator or reference
        // goes stale.
        for (std::size_t i = 0; i < started.size(); ++i)
        {
            ContactPair pair = started[i];
            contactReport->OnContactNotify(pair, NOTIFY_ON_START_TOUCH);
        }
    }
    // Emptied even without a report, or the list would grow with every Simulate.
    started.clear();
    return true;
}

// Compares this substep's touching pairs with those of the last one. Broadphase pairs are the
// candidates; each is filtered by its group flags, measured if something moved, and kept if close
// enough. A pair the broadphase no longer lists is not visited and so stops touching.
void NxScene::TrackTouches()
{
    btOverlappingPairCache& cache = *bullet->broadphase.getOverlappingPairCache();
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    std::vector<TouchPair>& before = bullet->touching;
    std::vector<TouchPair>& now = bullet->touchingNow;
    now.clear();
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i)
    {
        const auto* object0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        PhysicsActor* actor0 = static_cast<PhysicsActor*>(object0->getUserPointer());
        PhysicsActor* actor1 = static_cast<PhysicsActor*>(object1->getUserPointer());
        // Two bodiless actors never touch (a door against a static or a controller's box).
        if (!actor0->dynamic && !actor1->dynamic)
        {
            continue;
        }
        // Such pairs are not remembered either, so if the flag is set later for two actors already
        // in contact, the next measurement counts as a new touch.
        if ((sdk->GetActorGroupPairFlags(actor0->group, actor1->group) & NOTIFY_ON_START_TOUCH) == 0)
        {
            continue;
        }
        const TouchPair key = MakeTouchPair(actor0, actor1);
        // Relies on the list having been sorted at the end of the previous substep.
        const bool wasTouching = std::binary_search(before.begin(), before.end(), key, TouchPairLess);
        bool touches = wasTouching;
        const btRigidBody& body0 = *actor0->bullet->body;
        const btRigidBody& body1 = *actor1->bullet->body;
        // A pair in which nothing moved keeps its state; a sleeping trolley and a still chain are
        // not measured again every step.
        if (actor0->movedSinceTouchCheck || actor1->movedSinceTouchCheck || IsAwakeBody(*actor0, body0) ||
            IsAwakeBody(*actor1, body1))
        {
            // GJK measures the gap between the shapes even when they are apart, and the
            // penetration solver covers overlap, where the distance is negative. The casts hold
            // because boxes, capsules and spheres are all convex in Bullet.
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver penetration;
            btGjkPairDetector detector(static_cast<const btConvexShape*>(body0.getCollisionShape()),
                                       static_cast<const btConvexShape*>(body1.getCollisionShape()), &simplex,
                                       &penetration);
            btDiscreteCollisionDetectorInterface::ClosestPointInput input;
            input.m_transformA = body0.getWorldTransform();
            input.m_transformB = body1.getWorldTransform();
            btPointCollector closest;
            detector.getClosestPoints(input, closest, nullptr);
            // No result counts as very far apart, so the pair does not touch.
            const float distance = closest.m_hasResult ? closest.m_distance : BT_LARGE_FLOAT;
            touches = distance <= (wasTouching ? TOUCH_END_DISTANCE : TOUCH_BEGIN_DISTANCE);
        }
        if (!touches)
        {
            continue;
        }
        now.push_back(key);
        if (!wasTouching)
        {
            ContactPair started;
            // The report gets the actors in the broadphase's order, not in the sorted order of the
            // key.
            started.actors[0] = actor0;
            started.actors[1] = actor1;
            bullet->startedTouches.push_back(started);
        }
    }
    // Pairs were added in broadphase order; the next substep's binary search needs them sorted.
    std::sort(now.begin(), now.end(), TouchPairLess);
    // Swapping keeps the memory of both vectors, so a steady scene does not allocate at every
    // substep.
    before.swap(now);
    // Cleared only after the last pair, because one moved actor can be in several pairs and each
    // of them has to see the flag.
    for (PhysicsActor* actor : actors)
    {
        actor->movedSinceTouchCheck = false;
    }
}

void NxScene::ForgetTouches(const PhysicsActor* actor)
{
    std::vector<TouchPair>& touching = bullet->touching;
    // remove_if keeps the remaining pairs in order, so the list stays sorted for the binary
    // search.
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [actor](const TouchPair& pair)
                                  { return pair.first == actor || pair.second == actor; }),
                   touching.end());
    std::vector<ContactPair>& started = bullet->startedTouches;
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [actor](const ContactPair& pair)
                                 { return pair.actors[0] == actor || pair.actors[1] == actor; }),
                  started.end());
}

// Normalises the direction, collects objects by their bounds, then filters and tests each one and
// passes hits to the report as they are found, unsorted. The candidate buffer belongs to the
// scene, so one cast has to finish before the next begins.
std::uint32_t NxScene::RaycastAllShapes(const PhysicsRay& ray, RaycastReport& report, const int shapeType,
                                        const std::uint32_t groups, const float maxDistance,
                                        const std::uint32_t hintFlags, const void* groupsMask)
{
    (void)hintFlags;
    (void)groupsMask;
    const btVector3 origin = ToBullet(ray.orig);
    btVector3 direction = ToBullet(ray.dir);
    const float directionLength = direction.length();
    if (!(directionLength > 0.0f) || !std::isfinite(directionLength) || !IsFinite(ray.orig) || groups == 0)
    {
        return 0;
    }
    // With a unit direction the distances are in world units, whatever length the caller's vector
    // had.
    direction /= directionLength;
    const float length = std::min(maxDistance, RAY_LENGTH_LIMIT);
    // Refuses a negative or NaN distance. A length of 0 is allowed and finds only shapes the
    // origin is in or on.
    if (!(length >= 0.0f))
    {
        return 0;
    }
    const btVector3 end = origin + direction * length;

    std::vector<const btCollisionObject*>& candidates = bullet->rayCandidates;
    candidates.clear();
    RayCandidates walk(candidates);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Bullet's tree walk reads the inverse direction, the signs and the maximum length from
        // the callback, so all three must be filled in before rayTest. The large number stands in
        // for dividing by zero.
        walk.m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        walk.m_signs[axis] = walk.m_rayDirectionInverse[axis] < 0.0f ? 1 : 0;
    }
    walk.m_lambda_max = length;
    bullet->broadphase.rayTest(origin, end, walk);

    std::uint32_t hits = 0;
    for (const btCollisionObject* object : candidates)
    {
        if (object->getUserIndex() != OBJECT_ACTOR && object->getUserIndex() != OBJECT_CONTROLLER_ACTOR)
        {
            continue;
        }
        PhysicsActor* actor = static_cast<PhysicsActor*>(object->getUserPointer());
        PhysicsShape& shape = actor->shape;
        // Bit n of the mask stands for group n: a shape in group 3 needs the bit of value 8.
        if (((groups >> shape.group) & 1u) == 0)
        {
            continue;
        }
        const bool hasBodyOrMoves = actor->dynamic || actor->ofController;
        // Any other shapeType value passes both tests and so takes static and dynamic shapes
        // alike.
        if ((shapeType == RAYCAST_STATIC_SHAPES && hasBodyOrMoves) ||
            (shapeType == RAYCAST_DYNAMIC_SHAPES && !hasBodyOrMoves))
        {
            continue;
        }
        const btTransform& transform = object->getWorldTransform();
        const btMatrix3x3& basis = transform.getBasis();
        // A vector times a matrix multiplies by the transpose, which for a rotation is the
        // inverse, so this moves the ray into the shape's frame. Lengths do not change, and the
        // distance found there holds in the world too.
        const btVector3 localOrigin = (origin - transform.getOrigin()) * basis;
        const btVector3 localDirection = direction * basis;
        float distance = 0.0f;
        btVector3 localNormal(0.0f, 0.0f, 0.0f);
        bool met = false;
        switch (shape.type)
        {
            case PhysicsShapeType::Box:
                met = RayBox(localOrigin, localDirection, ToBullet(shape.halfSizes), distance, localNormal);
                break;
            case PhysicsShapeType::Capsule:
                met = RayCapsule(localOrigin, localDirection, shape.radius, shape.halfHeight, distance,
                                 localNormal);
                break;
            case PhysicsShapeType::Sphere:
                // A sphere is a capsule with no straight part, which also gives it the distance of
                // 0 for an origin inside.
                met = RayCapsule(localOrigin, localDirection, shape.radius, 0.0f, distance, localNormal);
                break;
        }
        // The ray may cross the bounds within range and still meet the shape itself beyond it.
        if (!met || distance > length)
        {
            continue;
        }
        RaycastHit hit;
        hit.shape = &shape;
        hit.worldImpact = FromBullet(origin + direction * distance);
        hit.worldNormal = FromBullet(basis * localNormal);
        hit.distance = distance;
        ++hits;
        // A report that returns false ends the cast; the hit it was just given is already counted.
        if (!report.OnHit(hit))
        {
            break;
        }
    }
    return hits;
}
