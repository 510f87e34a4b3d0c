/*
 * Checks one steering step of an AI bot: the turn toward a target, the rays that look ahead, and
 * the slowing or blocking their hits cause. SteerTo turns the bot first and then lets the whiskers
 * decide whether it may move. ProbeWhiskers returns a distance and leaves its effect on pace in
 * the bot's speedFactor, while CastProbeRay records its own result in probeDistance. Table tests
 * build a new world for each row, so no row sees another's actors; the Steering fixture gives its
 * tests one world apiece.
 */
#include "AIFixtures.h"

#include "ai/AIManager.h"
#include "ai/Behaviour.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

using ai_fixtures::AIWorld;

constexpr float DT = 1.0f / 60.0f;
// A probe ray dips 0.2 for every unit ahead, so its slant distance is this many times the level one.
const float SLANT = std::sqrt(1.04f);

class Steering : public ::testing::Test, public AIWorld
{
protected:
    // A wall across the way, whose face a ray from z = rayZ meets at the given slant distance.
    PhysicsActor* AddWallAt(const float slantDistance, const std::uint32_t type, const float rayZ = 1.0f)
    {
        // The slant distance is turned into a level one: 30 / 1.0198 is about 29.42, so a ray from
        // z = 1 meets the face at about 30.42. The box centre lies 5 further on because the box
        // reaches 5 either way in z.
        const float face = rayZ + slantDistance / SLANT;
        return AddBox(V3d{0.0f, 100.0f, face + 5.0f}, V3d{200.0f, 100.0f, 5.0f}, type);
    }

    float Whiskers(Actor* bot)
    {
        // The rays start one unit ahead of the bot, which for a bot at the origin facing +z is the
        // z = 1 that AddWallAt assumes by default.
        const V3d position = bot->GetPosition();
        const V3d forward = bot->GetForward();
        return ai.ProbeWhiskers(V3d{position.x + forward.x, position.y, position.z + forward.z}, forward,
                                bot);
    }
};

