/*
 * Checks what the game does when physics reports a touch: which sound plays and where, which
 * bodies are pushed and how the trolley mission's fields change. The tests build tagged actors and
 * controllers in the fixture's physics world and hand made-up contacts or hits to the global
 * report objects; the last one gets its hits from a walking actor instead. Results are read from
 * the game's fields, the bodies' sleep state and position, and the fake audio backend's call log.
 * The reports reach the game through theGame, so the fixture sets it before a test and clears it
 * before the game goes.
 */
#include "actors/ActorFixtures.h"
#include "actors/Chain.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SoundManager.h"
#include "game/Game.h"
#include "level/LevelObject.h"
#include "physics/ContactReport.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsGroup.h"
#include "physics/PhysicsUserData.h"
#include "physics/PhysicsWorld.h"
#include "physics/ReportHooks.h"
#include "support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

// A game with its collision reports live: its sounds on a recording backend (actor sound k has the
// sample handle 10 + k, object sound k 20 + k) and a headless physics world.
class GameReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Enter();
        game = std::make_unique<Game>();
        folder.Write("DATA/ACTOR_SOUNDS.txt", "0 a0.wav 1 a1.wav 2 a2.wav 3 a3.wav 4 a4.wav 5 a5.wav");
        folder.Write("DATA/DYNOBJ_SOUNDS.txt", "0 d0.wav 1 d1.wav 2 d2.wav 3 d3.wav");
        // The handles tell the two sound sets apart: a3.wav gets 13 and d2.wav gets 22.
        // DYNOBJ_SOUNDS.txt names only d0 to d3, so the handles for d4.wav and d5.wav match no
        // line of it.
        for (int k = 0; k < 6; ++k)
        {
            backend.sampleHandles["a" + std::to_string(k) + ".wav"] = 10 + k;
            backend.sampleHandles["d" + std::to_string(k) + ".wav"] = 20 + k;
        }
        // The game's own sound manager is freed before the pointer moves to one built on the fake
        // backend. The sound lists and sample handles are already in place when the new manager is
        // made.
        delete game->sound;
        game->sound = new SoundManager(backend);
        game->physics = new PhysicsWorld();
        game->playerChain = new Chain();
        theGame = game.get();
        // Forgets whatever the setup logged, so that a test's first Played() returns that test's
        // sounds alone.
        backend.calls.clear();
    }

    void TearDown() override
    {
        // The order matters: the global is cleared before the game it points to goes, and the
        // clumps go last because the level objects in the game's lists hold pointers to their
        // model, frame and matrix.
        theGame = nullptr;
        game.reset();
        for (Clump* model : models)
        {
            ClumpDestroy(model);
        }
    }

    PhysicsWorld& World() const { return *game->physics; }

    // An actor tagged as the physics world tags its own, listed so that the world releases it.
    PhysicsActor* AddActor(const std::uint32_t group, const std::uint32_t id, const std::uint32_t sound,
                           const PhysicsVec3& position, const bool withBody = false, const float mass = 10.0f)
    {
        // The actor description only points at the box and body descriptions, so they have to stay
        // alive until CreateActor returns.
        BoxShapeDesc box;
        box.dimensions = PhysicsVec3{10.0f, 10.0f, 10.0f};
        BodyDesc body;
        body.mass = mass;
        ActorDesc desc;
        desc.globalPose.position = position;
        desc.body = withBody ? &body : nullptr;
        desc.shape = &box;
        PhysicsActor* actor = World().scene->CreateActor(desc);
        // The group is written in three places: on the shape, on the actor and in the tag. The
        // actor's setter takes 16 bits, hence the cast.
        actor->GetShapes()[0]->SetGroup(group);
        actor->SetGroup(static_cast<std::uint16_t>(group));
        actor->userData = new PhysicsUserData{group, id, sound};
        World().actors.push_back(actor);
        if (withBody)
        {
            // A body starts asleep, so that a later IsSleeping() of false means a hit woke it.
            actor->PutToSleep();
        }
        return actor;
    }

    // A character's controller of the kind, its kinematic actor at position.
    NxController* AddMover(const std::uint32_t kind,
                           const PhysicsVec3& position = PhysicsVec3{0.0f, 90.0f, 0.0f})
    {
        BoxControllerDesc desc;
        desc.position = position;
        desc.callback = &theControllerHitReport;
        desc.extents = PhysicsVec3{8.0f, 90.0f, 8.0f};
        NxController* controller = World().controllerManager.createController(World().scene, desc);
        // The kind serves as both id and sound number, so a mover of kind 4 is heard as handle 14.
        controller->GetActor()->userData = new PhysicsUserData{GROUP_ACTOR, kind, kind};
        World().controllers.push_back(controller);
        return controller;
    }

    // A physical dynamic object of the game, made by the physics world, asleep.
    LevelObject* AddPhysicalObject(const V3d& position, const int id = 0)
    {
        Clump* model = fixtures::MakeBoxClump(V3d{-10.0f, -10.0f, -10.0f}, V3d{10.0f, 10.0f, 10.0f});
        models.push_back(model);
        auto* object = new LevelObject();
        object->model = model;
        object->frame = ClumpGetFrame(model);
        object->matrix = FrameGetMatrix(object->frame);
        // The matrix belongs to the model's frame, so this moves the model too. It comes before
        // CreateDynamicActor so that the body starts at the requested place.
        object->matrix->pos = position;
        object->shape = SHAPE_BOX;
        object->id = id;
        object->mass = 10.0f;
        object->alwaysSpawn = 1;
        World().CreateDynamicActor(object);
        game->dynamicObjects.push_back(object);
        game->physicsObjects.push_back(object);
        return object;
    }

    static ControllerShapeHit Hit(NxController* mover, const PhysicsActor* touched, const float length,
                                  const PhysicsVec3& dir = PhysicsVec3{1.0f, 0.0f, 0.0f})
    {
        ControllerShapeHit hit;
        hit.controller = mover;
        hit.shape = touched != nullptr ? touched->GetShapes()[0] : nullptr;
        hit.dir = dir;
        hit.length = length;
        return hit;
    }

    // "handle,x,y,z" of every sample played since the last call.
    std::vector<std::string> Played()
    {
        std::vector<std::string> played;
        const std::string head = "SetSamplePosition(";
        for (const std::string& call : backend.calls)
        {
            // Searching backwards from position 0 can match only at the start of the call. The
            // length then leaves out the head and the closing bracket: from
            // "SetSamplePosition(13,100,0,0)", 29 characters, 29 - 18 - 1 = 10 remain,
            // "13,100,0,0".
            if (call.rfind(head, 0) == 0)
            {
                played.push_back(call.substr(head.size(), call.size() - head.size() - 1));
            }
        }
        backend.calls.clear();
        return played;
    }

    TempDirectory folder;
    FakeAudioBackend backend;
    std::unique_ptr<Game> game;
    std::vector<Clump*> models;
};

