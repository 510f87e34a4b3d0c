/*
 * Checks the decisions behind the physics reports without a running game: which sound a contact
 * makes, what a character does to a dynamic object it hits, how the trolley mission answers a
 * touch, and when a static hit sounds or knocks back. The decisions depend on their arguments, so
 * tables of cases cover them; TouchTrolley also changes the mission it is given. The last test
 * calls the real report objects with hits made by hand, and clears the shared hooks when it is
 * done.
 */
#include "physics/ContactReport.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "physics/ReportHooks.h"

#include <gtest/gtest.h>

namespace
{

// The actor is the place in the pair, 0 or 1, of the side that the sound belongs to. Types 2 and 3
// give 0 and types 3 and 2 give 1, the side with type 2 both times; against type 1 it is the side
// with type 1.
TEST(ChooseContactSound, ObjectSoundsOnStaticsAndKindSoundsOnCharactersOnly)
{
    const struct
    {
        std::uint32_t type0;
        std::uint32_t type1;
        ContactSound sound;
        int actor;
    } cases[] = {
        {2, 3, ContactSound::DYNOBJ, 0}, {3, 2, ContactSound::DYNOBJ, 1}, {1, 2, ContactSound::ACTOR, 0},
        {2, 1, ContactSound::ACTOR, 1},  {2, 2, ContactSound::NONE, 0},   {1, 1, ContactSound::NONE, 0},
        {3, 3, ContactSound::NONE, 0},   {4, 2, ContactSound::NONE, 0},   {1, 3, ContactSound::NONE, 0}};
    for (const auto& c : cases)
    {
        const ContactSoundChoice choice = ChooseContactSound(c.type0, c.type1);
        EXPECT_EQ(choice.sound, c.sound) << c.type0 << "," << c.type1;
        // Without a sound the place in the pair means nothing and is not compared.
        if (c.sound != ContactSound::NONE)
        {
            EXPECT_EQ(choice.actor, c.actor) << c.type0 << "," << c.type1;
        }
    }
}

// The ids 134 and 136 stand on either side of the trolley's 135 to show that only the exact id
// gets its rules. Id 143 is left alone even with a body, and without a body nothing happens for
// any of the ids tried, the trolley's included.
TEST(ChooseDynamicHit, BodiesArePushedTheTrolleyHasItsRulesAndDoorsAreLeftAlone)
{
    const struct
    {
        bool hasBody;
        std::uint32_t id;
        DynamicHit hit;
    } cases[] = {{true, 0, DynamicHit::PUSH},      {true, 134, DynamicHit::PUSH},
                 {true, 136, DynamicHit::PUSH},    {true, 135, DynamicHit::TROLLEY},
                 {true, 143, DynamicHit::NOTHING}, {false, 143, DynamicHit::NOTHING},
                 {false, 0, DynamicHit::NOTHING},  {false, 135, DynamicHit::NOTHING}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChooseDynamicHit(c.hasBody, c.id), c.hit) << c.hasBody << "," << c.id;
    }
}

TEST(TouchTrolley, OnlyThePlayersKindRaisesTheBannersAndPushesOnceTheChainIsReady)
{
    const struct
    {
        bool chainHasKind2;
        std::uint8_t missionComplete;
        std::uint32_t kind;
        std::uint8_t helperOn;
        float helperTime;
        std::uint8_t complete;
        float completeTime;
        bool pushed;
    } cases[] = {
        {false, 0, 0, 1, 3.0f, 0, 0.5f, false}, // the helper banner, re-armed
        {false, 0, 5, 0, 1.0f, 0, 0.5f, false}, // another kind: nothing
        {false, 1, 0, 0, 1.0f, 1, 0.5f, false}, // complete, chain not ready: nothing
        {true, 0, 0, 0, 1.0f, 1, 3.0f, true},   // completes the mission
        {true, 1, 0, 0, 1.0f, 1, 0.5f, true},   // pushed; the banner time is not reset
        {true, 0, 5, 0, 1.0f, 0, 0.5f, false},  // another kind: nothing
    };
    for (const auto& c : cases)
    {
        // A new mission for each row. The times start at 1.0 and 0.5, so a banner set to 3.0 is
        // told from one that was left alone.
        TrolleyMission mission;
        mission.chainHasKind2 = c.chainHasKind2;
        mission.missionComplete = c.missionComplete;
        mission.helperBannerTime = 1.0f;
        mission.completeBannerTime = 0.5f;
        const bool pushed = TouchTrolley(mission, c.kind);
        // Names the row in a failure: 105 means the chain is ready, the mission is not complete
        // and the kind is 5.
        const std::string what =
            std::to_string(c.chainHasKind2) + std::to_string(c.missionComplete) + std::to_string(c.kind);
        EXPECT_EQ(pushed, c.pushed) << what;
        EXPECT_EQ(mission.helperBannerOn, c.helperOn) << what;
        EXPECT_FLOAT_EQ(mission.helperBannerTime, c.helperTime) << what;
        EXPECT_EQ(mission.missionComplete, c.complete) << what;
        EXPECT_FLOAT_EQ(mission.completeBannerTime, c.completeTime) << what;
    }
}