TEST(SteerTo, TurnsTowardTheTargetByAngleRateAndTimeAndMovesByTheSpeed)
{
    // A patrolling bot turns by angle * 5 * time: 180 * 5 / 60 = 15 degrees. A target on its own
    // spot has no direction and counts as 90 degrees to the right, hence 7.5. Being recruited
    // multiplies both the turn and the move by twelve: 7.5 becomes 90 and one unit becomes 12.
    const struct
    {
        const char* name;
        V3d target;
        int state;
        float expectedTurn;
        float expectedMove;
    } cases[] = {
        {"ahead", {0, 0, 100}, PATROL, 0.0f, 1.0f},
        {"behind", {0, 0, -100}, PATROL, 15.0f, 1.0f},
        {"on its own spot", {0, 0, 0}, PATROL, 7.5f, 1.0f},
        {"to the left", {-100, 0, 0}, PATROL, -7.5f, 1.0f},
        {"to the right", {100, 0, 0}, RTN_PATROL, 7.5f, 1.0f},
        {"recruited, on its own spot", {0, 0, 0}, RECRUITED, 90.0f, 12.0f},
        {"recruited, to the left", {-100, 0, 0}, RECRUITED, -90.0f, 12.0f},
    };
    for (const auto& c : cases)
    {
        AIWorld rig;
        rig.ai.avoidanceSwitch = 0;
        Actor* bot = rig.MakeActor(2, V3d{}, 10.0f);
        bot->botState = c.state;
        bot->maxSpeed = 60.0f; // one unit a frame
        const V3d before = AIWorld::ControllerPosition(*bot);
        EXPECT_TRUE(rig.ai.SteerTo(c.target, DT, bot)) << c.name;
        EXPECT_NEAR(AIWorld::Heading(*bot), c.expectedTurn, 1e-3f) << c.name;
        const V3d after = AIWorld::ControllerPosition(*bot);
        EXPECT_NEAR(std::hypot(after.x - before.x, after.z - before.z), c.expectedMove, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(bot->speedFactor, 1.0f) << c.name;
    }
}

TEST(SteerTo, ASlowFrameTurnsABotOntoItsTargetAndNoFurther)
{
    // The turn is capped at the angle to the target. Recruited at 0.05 s, 90 * 60 * 0.05 would be
    // 270 degrees, so it stops at 90; patrolling for 0.5 s would give 2.5 times the angle and also
    // stops at it. The last row stays under the cap: 90 * 5 * 0.05 = 22.5.
    const struct
    {
        const char* name;
        V3d target;
        int state;
        float dt;
        float expectedTurn;
    } cases[] = {
        {"recruited, to the left, at 20 frames a second", {-100, 0, 0}, RECRUITED, 0.05f, -90.0f},
        {"recruited, ahead and a little right, at 30", {10, 0, 100}, RECRUITED, 1.0f / 30.0f, 5.710593f},
        {"patrolling, behind and to the right, in half a second", {10, 0, -100}, PATROL, 0.5f, 174.28941f},
        {"patrolling, to the right, at 20 frames a second", {100, 0, 0}, PATROL, 0.05f, 22.5f},
    };
    for (const auto& c : cases)
    {
        AIWorld rig;
        rig.ai.avoidanceSwitch = 0;
        Actor* bot = rig.MakeActor(2, V3d{}, 10.0f);
        bot->botState = c.state;
        EXPECT_TRUE(rig.ai.SteerTo(c.target, c.dt, bot)) << c.name;
        EXPECT_NEAR(AIWorld::Heading(*bot), c.expectedTurn, 1e-3f) << c.name;
    }
}

TEST_F(Steering, AnEscortTurnsAndDrivesTheChainItLeads)
{
    Actor* bot = MakeActor(ACTOR_KIND_ARRESTER, V3d{});
    Chain led;
    led.StartWithLeader(bot);
    led.AddActor(MakeActor(2, V3d{0, 0, -30}), 0);
    bot->ledChain = &led;
    bot->botState = ESCORT_CHAIN;
    ai.avoidanceSwitch = 0;
    const V3d before = ControllerPosition(*bot);
    EXPECT_TRUE(ai.SteerTo(V3d{-100, 0, 0}, DT, bot));
    // A pursuer's chain turns at full rate: 1000 degrees a second of signed time.
    EXPECT_NEAR(Heading(*bot), -1000.0f * DT, 1e-3f);
    // Steering an escort only stores thrust in the chain, one frame's worth; the bot's own
    // controller stays where it was.
    EXPECT_FLOAT_EQ(led.thrust, DT);
    const V3d after = ControllerPosition(*bot);
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.z, before.z);
    // led is a local and dies before the fixture's world does, so the bot must not keep pointing
    // at it.
    bot->ledChain = nullptr;
}

TEST_F(Steering, AProbeRayTakesTheNearestHitWithinTwiceTheSight)
{
    Actor* bot = MakeActor(2, V3d{});
    Actor* other = MakeActor(2, V3d{0, 0, 60});
    AddWallAt(30.0f, GROUP_DYNAMIC);
    ProbeHit hit;
    EXPECT_NEAR(ai.CastProbeRay(V3d{0, 0, 1}, V3d{0, 0, 1}, bot, hit), 30.0f, 0.01f);
    EXPECT_EQ(hit.type, GROUP_DYNAMIC);
    EXPECT_NEAR(bot->probeDistance, 30.0f, 0.01f);
    EXPECT_NEAR(Whiskers(bot), 30.0f, 0.01f);

    // Seen from behind the wall, the other bot's box is the nearest: unless it is ignored.
    ProbeHit behind;
    const float toOther = ai.CastProbeRay(V3d{0, 0, 42}, V3d{0, 0, 1}, bot, behind);
    EXPECT_LT(toOther, 20.0f);
    EXPECT_EQ(behind.type, GROUP_ACTOR);
    bot->ignoredShape = ShapeOf(*other);
    ProbeHit ignored;
    EXPECT_EQ(ai.CastProbeRay(V3d{0, 0, 42}, V3d{0, 0, 1}, bot, ignored), FLT_MAX);
    EXPECT_EQ(ignored.actor, nullptr); // nothing accepted: the record stays as it was
    EXPECT_EQ(bot->probeDistance, FLT_MAX);

    // An arresting bot looks through the shape standing exactly on its target's x and z.
    bot->ignoredShape = nullptr;
    // With ignoredShape cleared, only the state and the target can make the ray skip the other
    // bot; a match that included the target's height of 500 would fail here.
    bot->botState = ARREST_CHAIN;
    bot->target = V3d{0.0f, 500.0f, 60.0f};
    EXPECT_EQ(ai.CastProbeRay(V3d{0, 0, 42}, V3d{0, 0, 1}, bot, ignored), FLT_MAX);
}