// Each pair of different actors is tried in both orders where a sound is due, since the order must
// not matter. Against a wall the prop is heard, sound 2 as handle 22 at x 200; against a character
// the character is heard, sound 3 as handle 13 at x 100. Two actors of one group, a GROUP_LINK
// actor or a missing tag give silence.
TEST_F(GameReports, ContactsPlayTheSoundOfTheRightActorWhereItIs)
{
    PhysicsActor* character = AddActor(GROUP_ACTOR, 3, 3, PhysicsVec3{100.0f, 0.0f, 0.0f});
    PhysicsActor* prop = AddActor(GROUP_DYNAMIC, 1, 2, PhysicsVec3{200.0f, 0.0f, 0.0f}, true);
    PhysicsActor* wall = AddActor(GROUP_STATIC, 5, 0, PhysicsVec3{300.0f, 0.0f, 0.0f});
    PhysicsActor* grip = AddActor(GROUP_LINK, 0, 0, PhysicsVec3{400.0f, 0.0f, 0.0f});
    PhysicsActor* untagged = AddActor(GROUP_STATIC, 0, 0, PhysicsVec3{});
    // userData is untyped, so the tag is freed through its real type, then cleared so that nothing
    // reaches the freed memory.
    delete static_cast<PhysicsUserData*>(untagged->userData);
    untagged->userData = nullptr;

    const struct
    {
        PhysicsActor* first;
        PhysicsActor* second;
        std::vector<std::string> played;
    } cases[] = {
        {prop, wall, {"22,200,0,0"}},
        {wall, prop, {"22,200,0,0"}},
        {character, prop, {"13,100,0,0"}},
        {prop, character, {"13,100,0,0"}},
        {prop, prop, {}},
        {character, character, {}},
        {wall, wall, {}},
        {grip, prop, {}},
        {prop, untagged, {}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        ContactPair pair;
        pair.actors[0] = c.first;
        pair.actors[1] = c.second;
        theContactReport.OnContactNotify(pair, NOTIFY_ON_START_TOUCH);
        EXPECT_EQ(Played(), c.played) << "case " << index;
        ++index;
    }
}

// The limits are tested at their edges. A move of 5 does nothing while 5.01 counts; ids 126 and
// 434 knock objects back, while 125 and 435 only sound. An object 29 away horizontally is woken
// and one exactly 30 away is not.
TEST_F(GameReports, AHardHitOnAKnockBackStaticPushesEveryNearbyObjectAgainstTheMove)
{
    NxController* mover = AddMover(3);
    LevelObject* above = AddPhysicalObject(V3d{20.0f, 500.0f, 0.0f}); // height does not count
    LevelObject* behind = AddPhysicalObject(V3d{0.0f, 90.0f, -29.0f});
    LevelObject* atThirty = AddPhysicalObject(V3d{30.0f, 90.0f, 0.0f});
    const struct
    {
        std::uint32_t id;
        float length;
        bool sounds;
        bool knocks;
    } cases[] = {{126, 5.0f, false, false}, {126, 5.01f, true, true},  {434, 10.0f, true, true},
                 {300, 10.0f, true, true},  {125, 10.0f, true, false}, {435, 10.0f, true, false}};
    for (const auto& c : cases)
    {
        PhysicsActor* wall = AddActor(GROUP_STATIC, c.id, 0, PhysicsVec3{500.0f, 90.0f, 0.0f});
        EXPECT_EQ(theControllerHitReport.OnShapeHit(Hit(mover, wall, c.length)), ACTION_NONE);
        // The sound is placed at the mover, 0,90,0, and not at the wall 500 units away.
        const std::vector<std::string> kindSound{"13,0,90,0"};
        EXPECT_EQ(Played(), c.sounds ? kindSound : std::vector<std::string>()) << c.id << " " << c.length;
        EXPECT_EQ(!above->physicsActor->IsSleeping(), c.knocks) << c.id << " " << c.length;
        EXPECT_EQ(!behind->physicsActor->IsSleeping(), c.knocks) << c.id << " " << c.length;
        EXPECT_TRUE(atThirty->physicsActor->IsSleeping()) << c.id << " " << c.length;
        // Without this, the bodies woken by id 300 would still be awake for id 125 and look
        // knocked back by it.
        above->physicsActor->PutToSleep();
        behind->physicsActor->PutToSleep();
    }

    // 25 times the move's length against it: a body of mass 10 leaves at 25 units a second.
    PhysicsActor* stall = AddActor(GROUP_STATIC, 300, 0, PhysicsVec3{500.0f, 90.0f, 0.0f});
    theControllerHitReport.OnShapeHit(Hit(mover, stall, 10.0f));
    World().Step(1.0f / 60.0f);
    // 25 / 60 is about 0.417, so x drops from 20 to about 19.583 after a move along +x. The object
    // behind keeps its z of -29 because the push follows the line of the move, not the direction
    // away from the mover.
    EXPECT_NEAR(above->physicsActor->GetGlobalPosition().x, 20.0f - 25.0f / 60.0f, 0.02f);
    EXPECT_NEAR(behind->physicsActor->GetGlobalPosition().z, -29.0f, 1e-3f);
    EXPECT_FLOAT_EQ(atThirty->physicsActor->GetGlobalPosition().x, 30.0f);
}

// The mover's kind is heard, handle 14, and not the crate's own sound 1, which would be 21. A
// length of 2 is enough here, although a static needs more than 5.
TEST_F(GameReports, APushWakesTheBodyPlaysTheKindSoundAndDrivesItAlongTheMove)
{
    NxController* mover = AddMover(4);
    PhysicsActor* crate = AddActor(GROUP_DYNAMIC, 0, 1, PhysicsVec3{30.0f, 90.0f, 0.0f}, true, 10.0f);
    EXPECT_EQ(theControllerHitReport.OnShapeHit(Hit(mover, crate, 2.0f)), ACTION_NONE);
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_THAT(Played(), ElementsAre("14,0,90,0"));
    // An impulse of 200 on a mass of 10: 20 units a second along the move.
    World().Step(1.0f / 60.0f);
    // 20 / 60 is about 0.333, so the crate ends near x 30.333; z stays put because the move has no
    // z part.
    EXPECT_NEAR(crate->GetGlobalPosition().x, 30.0f + 20.0f / 60.0f, 0.02f);
    EXPECT_NEAR(crate->GetGlobalPosition().z, 0.0f, 1e-3f);
}

// The stages share one trolley and one game, so each starts from the fields the stage before it
// left, except where they are set anew.
TEST_F(GameReports, TheTrolleyMissionIsPlayedThroughTheGamesFields)
{
    PhysicsActor* trolley = AddActor(GROUP_DYNAMIC, TROLLEY_TYPE, 4, PhysicsVec3{30.0f, 90.0f, 0.0f}, true);
    NxController* player = AddMover(0);
    NxController* other = AddMover(5);
    // A value other than the 3 that the report sets, so that both a change and the lack of one can
    // be seen.
    game->helperBannerTime = 1.0f;

    // Another kind touching it changes nothing.
    theControllerHitReport.OnShapeHit(Hit(other, trolley, 2.0f));
    EXPECT_EQ(game->helperBannerOn, 0);
    EXPECT_FLOAT_EQ(game->helperBannerTime, 1.0f);

    // The player's character without the kind-2 members: the helper banner, and the trolley stays.
    theControllerHitReport.OnShapeHit(Hit(player, trolley, 2.0f));
    EXPECT_EQ(game->helperBannerOn, 1);
    EXPECT_FLOAT_EQ(game->helperBannerTime, 3.0f);
    EXPECT_EQ(game->missionComplete, 0);
    EXPECT_TRUE(trolley->IsSleeping());
    // The log has not been emptied since the setup, so this covers the other kind's hit as well as
    // the player's.
    EXPECT_THAT(Played(), IsEmpty());

    // With them: the mission completes, its banner shows and the trolley is pushed with the kind sound.
    game->playerChain->moreThanThreeKind2 = 1;
    theControllerHitReport.OnShapeHit(Hit(player, trolley, 2.0f));
    EXPECT_EQ(game->missionComplete, 1);
    EXPECT_FLOAT_EQ(game->completeBannerTime, 3.0f);
    EXPECT_FALSE(trolley->IsSleeping());
    EXPECT_THAT(Played(), ElementsAre("10,0,90,0"));

    // Later pushes do not show the banner again.
    game->completeBannerTime = 1.5f;
    // Put back to sleep so that waking proves this hit pushed it, even though the banner time
    // stays at 1.5 instead of returning to 3.
    trolley->PutToSleep();
    theControllerHitReport.OnShapeHit(Hit(player, trolley, 2.0f));
    EXPECT_FLOAT_EQ(game->completeBannerTime, 1.5f);
    EXPECT_FALSE(trolley->IsSleeping());

    // Without a player's chain there are no kind-2 members to bring.
    delete game->playerChain;
    // Cleared at once, because the report and the teardown must not meet a pointer to the freed
    // chain.
    game->playerChain = nullptr;
    // The earlier stages left both fields at 1; from 0, the banner can only come from the next
    // hit.
    game->missionComplete = 0;
    game->helperBannerOn = 0;
    trolley->PutToSleep();
    theControllerHitReport.OnShapeHit(Hit(player, trolley, 2.0f));
    EXPECT_EQ(game->helperBannerOn, 1);
    EXPECT_TRUE(trolley->IsSleeping());
}

// Each hit has a length of 20, well past the limit of 5 for statics, so a short move cannot
// explain the silence. The sound log is read once at the end and covers all six hits.
TEST_F(GameReports, DoorsOtherGroupsAndUntaggedMoversGetNothing)
{
    NxController* mover = AddMover(0);
    PhysicsActor* door = AddActor(GROUP_DYNAMIC, RACE_DOOR_TYPE, 5, PhysicsVec3{30.0f, 90.0f, 0.0f});
    PhysicsActor* bodiless = AddActor(GROUP_DYNAMIC, 2, 2, PhysicsVec3{30.0f, 90.0f, 0.0f});
    PhysicsActor* character = AddActor(GROUP_ACTOR, 2, 2, PhysicsVec3{30.0f, 90.0f, 0.0f});
    PhysicsActor* grip = AddActor(GROUP_LINK, 0, 0, PhysicsVec3{30.0f, 90.0f, 0.0f});
    for (const PhysicsActor* touched : {door, bodiless, character, grip})
    {
        EXPECT_EQ(theControllerHitReport.OnShapeHit(Hit(mover, touched, 20.0f)), ACTION_NONE);
    }
    EXPECT_EQ(theControllerHitReport.OnShapeHit(Hit(mover, nullptr, 20.0f)), ACTION_NONE);

    NxController* untagged = AddMover(0);
    delete static_cast<PhysicsUserData*>(untagged->GetActor()->userData);
    untagged->GetActor()->userData = nullptr;
    // This crate has a body and an ordinary tag, so the mover's missing tag is the one thing that
    // keeps it asleep.
    PhysicsActor* crate = AddActor(GROUP_DYNAMIC, 0, 1, PhysicsVec3{30.0f, 90.0f, 0.0f}, true);
    theControllerHitReport.OnShapeHit(Hit(untagged, crate, 20.0f));
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_THAT(Played(), IsEmpty());
}

// Here the hit is not made by hand: MoveForward moves the controller that CreateActorController
// made, and the touch reaches the report from there.
TEST_F(GameReports, ACharacterWalkingIntoACratePlaysItsKindSoundAndPushesIt)
{
    Clump* body = fixtures::MakeBoxClump(10.0f, 180.0f);
    models.push_back(body);
    Actor walker{};
    fixtures::PlaceActor(walker, body, 3, V3d{0.0f, 0.0f, 0.0f});
    World().CreateActorController(&walker);
    ASSERT_NE(walker.controller, nullptr);
    LevelObject* crate = AddPhysicalObject(V3d{0.0f, 40.0f, 40.0f});
    ASSERT_NE(crate->physicsActor, nullptr);
    crate->physicsActor->PutToSleep();
    World().UpdateControllers();
    // Drops anything logged while the scene was built, so that what follows comes from the walk.
    backend.calls.clear();

    walker.MoveForward(30.0f);

    const std::vector<std::string> played = Played();
    // One move may report more than one hit, so only the first handle is compared, 13 for kind 3.
    // The assertion stops the test before played[0] is read from an empty list.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].substr(0, 3), "13,");
    EXPECT_FALSE(crate->physicsActor->IsSleeping());
    World().Step(1.0f / 60.0f);
    EXPECT_GT(crate->physicsActor->GetGlobalPosition().z, 40.0f + 0.1f);

    // With no game, the same move touches the crate and does nothing.
    theGame = nullptr;
    // Only the global was cleared; the fixture still owns the game, so the crate and its world
    // live on. The first push moved the crate, so it goes back to its starting place for an equal
    // second try.
    crate->physicsActor->SetGlobalPosition(PhysicsVec3{0.0f, 40.0f, 40.0f});
    crate->physicsActor->PutToSleep();
    walker.SyncToController();
    walker.MoveForward(30.0f);
    EXPECT_TRUE(crate->physicsActor->IsSleeping());
    EXPECT_THAT(Played(), IsEmpty());
}

} // namespace
