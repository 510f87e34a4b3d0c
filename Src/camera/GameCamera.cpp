/*
 * Places and turns the engine camera, and owns the stands, splines and rasters it uses. Load fills
 * the stands and both tour splines from the positions file; after that each mode works out a
 * place, writes it into the camera's frame and leaves the turning to LookAt. A placing with
 * COMBINE_REPLACE wipes the orientation, so LookAt has to come after it. The member position is
 * the shared state: transitions start from it and Orbit turns about it.
 */
#include "camera/GameCamera.h"

#include "actors/Vec3.h"
#include "camera/CameraPositions.h"
#include "platform/files/WordReader.h"
#include "shell/ShellServices.h"

#include <cmath>
#include <string>

namespace
{

// Beyond this no stand counts as near, and stand 0 serves.
constexpr float NEAREST_STAND_CAP = 50000.0f;
// The height a chain of 14 gets from SetStandHeightsByChain: (14 + 8) x 50 = 1100.
constexpr float HIGH_STAND_HEIGHT = 1100.0f;
// The transition parameter grows by the view's angle from straight down (degrees) times the chain's
// speed times this, per second: a level view glides fastest.
constexpr float TRANSITION_RATE = 0.0125f;
// 180 / pi, so the view's angle comes out as 0 straight down, 90 level and 180 straight up.
constexpr float DEGREES_PER_RADIAN = 57.295776f;
constexpr float CHASE_DISTANCE_RATE = 1000.0f;
// A look direction or a right row shorter than this has no direction worth turning to.
constexpr float DEGENERATE_LENGTH = 1e-6f;

V3d Scaled(const V3d v, const float scale)
{
    return V3d{v.x * scale, v.y * scale, v.z * scale};
}

V3d Added(const V3d a, const V3d b)
{
    return V3d{a.x + b.x, a.y + b.y, a.z + b.z};
}

V3d ToVector(const CameraStand& stand)
{
    return V3d{stand.x, stand.y, stand.z};
}

} // namespace

GameCamera::GameCamera(const int width, const int height, const int zBuffer)
{
    camera = CameraCreate();
    loaded = Load();
    // All four points are still zero here. BuildTransition destroys this spline and makes one
    // between real points.
    transitionSpline = SplineCreate(4, SPLINE_OPEN, transitionPoints);
    if (camera == nullptr)
    {
        return;
    }
    ObjectSetFrame(camera, FrameCreate());
    CameraSetRaster(camera, RasterCreate(width, height, 0, RASTER_TYPE_CAMERA));
    if (zBuffer != 0)
    {
        CameraSetZRaster(camera, RasterCreate(width, height, 0, RASTER_TYPE_ZBUFFER));
    }
}

GameCamera::~GameCamera()
{
    if (camera != nullptr)
    {
        // Fetched before it is detached, because afterwards the camera no longer leads to it.
        Frame* frame = CameraGetFrame(camera);
        ObjectSetFrame(camera, nullptr);
        FrameDestroy(frame);
        RasterDestroy(CameraGetRaster(camera));
        CameraSetRaster(camera, nullptr);
        RasterDestroy(CameraGetZRaster(camera));
        CameraSetZRaster(camera, nullptr);
        CameraDestroy(camera);
        camera = nullptr;
    }
    // Outside the camera check, because the constructor makes the splines before it knows whether
    // there is a camera.
    SplineDestroy(transitionSpline);
    SplineDestroy(tourPositionSpline);
    SplineDestroy(tourLookSpline);
}

bool GameCamera::Load()
{
    std::string text;
    char* path = ShellCreatePath(POSITIONS_PATH);
    const bool opened = path != nullptr && WordReader::LoadText(path, text);
    ShellDestroyPath(path);
    CameraPositions positions;
    // This text serves when the file never opens, since the || then skips Read.
    std::string problem = "the file cannot be opened";
    if (!opened || !CameraPositionsReader::Read(text, positions, problem))
    {
        const std::string message =
            std::string("Cannot read the camera positions in ") + POSITIONS_PATH + ": " + problem;
        ShellPrintError(message.c_str());
        return false;
    }
    // Nothing is taken over until the whole file has been read, so a failed load leaves the stands
    // empty and both tour splines null. FindNearestStand then answers null and RunIntroTour
    // returns at once.
    stands = positions.stands;
    tourPositionSpline = SplineCreate(static_cast<int>(positions.tourPositions.size()), SPLINE_OPEN,
                                      positions.tourPositions.data());
    tourLookSpline =
        SplineCreate(static_cast<int>(positions.tourLooks.size()), SPLINE_OPEN, positions.tourLooks.data());
    // The tour runs its splines backwards, so the first tour ends where the camera starts.
    position = positions.tourPositions.front();
    return true;
}

Frame* GameCamera::GetFrame() const
{
    return camera != nullptr ? CameraGetFrame(camera) : nullptr;
}

