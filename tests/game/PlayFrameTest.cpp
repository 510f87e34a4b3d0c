/*
 * Drives single calls of UpdatePlay on a small level and checks what one frame does to the camera,
 * listener, music, banners, AI and physics. The tests set fields of the game or its chain, run a
 * frame of known length, then read the state back or search the calls that the backend recorded. A
 * level starts in the intro tour, so tests of ordinary play set playStarted first. Held keys are
 * state outside the level, so they outlast the frame that reads them.
 */
#include "GameFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr float DT = 1.0f / 60.0f;

// A level's play frame with nothing but the player's chain: its leader at the origin facing +z, its
// members 40 apart behind it, a camera with one stand, the effects and a world without statics.
class PlayLevel : public game_test::TestGame
{
public:
    explicit PlayLevel(const std::size_t length = 1)
    {
        MakePhysics();
        MakeEffects();
        MakeCamera({V3d{300.0f, 0.0f, -200.0f}});
        MakePlayerChain(V3d{0.0f, 45.0f, 0.0f});
        // The leader already counts as one, so a length of 0 or 1 adds nobody.
        while (Chain().actors.size() < length)
        {
            AddMember();
        }
        // Building the level may record calls too; clearing them here lets a test's counts start
        // from its own first frame.
        backend.calls.clear();
    }

    ::Chain& Chain() const { return *game->playerChain; }
    GameCamera& Camera() const { return *game->camera; }

    void AddMember() const
    {
        // The offset comes from the size before the new member joins: the second actor stands at z
        // = -40, the third at -80.
        const float behind = -40.0f * static_cast<float>(Chain().actors.size());
        Chain().AddActor(AddActor(1, V3d{0.0f, 45.0f, behind}), 0);
    }

