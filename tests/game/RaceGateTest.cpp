/*
 * Steps a loaded level frame by frame with the leader put at chosen x positions, and checks the
 * race between the start line and the doors and the level's end beyond them. A test builds its own
 * RaceLevel, drives it through Frame, then reads the race fields from the game and the door
 * positions from the physics actors. The state carries over from frame to frame, so the order of
 * the x values is the story a case tells. Some cases overwrite raceCountdown between frames to
 * reach a time-out without waiting for it.
 */
#include "GameFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// At 500 units a second a door moves 50 in one such frame, the step length the distance checks
// expect.
constexpr float DT = 0.1f;

// A level of the small content with its two doors in a real physics world, where a door's actor
// stands exactly where it is put; the leader is placed at the x a case needs.
class RaceLevel : public game_test::TestGame
{
public:
    // The load result is kept in a field because gtest's ASSERT macros return from the function
    // and so cannot be used in a constructor.
    RaceLevel()
    {
        WriteSmallContent();
        loaded = game->LoadFirstLevel();
        game->state = GAME_STATE_PLAYING;
    }

    // The end of a play frame with the leader at x.
    void Frame(const float x, const float dt = DT) const
    {
        game->playerChain->GetLeader()->PlaceAt(x, 45.0f, -4000.0f);
        // The gate goes before the end check, so a single frame past the end line can start the
        // race, win it and end the level as won.
        game->UpdateRaceGate(dt);
        game->CheckLevelEnd(dt);
    }

    // Reads the pose from the physics actor, so the checks see where the door really stands and
    // not what the race fields claim.
    static V3d DoorPosition(const LevelObject* door)
    {
        const PhysicsVec3 position = door->physicsActor->GetGlobalPosition();
        return V3d{position.x, position.y, position.z};
    }
    V3d DoorA() const { return DoorPosition(game->raceDoorA); }
    V3d DoorB() const { return DoorPosition(game->raceDoorB); }

    bool loaded = false;
};

float Distance(const V3d& a, const V3d& b)
{
    V3d d;
    V3dSub(&d, &a, &b);
    return V3dLength(&d);
}

using game_test::SamePoint;

TEST(RaceGate, TheStartLineOpensTheDoorsGoingBackAbortsWithOneClosingStepAndCrossingAgainRestarts)
{
    const RaceLevel level;
    ASSERT_TRUE(level.loaded);
    const Game& game = *level.game;
    ASSERT_NE(game.raceDoorA, nullptr);
    ASSERT_TRUE(SamePoint(level.DoorA(), game.doorAClosed));

    // 381 itself is still behind the start line; only an x above it starts the race, as 381.01
    // does next.
    level.Frame(381.0f);
    EXPECT_EQ(game.raceRunning, 0);
    EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAClosed));

    level.Frame(381.01f);
    EXPECT_EQ(game.raceRunning, 1);
    EXPECT_EQ(game.raceAborted, 0);
    EXPECT_EQ(game.raceCountdown, 6.0f);
    EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAOpen));
    EXPECT_TRUE(SamePoint(level.DoorB(), game.doorBOpen));
    level.Frame(381.01f);
    EXPECT_EQ(game.raceCountdown, 6.0f - DT) << "the countdown falls from the next frame on";

    level.Frame(381.0f);
    EXPECT_EQ(game.raceRunning, 0);
    EXPECT_EQ(game.raceAborted, 1);
    EXPECT_EQ(game.raceWon, 0);
    const V3d halfShut = level.DoorA();
    EXPECT_NEAR(Distance(halfShut, game.doorAOpen), 50.0f, 1e-3f);
    // Together the two distances put the door on the straight path between its open and closed
    // places: 50 from the one and 391.5 - 50 = 341.5 from the other.
    EXPECT_NEAR(Distance(halfShut, game.doorAClosed), Distance(game.doorAOpen, game.doorAClosed) - 50.0f,
                1e-3f);
    level.Frame(381.0f);
    EXPECT_TRUE(SamePoint(level.DoorA(), halfShut))
        << "an aborted race's doors stay where the one step left them";

    level.Frame(1000.0f);
    EXPECT_EQ(game.raceRunning, 1);
    EXPECT_EQ(game.raceAborted, 0);
    EXPECT_EQ(game.raceCountdown, 6.0f);
    EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAOpen));
}

TEST(RaceGate, PassingTheDoorsWinsOnlyWithTimeLeftAndTheDoorsStayOpen)
{
    const struct
    {
        const char* why;
        float countdownBefore; // this frame's dt comes off first
        std::uint8_t won;
        float countdownAfter;
    } rows[] = {{"0.2 s left", 0.3f, 1, -1.0f}, {"no time left: neither a win nor a time-out", DT, 0, 0.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        const RaceLevel level;
        const Game& game = *level.game;
        // Starts the race first, since starting sets the countdown to 6 and would overwrite the
        // value put in below.
        level.Frame(1000.0f);
        level.game->raceCountdown = row.countdownBefore;
        // The first row goes 0.3 - 0.1 = 0.2, which is a win and sets the countdown to -1; the
        // second goes 0.1 - 0.1 = 0, which is neither above nor below zero.
        level.Frame(4500.5f);
        EXPECT_EQ(game.raceWon, row.won);
        EXPECT_EQ(game.raceCountdown, row.countdownAfter);
        EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAOpen));
    }

    // A won race runs on: the result shows while the countdown falls to -5.
    const RaceLevel level;
    const Game& game = *level.game;
    // The first frame of a fresh level is already past the doors, so the race starts and is won in
    // the same call.
    level.Frame(4500.5f);
    ASSERT_EQ(game.raceWon, 1);
    // Forty frames of 0.1 s take 4 s off the -1 set by the win; the check on the sum has a
    // tolerance because 0.1 is not exact in a float.
    for (int frame = 0; frame < 40; ++frame)
    {
        level.Frame(4500.5f);
    }
    EXPECT_EQ(game.raceRunning, 1);
    EXPECT_EQ(game.raceWon, 1);
    EXPECT_NEAR(game.raceCountdown, -5.0f, 1e-4f);
    EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAOpen));
}