void GameCamera::AddToWorld(World* world, const float nearPlane, const float farPlane)
{
    if (camera == nullptr)
    {
        return;
    }
    CameraSetNearClipPlane(camera, nearPlane);
    CameraSetFarClipPlane(camera, farPlane);
    WorldAddCamera(world, camera);
    FrameTranslate(GetFrame(), &position, COMBINE_REPLACE);
}

// Writes the frame only. The member position catches up in the next LookAt, so a transition built
// or an orbit made in between still works from the old place.
void GameCamera::SetPosition(const V3d p)
{
    FrameTranslate(GetFrame(), &p, COMBINE_REPLACE);
}

void GameCamera::SetStandHeightsByChain(const int n)
{
    // A chain of 0 or 1 counts as none: n = 1 gives 8 x 50 = 400, n = 2 gives 500 and n = 5 gives
    // 650.
    const int members = n >= 2 ? n : 0;
    const float height = static_cast<float>((members + 8) * 50);
    for (CameraStand& stand : stands)
    {
        stand.y = height;
    }
}

void GameCamera::SetStandHeightsHigh()
{
    for (CameraStand& stand : stands)
    {
        stand.y = HIGH_STAND_HEIGHT;
    }
}

const CameraStand* GameCamera::FindNearestStand(const V3d p) const
{
    if (stands.empty())
    {
        return nullptr;
    }
    // Starting from the cap rather than from the first distance leaves nearest at 0 when every
    // stand is farther off, and also when p is not a number, since no comparison with NaN holds.
    float best = NEAREST_STAND_CAP;
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < stands.size(); ++i)
    {
        const V3d offset = Vec3Sub(ToVector(stands[i]), p);
        const float distance = V3dLength(&offset);
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return &stands[nearest];
}

// Leaves transitionRunning and transitionParameter alone; FollowToStand sets them.
void GameCamera::BuildTransition(const V3d target)
{
    SplineDestroy(transitionSpline);
    const V3d start = position;
    const V3d offset = Vec3Sub(target, start);
    const float length = V3dLength(&offset);
    V3d direction;
    V3dNormalize(&direction, &offset);
    transitionPoints[0] = start;
    // The inner points lie on the line at a quarter and three quarters of the way: over 400 units
    // the four points stand at 0, 100, 300 and 400.
    transitionPoints[1] = Added(start, Scaled(direction, length * 0.25f));
    transitionPoints[2] = Added(start, Scaled(direction, length * 0.75f));
    transitionPoints[3] = target;
    transitionSpline = SplineCreate(4, SPLINE_OPEN, transitionPoints);
}

void GameCamera::PlaceOnTransition(const float t)
{
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // The spline writes straight into the member position, so the next transition starts from the
    // place reached here.
    if (SplineFindPosition(transitionSpline, SPLINE_PATH_SMOOTH, clamped, &position, nullptr) == nullptr)
    {
        return;
    }
    FrameTranslate(GetFrame(), &position, COMBINE_REPLACE);
}

void GameCamera::FollowToStand(const V3d p, const float dt, const float speed)
{
    const CameraStand* nearest = FindNearestStand(p);
    if (nearest == nullptr)
    {
        return;
    }
    // A copy: the stand is the camera's own, but the transition keeps its target by value.
    const V3d stand = ToVector(*nearest);
    if (Vec3NotEqual(position, stand) && !transitionRunning)
    {
        transitionTarget = stand;
        BuildTransition(stand);
        transitionRunning = true;
        transitionParameter = 0.0f;
    }
    if (!transitionRunning)
    {
        return;
    }
    Frame* frame = GetFrame();
    // Read before PlaceOnTransition, which resets the orientation: afterwards the look row would
    // be (0, 0, 1) and the angle 90, wherever the camera had been looking.
    const V3d view = frame != nullptr ? FrameGetMatrix(frame)->at : at;
    const V3d down{0.0f, -1.0f, 0.0f};
    float angle = std::acos(V3dDotProduct(&view, &down)) * DEGREES_PER_RADIAN;
    // Rounding can push the dot product just past 1, where acos gives NaN. A NaN parameter would
    // never compare as >= 1, so one degree stands in and the glide keeps moving.
    if (std::isnan(angle))
    {
        angle = 1.0f;
    }
    PlaceOnTransition(transitionParameter);
    // Grows after the placing, so the first step of a glide stands at its start. A view that stays
    // level at speed 1 adds 90 x 0.0125 = 1.125 per second and ends the glide in about 0.9 s.
    transitionParameter += angle * speed * TRANSITION_RATE * dt;
    // A different nearest stand, or the same one at a rewritten height, ends the glide early; the
    // next call builds a new one from the place reached.
    if (transitionParameter >= 1.0f || Vec3NotEqual(transitionTarget, stand))
    {
        transitionRunning = false;
        transitionParameter = 0.0f;
    }
}

