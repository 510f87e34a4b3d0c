#include "CameraFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using camera_test::CameraMatrix;
using camera_test::MakeCamera;
using camera_test::PositionsText;

namespace
{

// Exact in binary, so 48 frames make 3 s of hold and the 49th passes it.
constexpr float DT = 0.0625f;
constexpr int HOLD_FRAMES = 48;

const TourCaption TABLE_ORDER[IntroTour::STOP_COUNT] = {
    CAPTION_RACE_HINT, CAPTION_TROLLEY_HINT, CAPTION_BUILDERS, CAPTION_JOGGERS,   CAPTION_MIMES,
    CAPTION_GRANNIES,  CAPTION_FATMEN,       CAPTION_BUSKERS,  CAPTION_SILENCERS, CAPTION_CLEF};

struct TourFrame
{
    float positionBefore = 0.0f;
    float lookBefore = 0.0f;
    float positionAfter = 0.0f;
    float lookAfter = 0.0f;
    int answer = 0;
    int flags[CAPTION_COUNT] = {};
    int flagsUp = 0;
    V3d place;
};

class IntroTourTest : public testing::Test
{
protected:
    // Open splines over two points: the camera flies along (p, 0, 0) and looks at (l, 0, 100).
    void SetUp() override
    {
        camera = MakeCamera(PositionsText({V3d{0.0f, 400.0f, 0.0f}},
                                          {V3d{0.0f, 0.0f, 0.0f}, V3d{1.0f, 0.0f, 0.0f}},
                                          {V3d{0.0f, 0.0f, 100.0f}, V3d{1.0f, 0.0f, 100.0f}}));
        ASSERT_TRUE(camera->IsLoaded());
    }

    TourFrame Run(const float dt, const int noStops)
    {
        TourFrame frame;
        frame.positionBefore = camera->introTour.positionParameter;
        frame.lookBefore = camera->introTour.lookParameter;
        frame.answer = camera->RunIntroTour(dt, noStops);
        frame.positionAfter = camera->introTour.positionParameter;
        frame.lookAfter = camera->introTour.lookParameter;
        for (int c = 0; c < CAPTION_COUNT; ++c)
        {
            frame.flags[c] = camera->GetCaptionFlag(static_cast<TourCaption>(c));
            frame.flagsUp += frame.flags[c];
        }
        frame.place = CameraMatrix(*camera).pos;
        return frame;
    }

    // Frames of the tour from where it stands to its end, inclusive.
    std::vector<TourFrame> RunToTheEnd(const float dt, const int noStops)
    {
        std::vector<TourFrame> frames;
        do
        {
            frames.push_back(Run(dt, noStops));
        } while (frames.back().answer != 0 && frames.size() < 5000);
        return frames;
    }

    // The tour as it stands after the move that took the position parameter to position.
    void StartAt(const float position, const int stopsDone)
    {
        camera->introTour.positionParameter = position;
        camera->introTour.lookParameter = 0.9f;
        for (int i = 0; i < stopsDone; ++i)
        {
            camera->introTour.stops[i].reached = 1;
            camera->introTour.stops[i].done = 1;
        }
    }

    void ExpectRewound() const
    {
        EXPECT_FLOAT_EQ(camera->introTour.positionParameter, 1.0f);
        EXPECT_FLOAT_EQ(camera->introTour.lookParameter, 1.0f);
        for (const TourStop& stop : camera->introTour.stops)
        {
            EXPECT_EQ(stop.reached, 0);
            EXPECT_EQ(stop.done, 0);
            EXPECT_FLOAT_EQ(stop.holdTimer, 0.0f);
        }
    }

    std::unique_ptr<GameCamera> camera;
};

TEST_F(IntroTourTest, WithCaptionsOnEveryStopIsHeldInTurnAndTheTourRewindsAtItsEnd)
{
    const std::vector<TourFrame> frames = RunToTheEnd(DT, 0);
    ASSERT_EQ(frames.back().answer, 0);
    std::vector<TourCaption> risen;
    int holdFrames[CAPTION_COUNT] = {};
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        const TourFrame& frame = frames[k];
        EXPECT_LE(frame.flagsUp, 1) << "one card at a time, frame " << k;
        EXPECT_EQ(frame.flags[6], 0) << "value 6 names no card";
        if (k + 1 < frames.size())
        {
            EXPECT_EQ(frame.answer, 1) << k;
        }
        if (frame.flagsUp == 1)
        {
            EXPECT_EQ(frame.positionAfter, frame.positionBefore) << "no move during a hold, frame " << k;
            EXPECT_EQ(frame.lookAfter, frame.lookBefore) << "no move during a hold, frame " << k;
        }
        else
        {
            // A move places the camera at the parameter from before its step.
            EXPECT_NEAR(frame.place.x, frame.positionBefore, 1e-5f) << k;
        }
        for (int i = 0; i < IntroTour::STOP_COUNT; ++i)
        {
            const TourCaption caption = TABLE_ORDER[i];
            holdFrames[caption] += frame.flags[caption];
            if (frame.flags[caption] == 1 && (k == 0 || frames[k - 1].flags[caption] == 0))
            {
                risen.push_back(caption);
                // Held from the frame after the move that took the parameter below the threshold.
                ASSERT_GT(k, 0u);
                EXPECT_LT(frame.positionBefore, IntroTour::GetThreshold(i)) << i;
                EXPECT_GE(frames[k - 1].positionBefore, IntroTour::GetThreshold(i)) << i;
            }
        }
    }
    EXPECT_EQ(risen, std::vector<TourCaption>(std::begin(TABLE_ORDER), std::end(TABLE_ORDER)));
    for (const TourCaption caption : TABLE_ORDER)
    {
        EXPECT_EQ(holdFrames[caption], HOLD_FRAMES) << "card " << caption;
    }
    // The tour ends in the frame whose move takes the look-at parameter below 0.
    EXPECT_GE(frames.back().lookBefore, 0.0f);
    EXPECT_LT(frames.back().lookBefore - IntroTour::LOOK_RATE * DT, 0.0f);
    ExpectRewound();
}

