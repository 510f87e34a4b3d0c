#pragma once

#include "camera/CameraStand.h"
#include "camera/IntroTour.h"
#include "camera/TourCaption.h"
#include "platform/engine/Engine.h"

#include <cstdint>
#include <vector>

// The game's one 3D camera: the engine camera through which the world, the HUD and every screen are
// drawn, and where it stands and looks during play. In follow mode it glides along a short spline
// to the stand nearest the leader; in chase mode it hangs above and behind the leader; before play
// it flies the captioned intro tour. The stands and the tour come from "DATA/CAMERA_POSITIONS.txt".
// The camera lives for the whole run, so its transition parameter and the tour's progress outlive
// every level.
class GameCamera
{
public:
    static constexpr const char* POSITIONS_PATH = "DATA/CAMERA_POSITIONS.txt";

    // The size of the frame-buffer raster; a z raster as well when zBuffer is not 0. Reads the
    // camera positions file; when it is missing or unusable, one error line names it and IsLoaded
    // answers false.
    GameCamera(int width, int height, int zBuffer);
    ~GameCamera();
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    // The game cannot run without stands and a tour.
    bool IsLoaded() const { return loaded; }

    // Clip planes, into the world, and at the tour's first position point.
    void AddToWorld(World* world, float nearPlane, float farPlane);
    Camera* GetRwCamera() const { return camera; }

    // A pure translation: the orientation is the identity until the next LookAt.
    void SetPosition(V3d p);
    // Every stand at ((n when n >= 2, else 0) + 8) x 50: the longer the chain, the higher the view.
    void SetStandHeightsByChain(int n);
    void SetStandHeightsHigh();
    // The stand nearest p in 3D (the lower index on a tie; stand 0 when none is within 50000);
    // null without stands.
    const CameraStand* FindNearestStand(V3d p) const;
    // A straight spline from where the camera stands to target.
    void BuildTransition(V3d target);
    // At t (clamped to 0..1) on the transition spline.
    void PlaceOnTransition(float t);
    // One step of follow mode toward the stand nearest p. speed is the chain's.
    void FollowToStand(V3d p, float dt, float speed);
    // Above and behind target, opposite its facing direction.
    void ChaseBehind(V3d target, V3d direction);
    void IncreaseChaseDistance(float dt);
    void DecreaseChaseDistance(float dt);
    // Turns the camera in place about its own up row.
    void Orbit(float degrees);
    // Turns the camera to look at p, level (its right row horizontal). Straight up or down it keeps
    // its right row; at its own place it keeps the whole orientation.
    void LookAt(V3d p);
    // Sizes the rasters and the view window to rect (the raster's own size when null). In a window
    // the view window follows the rectangle's proportions; in an exclusive video mode it is
    // (viewWindow, viewWindow / aspect) and the mode's size is written back into rect. A rectangle
    // of width or height 0 changes nothing.
    void Resize(Rect* rect, float viewWindow, float aspect);
    // One frame of the intro tour: 1 while it goes on, 0 in the frame it ends (after rewinding).
    // noStops flies on without the captioned stops.
    int RunIntroTour(float dt, int noStops);

    const V3d& GetPosition() const { return position; }
    const V3d& GetAt() const { return at; }
    const std::vector<CameraStand>& GetStands() const { return stands; }
    // 1 while the tour holds at the stop whose card the HUD shows; 0 for a value naming no card.
    int GetCaptionFlag(TourCaption caption) const;

    // The level reset ends a running transition; the parameter itself is never reset by a level.
    bool transitionRunning = false;
    float transitionParameter = 0.0f;
    IntroTour introTour;

private:
    bool Load();
    Frame* GetFrame() const;
    void ServeTourStops(V3d place, V3d look, float dt);
    void MoveOnTour(V3d place, V3d look, float dt);

    std::vector<CameraStand> stands;
    Camera* camera = nullptr;
    Spline* transitionSpline = nullptr;
    Spline* tourPositionSpline = nullptr;
    Spline* tourLookSpline = nullptr;
    // The rows the last LookAt wrote, kept for a look that has no direction.
    V3d up{0.0f, 1.0f, 0.0f};
    V3d right{1.0f, 0.0f, 0.0f};
    V3d at{0.0f, 0.0f, 1.0f};
    V3d position;
    V3d chaseOffset{0.0f, 400.0f, 0.0f};
    float chaseDistance = 500.0f;
    V3d transitionPoints[4]{};
    V3d transitionTarget;
    std::uint8_t captionFlags[CAPTION_COUNT]{};
    bool loaded = false;
};
