/*
 * Flies the intro tour one frame at a time. RunIntroTour samples both splines, marks the stops
 * passed and lets ServeTourStops either hold at a card or fly on through MoveOnTour. Only
 * MoveOnTour lowers the parameters, so the flight stands still while a card is up.
 */
#include "camera/GameCamera.h"

int GameCamera::RunIntroTour(const float dt, const int noStops)
{
    if (!loaded)
    {
        return 0;
    }
    if (noStops != 0)
    {
        // With every stop done, ServeTourStops skips them all and reaches its final MoveOnTour;
        // clearing the flags takes down a card already showing.
        for (TourStop& stop : introTour.stops)
        {
            stop.reached = 1;
            stop.done = 1;
        }
        for (std::uint8_t& flag : captionFlags)
        {
            flag = 0;
        }
    }
    V3d place;
    V3d look;
    SplineFindPosition(tourPositionSpline, SPLINE_PATH_SMOOTH, introTour.positionParameter, &place, nullptr);
    SplineFindPosition(tourLookSpline, SPLINE_PATH_SMOOTH, introTour.lookParameter, &look, nullptr);
    for (int i = 0; i < IntroTour::STOP_COUNT; ++i)
    {
        TourStop& stop = introTour.stops[i];
        if (stop.done == 0 && introTour.positionParameter < IntroTour::GetThreshold(i))
        {
            stop.reached = 1;
        }
    }
    ServeTourStops(place, look, dt);
    // The look parameter ends the tour: at 0.09 per second it needs about 11.1 s of flight, while
    // the position is through after about 10 s and then waits at its end.
    if (introTour.lookParameter < 0.0f)
    {
        introTour.Rewind();
        return 0;
    }
    return 1;
}

void GameCamera::ServeTourStops(const V3d place, const V3d look, const float dt)
{
    for (int i = 0; i < IntroTour::STOP_COUNT; ++i)
    {
        TourStop& stop = introTour.stops[i];
        if (stop.done != 0)
        {
            continue;
        }
        if (stop.reached == 0)
        {
            MoveOnTour(place, look, dt);
            return;
        }
        std::uint8_t& flag = captionFlags[IntroTour::GetCaption(i)];
        SetPosition(place);
        LookAt(look);
        flag = 1;
        stop.holdTimer += dt;
        if (stop.holdTimer <= IntroTour::HOLD_SECONDS)
        {
            return;
        }
        stop.done = 1;
        stop.holdTimer = 0.0f;
        flag = 0;
        // The two mission hints lead straight on to the next stop; a group card ends its frame.
        if (i >= 2)
        {
            return;
        }
    }
    MoveOnTour(place, look, dt);
}

void GameCamera::MoveOnTour(const V3d place, const V3d look, const float dt)
{
    SetPosition(place);
    LookAt(look);
    if (introTour.positionParameter > 0.0f)
    {
        introTour.positionParameter -= IntroTour::POSITION_RATE * dt;
    }
    introTour.lookParameter -= IntroTour::LOOK_RATE * dt;
}
