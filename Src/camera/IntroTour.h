#pragma once

#include "camera/TourCaption.h"

#include <cstdint>

// One of the tour's captioned stops: reached once the position parameter has fallen below its
// threshold, held while its timer runs, done after the hold.
struct TourStop
{
    std::uint8_t reached = 0;
    std::uint8_t done = 0;
    float holdTimer = 0.0f;
};

// Where the intro tour stands. Both parameters run from 1 toward 0, so the flight runs both splines
// backwards. It is rewound only when a tour completes: a game left during the tour, and every game
// after it, go on from here.
struct IntroTour
{
    static constexpr int STOP_COUNT = 10;
    // A stop's card stays up until its timer passes this many seconds.
    static constexpr float HOLD_SECONDS = 3.0f;
    // Per second of moving.
    static constexpr float POSITION_RATE = 0.1f;
    static constexpr float LOOK_RATE = 0.09f;

    // The stops in the order the tour serves them.
    static double GetThreshold(int stop);
    static TourCaption GetCaption(int stop);

    void Rewind();

    float positionParameter = 1.0f;
    float lookParameter = 1.0f;
    TourStop stops[STOP_COUNT]{};
};