TEST(RaceGate, ATimedOutRaceClosesTheDoorsExactlyAndEvenPastTheDoorsCannotBeWon)
{
    const RaceLevel level;
    const Game& game = *level.game;
    level.Frame(1000.0f);
    level.game->raceCountdown = 0.05f;
    // 0.05 - 0.1 falls below zero, so this frame both times the race out and takes the first
    // closing step.
    level.Frame(1000.0f);
    EXPECT_LT(game.raceCountdown, 0.0f);
    EXPECT_NEAR(Distance(level.DoorA(), game.doorAOpen), 50.0f, 1e-3f);
    // Door A has 341.5 left to go, which takes seven of these ten frames; the others show that it
    // stays shut.
    for (int frame = 0; frame < 10; ++frame)
    {
        level.Frame(4600.0f);
    }
    EXPECT_EQ(game.raceWon, 0);
    EXPECT_TRUE(SamePoint(level.DoorA(), game.doorAClosed));
    EXPECT_TRUE(SamePoint(level.DoorB(), game.doorBClosed));
}

TEST(RaceGate, AClosingDoorSlidesAtFiveHundredASecondAndSnapsShut)
{
    const RaceLevel level;
    const Game& game = *level.game;
    // Only door A is opened, by hand and with no race started, so door B can serve as the one that
    // must not move.
    game.raceDoorA->physicsActor->SetGlobalPosition(
        PhysicsVec3{game.doorAOpen.x, game.doorAOpen.y, game.doorAOpen.z});
    std::vector<float> steps;
    V3d previous = level.DoorA();
    // The limit of 20 steps ends the loop if the door never arrives exactly; the step count below
    // then fails.
    while (!SamePoint(previous, game.doorAClosed) && steps.size() < 20)
    {
        level.game->MoveRaceDoors(DT);
        steps.push_back(Distance(level.DoorA(), previous));
        previous = level.DoorA();
        EXPECT_TRUE(SamePoint(level.DoorB(), game.doorBClosed)) << "a shut door stays put";
    }
    // 391.5 apart: seven full steps, then the rest at once.
    ASSERT_EQ(steps.size(), 8u);
    for (std::size_t k = 0; k + 1 < steps.size(); ++k)
    {
        EXPECT_NEAR(steps[k], 50.0f, 1e-3f) << k;
    }
    // The last step is what seven full ones leave: 391.5 - 350 = 41.5.
    EXPECT_LT(steps.back(), 50.0f);
}

TEST(LevelEnd, TheEndLineEndsTheLevelWonOnlyAfterAWonRaceAndResetsItAfterFiveSeconds)
{
    const struct
    {
        const char* why;
        std::vector<float> approach; // the leader's x in the frames before the end line
        std::uint8_t won;
    } rows[] = {
        {"after a won race", {1000.0f, 4600.0f}, 1},
        {"after a timed-out race", {1000.0f, 1000.0f}, 0},
        {"placed past the end line: the race starts and is won first", {}, 1},
        {"won, back behind the start line, then the new race timed out",
         {1000.0f, 4600.0f, 300.0f, 1000.0f, 1000.0f},
         0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        const RaceLevel level;
        const Game& game = *level.game;
        // Brings the music to layer 1, so that the reset's return to layer 0 can be seen.
        level.game->music->StartOrNextLayer();
        for (std::size_t k = 0; k < row.approach.size(); ++k)
        {
            // The last frame before a lost race's end line is its time-out.
            if (row.won == 0 && k + 1 == row.approach.size())
            {
                // Set after an earlier frame has started the race, or the start would put the
                // countdown back to 6. In the last row the win at 4600 must not outlive the
                // restart, so this time-out makes the level end lost.
                level.game->raceCountdown = 0.05f;
            }
            level.Frame(row.approach[k]);
        }
        // Whole seconds are exact in a float, so endTime can be compared for equality as it goes
        // 4, 3, 2, 1, 0.
        level.Frame(5300.0f, 1.0f);
        EXPECT_EQ(game.levelEnded, 1);
        EXPECT_EQ(game.endResultWon, row.won);
        EXPECT_EQ(game.endTime, 4.0f) << "5 s, counting from this frame";

        // Play goes on under the banner; the reset comes in the frame after the time is up.
        for (int frame = 0; frame < 4; ++frame)
        {
            level.Frame(5300.0f, 1.0f);
        }
        EXPECT_EQ(game.endTime, 0.0f);
        EXPECT_EQ(game.state, GAME_STATE_PLAYING);
        EXPECT_EQ(game.music->GetCurrentLayer(), 1);
        // At exactly 0 the level was still playing; this further call, made without placing the
        // leader again, does the reset.
        level.game->CheckLevelEnd(1.0f);
        EXPECT_EQ(game.state, GAME_STATE_TITLE);
        EXPECT_EQ(game.music->GetCurrentLayer(), 0);
        EXPECT_EQ(game.levelEnded, 0);
        EXPECT_EQ(game.raceWon, 0);
        ASSERT_EQ(game.actors.size(), 1u);
        EXPECT_EQ(game.playerChain->GetLeader()->GetPosition().x, -2280.0f) << "back at the start";
    }
}

} // namespace