TEST_F(Steering, TheProbeCountsHitsUpToButNotAtTwiceTheSight)
{
    // A bot without a controller has no shape of its own to skip.
    Actor* bot = MakeActor(2, V3d{}, 10.0f, false);
    AddWallAt(150.0f, GROUP_DYNAMIC);
    EXPECT_EQ(Whiskers(bot), 0.0f); // beyond the sight: it only slows the bot
    // 150 lies between the sight of 100 and its double, so the hit counts for the pace only: a
    // walker's factor is 0.25 + 0.75 * 150 / 200 = 0.8125.
    EXPECT_NEAR(bot->speedFactor, 0.8125f, 1e-3f);

    ProbeHit hit;
    bot->sightLength = 1000.0f;
    const float distance = ai.CastProbeRay(V3d{0, 0, 1}, V3d{0, 0, 1}, bot, hit);
    ASSERT_NEAR(distance, 150.0f, 0.01f);
    // Halving and doubling this float are exact, so twice the sight now equals the measured
    // distance to the last bit and the hit falls precisely on the excluded limit.
    bot->sightLength = distance / 2.0f;
    EXPECT_EQ(ai.CastProbeRay(V3d{0, 0, 1}, V3d{0, 0, 1}, bot, hit), FLT_MAX);
}

TEST(ProbeWhiskers, TheSpeedFactorFollowsWhatTheRaysMet)
{
    // With a sight of 100, the factor is a floor plus 0.75 * distance / 200, capped at 1. The
    // floor is 0.25 for a walker and 0.75 for a pursuer: at distance 10 that gives 0.2875 and
    // 0.7875, and at 190 a pursuer's sum of 1.4625 becomes 1.
    const struct
    {
        const char* name;
        int kind;
        std::uint32_t type; // 0: no wall
        float distance;
        float expectedFactor;
        float expectedResult;
    } cases[] = {
        {"a walker before dynamic objects", 2, GROUP_DYNAMIC, 10.0f, 0.2875f, 10.0f},
        {"a pursuer never below three quarters", ACTOR_KIND_ARRESTER, GROUP_DYNAMIC, 10.0f, 0.7875f, 10.0f},
        {"the sum stops at one", ACTOR_KIND_ARRESTER, GROUP_LINK, 190.0f, 1.0f, 0.0f},
        {"statics slow nobody", 2, GROUP_STATIC, 10.0f, 1.0f, 10.0f},
        {"nothing met leaves the factor", 2, 0, 0.0f, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        AIWorld rig;
        Actor* bot = rig.MakeActor(c.kind, V3d{});
        if (c.type != 0)
        {
            rig.AddBox(V3d{0.0f, 100.0f, 1.0f + c.distance / SLANT + 5.0f}, V3d{200.0f, 100.0f, 5.0f},
                       c.type);
        }
        // Starting from 0.5 tells the two unslowed cases apart: a static hit sets the factor to 1,
        // while no hit leaves it as it was.
        bot->speedFactor = 0.5f;
        const V3d forward = bot->GetForward();
        EXPECT_NEAR(rig.ai.ProbeWhiskers(V3d{0, 0, 1}, forward, bot), c.expectedResult, 0.01f) << c.name;
        EXPECT_NEAR(bot->speedFactor, c.expectedFactor, 1e-3f) << c.name;
    }
}

TEST(SteerTo, OnlyACharacterOnTheLeftWhiskerBlocksTheWay)
{
    const struct
    {
        const char* name;
        V3d other;
        float otherRadius;
        bool blocked;
    } cases[] = {
        {"on the left whisker", {-3.5f, 0, 9}, 3.75f, true},
        {"on the right whisker", {3.5f, 0, 9}, 3.75f, false},
        {"on the centre ray", {0, 0, 7.6f}, 2.0f, false},
    };
    for (const auto& c : cases)
    {
        AIWorld rig;
        // A thin bot: its whiskers stand 3 to either side.
        Actor* bot = rig.MakeActor(2, V3d{}, 2.0f);
        rig.MakeActor(2, c.other, c.otherRadius);
        bot->maxSpeed = 60.0f;
        bot->target = V3d{100, 0, 100};
        bot->botState = PATROL;
        const V3d before = AIWorld::ControllerPosition(*bot);
        EXPECT_EQ(rig.ai.SteerTo(bot->target, DT, bot), !c.blocked) << c.name;
        const V3d after = AIWorld::ControllerPosition(*bot);
        const bool moved = after.x != before.x || after.z != before.z;
        EXPECT_EQ(moved, !c.blocked) << c.name;
        if (c.blocked)
        {
            // The turn toward the target (45 degrees off) was made before the probe.
            EXPECT_NEAR(AIWorld::Heading(*bot), 45.0f * 5.0f * DT, 1e-3f);
        }
    }
}

TEST_F(Steering, TheClearHeadingIsTheNearestOfTwentyThreeTried)
{
    Actor* bot = MakeActor(2, V3d{});
    // A post straight ahead of the centre ray only.
    AddBox(V3d{0, 100, 25}, V3d{2, 100, 5}, GROUP_DYNAMIC);
    // Turned by 10 degrees, the centre ray is about 3.5 to the side at the post's near face (20 *
    // tan 10), clear of its half-width of 2; at 5 degrees it would be 1.75 and still hit.
    EXPECT_FLOAT_EQ(ai.FindClearHeading(bot->GetPosition(), bot->GetForward(), bot), 10.0f);
    // Inside a box every ray meets it at once: no heading is clear.
    AddBox(V3d{0, 100, 0}, V3d{100, 100, 100}, GROUP_STATIC);
    EXPECT_FLOAT_EQ(ai.FindClearHeading(bot->GetPosition(), bot->GetForward(), bot), 0.0f);
}

TEST(IntersectSegments2D, MeetsInXAndZWithBothEndsIncluded)
{
    // Collinear segments count as not meeting even where they overlap, since they have no single
    // crossing point.
    const struct
    {
        const char* name;
        V3d a1, a2, b1, b2;
        bool meets;
        float x, z;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {1, 0, 1}, true, 1, 0},
        {"touching at an end", {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 5}, true, 2, 0},
        {"heights do not count", {0, 9, 0}, {2, -9, 2}, {0, 4, 2}, {2, 4, 0}, true, 1, 1},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}, false, 0, 0},
        {"collinear and overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, 0, 0},
        {"apart", {0, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        // No row expects -7 or 33, so a write to x after a miss, or to y at all, would show.
        V3d out{-7.0f, 33.0f, -7.0f};
        EXPECT_EQ(IntersectSegments2D(c.a1, c.a2, c.b1, c.b2, out), c.meets) << c.name;
        EXPECT_FLOAT_EQ(out.y, 33.0f) << c.name;
        if (c.meets)
        {
            EXPECT_FLOAT_EQ(out.x, c.x) << c.name;
            EXPECT_FLOAT_EQ(out.z, c.z) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ(out.x, -7.0f) << c.name;
        }
    }
    const V3d scaled = ScaleVector(V3d{1, -2, 3}, 2.0f);
    EXPECT_FLOAT_EQ(scaled.x, 2.0f);
    EXPECT_FLOAT_EQ(scaled.y, -4.0f);
    EXPECT_FLOAT_EQ(scaled.z, 6.0f);
}

} // namespace