TEST_F(IntroTourTest, TwoThresholdsInOneMoveAreHeldOneAfterTheOtherWithoutAMoveBetween)
{
    // 0.505 to 0.465 passes the trolley hint's 0.5 and the builders' 0.47.
    StartAt(0.505f, 1);
    const TourFrame move = Run(0.4f, 0);
    EXPECT_NEAR(move.positionAfter, 0.465f, 1e-6f);
    for (int k = 0; k < HOLD_FRAMES; ++k)
    {
        const TourFrame hold = Run(DT, 0);
        ASSERT_EQ(hold.flags[CAPTION_TROLLEY_HINT], 1) << k;
    }
    // The hint's hold ends and the builders' begins in the same frame, in place.
    const TourFrame handOver = Run(DT, 0);
    EXPECT_EQ(handOver.flags[CAPTION_TROLLEY_HINT], 0);
    EXPECT_EQ(handOver.flags[CAPTION_BUILDERS], 1);
    EXPECT_EQ(handOver.positionAfter, move.positionAfter);
    EXPECT_EQ(handOver.lookAfter, move.lookAfter);
    EXPECT_FLOAT_EQ(camera->introTour.stops[2].holdTimer, DT);
}

TEST_F(IntroTourTest, AGroupCardsHoldEndsItsFrameEvenWhenTheNextStopIsReached)
{
    // 0.48 to 0.38 passes the builders' 0.47 and the joggers' 0.4.
    StartAt(0.48f, 2);
    const TourFrame move = Run(1.0f, 0);
    for (int k = 0; k < HOLD_FRAMES; ++k)
    {
        ASSERT_EQ(Run(DT, 0).flags[CAPTION_BUILDERS], 1) << k;
    }
    const TourFrame ended = Run(DT, 0);
    EXPECT_EQ(ended.flagsUp, 0) << "the joggers wait for the next frame";
    const TourFrame next = Run(DT, 0);
    EXPECT_EQ(next.flags[CAPTION_JOGGERS], 1);
    EXPECT_EQ(next.positionAfter, move.positionAfter);
}

TEST_F(IntroTourTest, WithoutStopsEveryFrameMovesAndThreeTimesTheStepEndsThreeTimesSooner)
{
    const std::vector<TourFrame> captioned = RunToTheEnd(DT, 0);
    int moves = 0;
    for (const TourFrame& frame : captioned)
    {
        moves += frame.lookAfter != frame.lookBefore ? 1 : 0;
    }
    const std::vector<TourFrame> quick = RunToTheEnd(3.0f * DT, 1);
    ASSERT_EQ(quick.back().answer, 0);
    for (const TourFrame& frame : quick)
    {
        EXPECT_EQ(frame.flagsUp, 0);
        if (frame.answer != 0)
        {
            EXPECT_LT(frame.lookAfter, frame.lookBefore);
        }
    }
    EXPECT_NEAR(static_cast<float>(quick.size()) * 3.0f, static_cast<float>(moves), 3.0f);
    ExpectRewound();
}

TEST_F(IntroTourTest, SkippingDuringAHoldTakesTheCardDownAndNoLaterGameStopsUntilATourEnds)
{
    TourFrame frame;
    do
    {
        frame = Run(DT, 0);
    } while (frame.flags[CAPTION_RACE_HINT] == 0);
    const TourFrame skipped = Run(3.0f * DT, 1);
    EXPECT_EQ(skipped.flagsUp, 0);
    EXPECT_LT(skipped.lookAfter, skipped.lookBefore);
    // A new game with captions on flies the rest without stops.
    for (const TourFrame& later : RunToTheEnd(DT, 0))
    {
        EXPECT_EQ(later.flagsUp, 0);
    }
    // Once rewound, the next tour stops again.
    bool stopped = false;
    for (const TourFrame& again : RunToTheEnd(DT, 0))
    {
        stopped = stopped || again.flagsUp != 0;
    }
    EXPECT_TRUE(stopped);
}

TEST_F(IntroTourTest, AtTheStartOfItsSplineThePositionStandsWhileTheLookRunsOn)
{
    StartAt(0.003f, IntroTour::STOP_COUNT);
    const TourFrame last = Run(DT, 0);
    EXPECT_LT(last.positionAfter, 0.0f);
    for (int k = 0; k < 10; ++k)
    {
        const TourFrame frame = Run(DT, 0);
        EXPECT_EQ(frame.positionAfter, last.positionAfter);
        EXPECT_LT(frame.lookAfter, frame.lookBefore);
        // The open spline clamps the parameter: the camera stands at the first point.
        EXPECT_EQ(frame.place.x, 0.0f);
    }
}

TEST_F(IntroTourTest, AHoldLeftMidwayGoesOnInTheNextGame)
{
    TourFrame frame;
    do
    {
        frame = Run(DT, 0);
    } while (frame.flags[CAPTION_RACE_HINT] == 0);
    for (int k = 1; k < 20; ++k)
    {
        Run(DT, 0);
    }
    // A level reset ends the follow camera's transition and leaves the tour alone.
    camera->transitionRunning = false;
    int rest = 0;
    while (Run(DT, 0).flags[CAPTION_RACE_HINT] == 1)
    {
        ++rest;
    }
    EXPECT_EQ(rest, HOLD_FRAMES - 20);
}

} // namespace