void GameCamera::ChaseBehind(const V3d target, const V3d direction)
{
    const V3d backwards{-direction.x, -direction.y, -direction.z};
    V3d behind;
    V3dNormalize(&behind, &backwards);
    // With the initial offset and distance, a target at the origin facing (0, 0, 1) puts the
    // camera at (0, 400, -500).
    position = Added(Added(target, chaseOffset), Scaled(behind, chaseDistance));
    FrameTranslate(GetFrame(), &position, COMBINE_REPLACE);
}

void GameCamera::IncreaseChaseDistance(const float dt)
{
    chaseDistance += dt * CHASE_DISTANCE_RATE;
}

void GameCamera::DecreaseChaseDistance(const float dt)
{
    chaseDistance -= dt * CHASE_DISTANCE_RATE;
}

void GameCamera::Orbit(const float degrees)
{
    Frame* frame = GetFrame();
    if (frame == nullptr)
    {
        return;
    }
    // Moving the frame to the origin first lets the rotation turn the orientation without swinging
    // the place; the last translation puts it back. This relies on position matching the frame's
    // own place, as it does after LookAt.
    const V3d back{-position.x, -position.y, -position.z};
    FrameTranslate(frame, &back, COMBINE_POSTCONCAT);
    Matrix* matrix = FrameGetMatrix(frame);
    // A copy: the rotation rewrites the row it turns about.
    const V3d axis = matrix->up;
    MatrixRotate(matrix, &axis, degrees, COMBINE_POSTCONCAT);
    FrameTranslate(frame, &position, COMBINE_POSTCONCAT);
}

void GameCamera::LookAt(const V3d p)
{
    Frame* frame = GetFrame();
    Matrix* matrix = frame != nullptr ? FrameGetMatrix(frame) : nullptr;
    if (matrix != nullptr)
    {
        position = matrix->pos;
    }
    // Looking at its own place (or at no number) the camera keeps the orientation it had; straight
    // up or down it keeps its right row, which is level and so still square to the view.
    const V3d offset = Vec3Sub(p, position);
    V3d direction;
    if (V3dNormalize(&direction, &offset) > DEGENERATE_LENGTH && std::isfinite(direction.x) &&
        std::isfinite(direction.y) && std::isfinite(direction.z))
    {
        at = direction;
        // The look row turned a quarter about y with its height dropped; its dot product with at
        // cancels to 0. Looking along (0, 0, 1) gives right (1, 0, 0), and the cross product below
        // then gives up (0, 1, 0).
        const V3d level{at.z, 0.0f, -at.x};
        V3d levelRight;
        if (V3dNormalize(&levelRight, &level) > DEGENERATE_LENGTH)
        {
            right = levelRight;
        }
        V3d cross;
        V3dCrossProduct(&cross, &at, &right);
        V3dNormalize(&up, &cross);
    }
    if (matrix != nullptr)
    {
        matrix->right = right;
        matrix->up = up;
        matrix->at = at;
    }
}

void GameCamera::Resize(Rect* rect, const float viewWindow, const float aspect)
{
    if (camera == nullptr)
    {
        return;
    }
    VideoMode mode;
    // The && reads mode.flags only once the query has succeeded, and the mode's size is used only
    // when exclusive holds.
    const bool exclusive = EngineGetVideoModeInfo(&mode, EngineGetCurrentVideoMode()) &&
                           (mode.flags & VIDEO_MODE_EXCLUSIVE) != 0;
    Rect size;
    if (rect != nullptr)
    {
        size = *rect;
    }
    else
    {
        size.w = RasterGetWidth(CameraGetRaster(camera));
        size.h = RasterGetHeight(CameraGetRaster(camera));
    }
    if (exclusive)
    {
        size = Rect{0, 0, mode.width, mode.height};
        if (rect != nullptr)
        {
            *rect = size;
        }
    }
    // Has to come before the divisions below, so that neither side is 0 there.
    if (size.w < 1 || size.h < 1)
    {
        return;
    }
    RasterResize(CameraGetRaster(camera), size.w, size.h);
    RasterResize(CameraGetZRaster(camera), size.w, size.h);
    const float width = static_cast<float>(size.w);
    const float height = static_cast<float>(size.h);
    V2d window;
    // An exclusive mode without a usable aspect takes the proportions of its own size.
    if (exclusive && aspect > 0.0f)
    {
        window = V2d{viewWindow, viewWindow / aspect};
    }
    else if (size.w > size.h)
    {
        // The longer side gets the whole viewWindow: 640 x 480 with 0.5 gives (0.5, 0.375), and
        // 480 x 640 gives (0.375, 0.5).
        window = V2d{viewWindow, height * viewWindow / width};
    }
    else
    {
        window = V2d{width * viewWindow / height, viewWindow};
    }
    CameraSetViewWindow(camera, &window);
}

int GameCamera::GetCaptionFlag(const TourCaption caption) const
{
    // Keeps the index inside captionFlags, whose length is CAPTION_COUNT.
    if (caption < 0 || caption >= CAPTION_COUNT)
    {
        return 0;
    }
    return captionFlags[caption];
}