TEST(StaticHits, SoundsAboveFiveUnitsAndKnockBackFrom126To434WithinThirtyAcrossTheGround)
{
    // The limit itself does not count: a hit must be above 5.
    EXPECT_FALSE(IsHardStaticHit(5.0f));
    EXPECT_TRUE(IsHardStaticHit(5.01f));
    const struct
    {
        std::uint32_t id;
        bool knocks;
    } ids[] = {{125, false}, {126, true}, {300, true}, {434, true}, {435, false}, {0, false}};
    // Both ends of the range belong to it, so 126 and 434 knock back while 125 and 435 do not.
    for (const auto& c : ids)
    {
        EXPECT_EQ(KnocksBack(c.id), c.knocks) << c.id;
    }
    const V3d mover{100.0f, 50.0f, 100.0f};
    // The reach is measured on x and z and excludes its limit: 29.9 away is inside, exactly 30 is
    // outside on either axis. The last point is about 14.1 away on the ground and inside, although
    // it is 850 higher.
    EXPECT_TRUE(IsInKnockBackReach(V3d{129.9f, 50.0f, 100.0f}, mover));
    EXPECT_FALSE(IsInKnockBackReach(V3d{130.0f, 50.0f, 100.0f}, mover));
    EXPECT_FALSE(IsInKnockBackReach(V3d{100.0f, 50.0f, 70.0f}, mover));
    EXPECT_TRUE(IsInKnockBackReach(V3d{110.0f, 900.0f, 110.0f}, mover)) << "height does not count";
}

TEST(Impulses, APushGoesAlongTheMoveAndAKnockBackAgainstIt)
{
    // The direction has length 1, as 0.36 + 0.64 = 1. The push is thus 200 long along it and the
    // knock-back 250 long against it.
    const PhysicsVec3 along{0.6f, 0.0f, 0.8f};
    const V3d push = PushImpulse(10.0f, 2.0f, along);
    EXPECT_FLOAT_EQ(push.x, 120.0f);
    EXPECT_FLOAT_EQ(push.z, 160.0f);
    const V3d back = KnockBackImpulse(10.0f, along);
    EXPECT_FLOAT_EQ(back.x, -150.0f);
    EXPECT_FLOAT_EQ(back.y, 0.0f);
    EXPECT_FLOAT_EQ(back.z, -200.0f);
}

bool NoGameRunning()
{
    return false;
}

int soundsPlayed = 0;

// Serves as the hook for both kinds of sound, so either one raises the count.
void CountSound(int /*id*/, const V3d& /*position*/)
{
    ++soundsPlayed;
}

// With no hooks, or hooks whose game is not running, a push case and a contact case do nothing.
TEST(Reports, DoNothingWithoutARunningGame)
{
    PhysicsWorld world;
    BoxShapeDesc box;
    box.dimensions = PhysicsVec3{10.0f, 10.0f, 10.0f};
    BodyDesc body;
    body.mass = 10.0f;
    ActorDesc desc;
    desc.body = &body;
    desc.shape = &box;
    PhysicsActor* crate = world.scene->CreateActor(desc);
    crate->GetShapes()[0]->SetGroup(GROUP_DYNAMIC);
    crate->userData = new PhysicsUserData{GROUP_DYNAMIC, 0, 0};
    world.actors.push_back(crate);
    // A push would wake the crate, so its sleep is the sign that no impulse reached it.
    crate->PutToSleep();

    BoxControllerDesc controllerDesc;
    controllerDesc.position = PhysicsVec3{-30.0f, 0.0f, 0.0f};
    controllerDesc.extents = PhysicsVec3{8.0f, 90.0f, 8.0f};
    NxController* controller = world.controllerManager.createController(world.scene, controllerDesc);
    controller->GetActor()->userData = new PhysicsUserData{GROUP_ACTOR, 0, 0};
    world.controllers.push_back(controller);

    ControllerShapeHit hit;
    hit.controller = controller;
    hit.shape = crate->GetShapes()[0];
    hit.dir = PhysicsVec3{1.0f, 0.0f, 0.0f};
    hit.length = 10.0f;
    // A character touching a dynamic object is a pair that does have a sound, so silence below
    // comes from the game not running.
    ContactPair pair;
    pair.actors[0] = controller->GetActor();
    pair.actors[1] = crate;

    ReportHooks notRunning;
    notRunning.isGameRunning = NoGameRunning;
    notRunning.playActorSoundAt = CountSound;
    notRunning.playDynObjSoundAt = CountSound;
    // The order matters: the first round needs the state without hooks, and the second installs
    // them.
    for (const bool installed : {false, true})
    {
        if (installed)
        {
            SetReportHooks(notRunning);
        }
        soundsPlayed = 0;
        EXPECT_EQ(theControllerHitReport.OnShapeHit(hit), ACTION_NONE);
        theContactReport.OnContactNotify(pair, NOTIFY_ON_START_TOUCH);
        EXPECT_TRUE(crate->IsSleeping()) << installed;
        EXPECT_EQ(soundsPlayed, 0) << installed;
    }
    // The hooks are shared by the whole process and would reach later tests.
    ClearReportHooks();
    EXPECT_FALSE(AreReportsLive());
    // A controller meeting another controller is answered with a push even when no game runs,
    // unlike a hit on a shape.
    EXPECT_EQ(theControllerHitReport.OnControllerHit(ControllersHit{}), ACTION_PUSH);
}

} // namespace