    int CountCalls(const std::string& head) const
    {
        int count = 0;
        for (const std::string& call : backend.calls)
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. A head may be just a function's name with its bracket, or a whole call with
            // its arguments.
            count += call.rfind(head, 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

V3d Direction(const V3d& from, const V3d& to)
{
    V3d offset;
    V3dSub(&offset, &to, &from);
    V3d direction;
    V3dNormalize(&direction, &offset);
    return direction;
}

void ExpectNear(const V3d& actual, const V3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The result is compared as text with recorded calls, so its format has to stay the same as the
// backend's, down to the six significant digits of %g. Three such numbers take at most 12
// characters each, which fits the buffer with the commas.
std::string Vector(const V3d& v)
{
    char text[64] = {};
    std::snprintf(text, sizeof(text), "%g,%g,%g", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

TEST(PlayFrame, TheCameraLooksFurtherDownLongerChainsFromHigherStandsAndTheListenerFollowsIt)
{
    const struct
    {
        std::size_t length;
        std::size_t member;
        // From four members on, the heights follow 400 + 50 per member, so 9 gives 850; a lone
        // leader gets 400, not 450. The member looked at is the length divided by 5, rounded down,
        // but 20 stays at member 3 and 21 goes back to the leader.
        float standHeight;
    } rows[] = {{1, 0, 400.0f},   {4, 0, 600.0f},   {5, 1, 650.0f},   {9, 1, 850.0f},  {10, 2, 900.0f},
                {14, 2, 1100.0f}, {15, 3, 1150.0f}, {20, 3, 1400.0f}, {21, 0, 1450.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.length);
        const PlayLevel level(row.length);
        level.game->playStarted = 1;
        // Read before the frame runs, as the look direction is checked against where the member
        // stood then.
        const V3d target = level.Chain().actors[row.member]->GetPosition();
        level.game->UpdatePlay(DT);

        const V3d at = level.Camera().GetAt();
        ExpectNear(at, Direction(level.Camera().GetPosition(), target));
        EXPECT_EQ(level.Camera().GetStands()[0].y, row.standHeight);
        // The listener is expected to get the look direction negated, with +y as up.
        const std::string listener = "SetListener(" + Vector(level.Camera().GetPosition()) + "|" +
                                     Vector(V3d{-at.x, -at.y, -at.z}) + "|0,1,0)";
        EXPECT_EQ(level.CountCalls(listener), 1);
    }

    // The high stands, whatever the chain's length.
    const PlayLevel level(5);
    level.game->playStarted = 1;
    // In the default mode five members would give 650, as in the table above, so 1100 can come
    // only from this mode.
    level.game->cameraHeightMode = 1;
    level.game->UpdatePlay(DT);
    EXPECT_EQ(level.Camera().GetStands()[0].y, 1100.0f);
}

TEST(PlayFrame, TheMusicLayerFollowsTheChainUpToTenAndTheRateChangesOnlyWithTheLayer)
{
    PlayLevel level(1);
    level.game->playStarted = 1;
    const struct
    {
        std::size_t length;
        int layer;
        int rateChanges;
    } steps[] = {{1, 1, 1}, {10, 10, 1}, {11, 10, 0}, {12, 10, 0}, {10, 10, 0}, {12, 10, 0}, {9, 9, 1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.length);
        while (level.Chain().actors.size() < step.length)
        {
            level.AddMember();
        }
        while (level.Chain().actors.size() > step.length)
        {
            level.Chain().DetachLast();
        }
        // Cleared after the chain has its new length, so only calls made by the frame itself are
        // counted.
        level.backend.calls.clear();
        level.game->UpdatePlay(DT);
        EXPECT_EQ(level.game->music->GetCurrentLayer(), step.layer);
        EXPECT_EQ(level.CountCalls("SetStreamFrequency("), step.rateChanges);
    }
}

TEST(PlayFrame, TheRateIsTheChainsAverageSpeedAndAHalf)
{
    // Neutral members average a speed of 0.5: a factor of 1 plays layer 1 at its own rate.
    const PlayLevel level(1);
    level.game->UpdatePlay(DT);
    // The factor is a sum, 0.5 + 0.5 = 1, which leaves 44100 unchanged.
    EXPECT_EQ(level.CountCalls("SetStreamFrequency(41,44100)"), 1);
}

TEST(PlayFrame, TheTourRunsTheChainsPhysicsAndRulesButNeitherTheBannersNorTheAI)
{
    const PlayLevel level(1);
    // Near enough to be picked up, too far to be pushed aside (which would undo the leader's step).
    Actor* walker = level.AddActor(1, V3d{20.5f, 45.0f, 0.0f});
    // With the banner switched on, an unchanged time below shows that the tour holds the
    // countdown, not that the banner was off.
    level.game->helperBannerOn = 1;
    level.Chain().thrust = 1.0f;
    const float startZ = level.Chain().GetLeader()->GetPosition().z;

    level.game->UpdatePlay(DT);
    EXPECT_EQ(level.game->playStarted, 0u);
    EXPECT_GT(level.Chain().GetLeader()->GetPosition().z, startZ) << "the chain moved";
    EXPECT_EQ(walker->recruited, 1) << "the pick-up ran";
    EXPECT_EQ(level.game->missionBannerTime, 3.0f);
    EXPECT_EQ(level.game->helperBannerTime, 3.0f);
    EXPECT_EQ(level.game->ai.frameTime, 0.0f) << "the AI waits for the tour's end";
    EXPECT_FALSE(level.Camera().transitionRunning);

    // The tour's last step ends it: the banners and the AI start later in that frame, the follow
    // camera in the next.
    level.Camera().introTour.lookParameter = 0.0f;
    // The look parameter counts down during the tour, so at 0 this frame is the one that finishes
    // it.
    level.game->UpdatePlay(DT);
    EXPECT_EQ(level.game->playStarted, 1u);
    EXPECT_EQ(level.game->ai.frameTime, DT);
    EXPECT_EQ(level.game->missionBannerTime, 3.0f - DT);
    EXPECT_FALSE(level.Camera().transitionRunning);
    level.game->UpdatePlay(DT);
    EXPECT_TRUE(level.Camera().transitionRunning) << "the camera makes for the stand";
}

TEST(PlayFrame, SpaceSkipsTheCaptionsAndTheTourThenFliesThreeTimesAsFastWithoutStops)
{
    const PlayLevel level(1);
    level.game->UpdatePlay(DT);
    EXPECT_EQ(level.game->captionsOn, 1u);

    win::test::SetKeyHeld(win::VK_SPACE, true);
    level.game->UpdatePlay(DT);
    EXPECT_EQ(level.game->captionsOn, 0u);
    // Released before the speed is measured, so the faster flight must come from the captions
    // being off and not from the key.
    win::test::SetKeyHeld(win::VK_SPACE, false);

    const float before = level.Camera().introTour.lookParameter;
    level.game->UpdatePlay(DT);
    EXPECT_FLOAT_EQ(level.Camera().introTour.lookParameter, before - IntroTour::LOOK_RATE * (3.0f * DT));
    for (const TourStop& stop : level.Camera().introTour.stops)
    {
        EXPECT_EQ(stop.done, 1);
    }
}

TEST(PlayFrame, ControllersFollowTheSceneOnlyInFramesInWhichItStepped)
{
    const struct
    {
        float dt;
        // A thirtieth of a second splits into two steps of a sixtieth; a frame of no length makes
        // none.
        std::uint32_t substeps;
    } rows[] = {{0.0f, 0}, {1.0f / 30.0f, 2}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.dt);
        const PlayLevel level(1);
        NxController* controller = level.Chain().GetLeader()->controller;
        const PhysicsVec3 before = controller->GetActor()->GetGlobalPosition();
        // This moves the controller but not yet its actor, which shows the new x only once the
        // controllers are updated after a step.
        controller->SetPosition(PhysicsVec3{before.x + 30.0f, before.y, before.z});

        level.game->UpdatePlay(row.dt);
        float maxTimestep = 0.0f;
        std::uint32_t iterations = 0;
        int method = 0;
        // Starts at a value neither row expects, so a count of 0 must really have been written.
        std::uint32_t substeps = 99;
        level.game->physics->GetTiming(maxTimestep, iterations, method, &substeps);
        EXPECT_EQ(maxTimestep, 0.016666668f);
        EXPECT_EQ(iterations, 1u);
        EXPECT_EQ(method, 1);
        EXPECT_EQ(substeps, row.substeps);
        const float expectedX = row.substeps != 0 ? before.x + 30.0f : before.x;
        EXPECT_EQ(controller->GetActor()->GetGlobalPosition().x, expectedX);
    }
}

TEST(PlayFrame, TheHelperBannerGoesOffOnlyOnceItsTimeIsBelowZero)
{
    const PlayLevel level(1);
    level.game->playStarted = 1;
    level.game->helperBannerOn = 1;
    level.game->helperBannerTime = 0.01f;
    level.game->missionComplete = 1;
    level.game->completeBannerTime = 3.0f;

    // 0.01 less 0.01 is exactly 0, which still counts as on; the next frame reaches -0.01 and
    // switches the banner off.
    level.game->UpdatePlay(0.01f);
    EXPECT_EQ(level.game->helperBannerTime, 0.0f);
    EXPECT_EQ(level.game->helperBannerOn, 1);
    EXPECT_FLOAT_EQ(level.game->completeBannerTime, 2.99f);
    level.game->UpdatePlay(0.01f);
    EXPECT_LT(level.game->helperBannerTime, 0.0f);
    EXPECT_EQ(level.game->helperBannerOn, 0);
}

TEST(PlayFrame, TheFollowCameraGoesTwiceAsFastBehindABoostingChainAndTabChasesBehindTheLeader)
{
    const struct
    {
        std::uint8_t boosting;
        float boostEnergy;
        float pace;
    } rows[] = {{0, 1.0f, 1.0f}, {1, 1.0f, 2.0f}, {1, 0.0f, 1.0f}};
    float base = 0.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pace);
        const PlayLevel level(1);
        level.game->playStarted = 1;
        level.Chain().boosting = row.boosting;
        level.Chain().boostEnergy = row.boostEnergy;
        level.game->UpdatePlay(DT);
        ASSERT_TRUE(level.Camera().transitionRunning);
        // The first row, without boost, sets the base for the others, so it has to stay first with
        // a pace of 1.
        if (base == 0.0f)
        {
            base = level.Camera().transitionParameter;
            ASSERT_GT(base, 0.0f);
        }
        // Doubling a float is exact, so plain equality can be asked for here.
        EXPECT_EQ(level.Camera().transitionParameter, row.pace * base);
    }

    const PlayLevel level(1);
    level.game->playStarted = 1;
    win::test::SetKeyHeld(win::VK_TAB, true);
    const V3d leader = level.Chain().GetLeader()->GetPosition();
    level.game->UpdatePlay(DT);
    // The leader faces +z, so behind it is toward -z: from (0, 45, 0) the camera belongs at (0,
    // 445, -500), reached in one frame without a transition.
    ExpectNear(level.Camera().GetPosition(), V3d{leader.x, leader.y + 400.0f, leader.z - 500.0f});
    EXPECT_FALSE(level.Camera().transitionRunning);
}

} // namespace
