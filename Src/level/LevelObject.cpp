/*
 * Places level objects, through their model's frame, and keeps dynamic ones in step with physics.
 * Setup fetches the clump's frame and matrix first, since moving and turning need both and do
 * nothing without them. Later, SetFrameFromPose rebuilds the frame from the actor's pose, so the
 * yaw given at setup is not applied again.
 */
#include "level/LevelObject.h"

#include "level/AssetBank.h"
#include "level/DynObjProperties.h"
#include "shell/ShellServices.h"

#include <cmath>

namespace
{

// 180 divided by pi.
constexpr float DEGREES_PER_RADIAN = 57.29578f;

// A static model's name is joined to this folder.
constexpr const char* STATIC_MODEL_FOLDER = "Models/";

} // namespace

bool LevelObject::InitDynamic(World* world, const int type, Clump* clump, const V3d& position,
                              const float yawDegrees, const std::uint8_t startsAwake,
                              const std::uint8_t alwaysSpawn)
{
    if (clump == nullptr)
    {
        return false;
    }
    yaw = yawDegrees;
    this->startsAwake = startsAwake;
    this->alwaysSpawn = alwaysSpawn;
    id = type;
    // A failed lookup is not an error here: shape, mass and sound id keep the values they had, at
    // first SHAPE_NONE, 0 and -1.
    ReadDynObjProperties(type, shape, mass, soundId);

    model = clump;
    frame = ClumpGetFrame(clump);
    matrix = frame != nullptr ? FrameGetMatrix(frame) : nullptr;
    MoveTo(position);
    RotateYaw(yaw);
    physicsActor = nullptr;
    if (world != nullptr)
    {
        WorldAddClump(world, clump);
    }
    return true;
}

bool LevelObject::InitStatic(const int id, const std::string& modelFile, const ObjShape shape)
{
    this->id = id;
    this->shape = shape;
    const std::string path = STATIC_MODEL_FOLDER + modelFile;
    model = LoadClumpFile(path.c_str());
    if (model == nullptr)
    {
        return false;
    }
    frame = ClumpGetFrame(model);
    matrix = frame != nullptr ? FrameGetMatrix(frame) : nullptr;
    return true;
}

void LevelObject::MoveTo(const V3d& position)
{
    if (frame == nullptr || matrix == nullptr)
    {
        return;
    }
    V3d delta;
    // The frame takes a relative move, so the target becomes a difference: from x = 2 to x = 5 it
    // is moved by 3.
    V3dSub(&delta, &position, &matrix->pos);
    FrameTranslate(frame, &delta, COMBINE_POSTCONCAT);
}

void LevelObject::RotateYaw(const float degrees)
{
    if (frame == nullptr || matrix == nullptr)
    {
        return;
    }
    // Copies: the frame operations below change the rows.
    const V3d up = matrix->up;
    const V3d position = matrix->pos;
    V3d back;
    // A post-concatenated rotation turns about the parent's origin, so the object is brought
    // there, turned and put back. Without this, an object at x = 10 would swing round that origin
    // instead of turning on the spot.
    V3dScale(&back, &position, -1.0f);
    FrameTranslate(frame, &back, COMBINE_POSTCONCAT);
    FrameRotate(frame, &up, degrees, COMBINE_POSTCONCAT);
    FrameTranslate(frame, &position, COMBINE_POSTCONCAT);
}

void LevelObject::SyncFromPhysics()
{
    if (physicsActor == nullptr || physicsActor->IsSleeping())
    {
        return;
    }
    SyncFromPhysicsAlways();
}

void LevelObject::SyncFromPhysicsAlways()
{
    if (physicsActor == nullptr)
    {
        return;
    }
    SetFrameFromPose(frame, physicsActor->GetGlobalOrientationQuat(), physicsActor->GetGlobalPosition());
}

bool ReadDynObjProperties(const int type, ObjShape& shape, float& mass, int& soundId)
{
    std::string text;
    DynObjProperties found;
    if (!ShellLoadTextFile(DYNOBJ_PROPERTIES_PATH, text) ||
        !DynObjPropertiesReader::FindType(text, type, found))
    {
        return false;
    }
    // The shape is written only when known, while mass and sound id below are taken even from a
    // record with an unknown shape word.
    if (found.shape != SHAPE_NONE)
    {
        shape = found.shape;
    }
    mass = found.mass;
    soundId = found.soundId;
    return true;
}

bool QuaternionToAxisAngle(const PhysicsQuat& orientation, V3d& axis, float& degrees)
{
    const float w = orientation.w;
    // Written as a negated range so that a NaN w is refused too.
    if (!(w < 1.0f && w > -1.0f))
    {
        return false;
    }
    // w is the cosine of half the angle, so s is its sine, and dividing by it gives the axis. For
    // w = 0.5, s is about 0.866 and the angle is 2 * 60 = 120 degrees.
    const float s = std::sqrt(1.0f - w * w);
    if (s == 0.0f)
    {
        return false;
    }
    axis = V3d{orientation.x / s, orientation.y / s, orientation.z / s};
    // An orientation that is not unit length can leave no direction to turn about.
    const float length = V3dLength(&axis);
    if (!std::isfinite(length) || length == 0.0f)
    {
        return false;
    }
    degrees = 2.0f * std::acos(w) * DEGREES_PER_RADIAN;
    return true;
}

void SetFrameFromPose(Frame* frame, const PhysicsQuat& orientation, const PhysicsVec3& position)
{
    if (frame == nullptr)
    {
        return;
    }
    // The steps below add to what the frame holds, so without this reset each sync would pile onto
    // the last pose. The rotation comes before the translation so that it does not swing the
    // position.
    FrameSetIdentity(frame);
    V3d axis;
    float degrees = 0.0f;
    if (QuaternionToAxisAngle(orientation, axis, degrees))
    {
        FrameRotate(frame, &axis, degrees, COMBINE_POSTCONCAT);
    }
    const V3d translation{position.x, position.y, position.z};
    FrameTranslate(frame, &translation, COMBINE_POSTCONCAT);
}
