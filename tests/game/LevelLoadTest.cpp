/*
 * Loads a small level whose content lacks chosen pieces, or whose physics cannot start, and checks
 * what the load still makes and whether the level can be played. Each test writes its content
 * first and then loads, as the load reads what was written. Where a message is expected, standard
 * error is captured around the load and the message is counted, so a repeated report fails too.
 * Two of the tests go on to reset the level on the same game, which shows what a reset keeps and
 * what it makes afterwards.
 */
#include "GameFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Counts matches that do not overlap, since the search goes on after the whole match. The part
// must not be empty, or the search would stay in place and not end.
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

// Puts the leader and its controller at x, so that a play frame finds it there.
void MoveLeader(const Game& game, const float x)
{
    Actor* leader = game.playerChain->GetLeader();
    const PhysicsVec3 now = leader->controller->GetPosition();
    leader->controller->SetPosition(PhysicsVec3{x, now.y, now.z});
    // The controller is moved first and the actor then brought to it, so the two agree before the
    // next frame. Height and z are kept.
    leader->SyncToController();
}

TEST(LevelLoad, AnAreaListThatCannotBeReadGivesOneMessageAndTheLoadGoesOn)
{
    game_test::TestGame test;
    game_test::SmallContent content;
    content.withAreaList = false;
    test.WriteSmallContent(content);
    testing::internal::CaptureStderr();
    const bool playable = test.game->LoadFirstLevel();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(playable);
    EXPECT_EQ(CountOf(messages, "Error at AIManager Init"), 1) << messages;
    ASSERT_EQ(test.game->actors.size(), 1u);
    EXPECT_EQ(test.game->ai.playerChain, test.game->playerChain);
    EXPECT_NE(test.game->raceDoorB, nullptr) << "the load went on to the doors";
    EXPECT_NE(test.game->effects, nullptr);
}

TEST(LevelLoad, MissingReflectionAndDoorModelsLeaveABlankMirrorAndNoDoorsAndTheLevelPlays)
{
    game_test::TestGame test;
    game_test::SmallContent content;
    content.withPuddle = false;
    // Types count from zero, so a count equal to the door's type leaves the door as the first type
    // without a model.
    content.dynObjCount = RACE_DOOR_TYPE;
    test.WriteSmallContent(content);
    ASSERT_TRUE(test.game->LoadFirstLevel());
    ASSERT_NE(test.game->puddleMirror, nullptr);
    EXPECT_FALSE(test.game->puddleMirror->IsReady());
    EXPECT_EQ(test.game->raceDoorA, nullptr);
    EXPECT_EQ(test.game->raceDoorB, nullptr);

    // Through the start line and the doors' place, and on to the end of the level.
    test.game->playStarted = 1;
    // The order of places matters: 1000 starts the race, going back to 300 aborts it, and 5300
    // ends the level. Each move needs its own play frame to be noticed.
    MoveLeader(*test.game, 1000.0f);
    test.game->UpdatePlay(0.1f);
    EXPECT_EQ(test.game->raceRunning, 1);
    MoveLeader(*test.game, 300.0f);
    test.game->UpdatePlay(0.1f);
    EXPECT_EQ(test.game->raceAborted, 1);
    MoveLeader(*test.game, 5300.0f);
    test.game->UpdatePlay(0.1f);
    EXPECT_EQ(test.game->levelEnded, 1);
    EXPECT_TRUE(test.game->ResetLevel());
    EXPECT_EQ(test.game->raceDoorA, nullptr);
}

TEST(LevelLoad, PhysicsThatCannotStartStopsTheLoadWithOneMessageAndALaterStartMakesWhatItMissed)
{
    game_test::TestGame test;
    test.WriteSmallContent();
    // The next start makes the music too.
    delete test.game->music;
    // Nulled after the delete, so that the game sees no music and the later start makes it.
    test.game->music = nullptr;
    // While another physics SDK lives, the level's world cannot make its own.
    PhysicsSDK* other = NxCreatePhysicsSDK(PHYSICS_SDK_VERSION, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    testing::internal::CaptureStderr();
    const bool playable = test.game->LoadFirstLevel();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(playable);
    EXPECT_EQ(CountOf(messages, "Error initializing physics."), 1) << messages;
    EXPECT_EQ(test.game->physics, nullptr);
    EXPECT_EQ(thePhysicsWorld, nullptr);
    EXPECT_EQ(test.game->playerChain, nullptr);
    EXPECT_TRUE(test.game->actors.empty());
    EXPECT_NE(test.game->puddleMirror, nullptr) << "made before the physics";
    EXPECT_EQ(test.game->effects, nullptr);
    EXPECT_EQ(test.game->music, nullptr);
    // Kept to prove that the reset reuses this mirror instead of making another.
    Mirror* const puddle = test.game->puddleMirror;
    // Must come before the reset, which needs to make a physics SDK of its own.
    other->Release();

    ASSERT_TRUE(test.game->ResetLevel());
    EXPECT_EQ(test.game->puddleMirror, puddle);
    EXPECT_NE(test.game->effects, nullptr);
    ASSERT_NE(test.game->music, nullptr);
    EXPECT_EQ(test.game->music->GetCurrentLayer(), 1);
    ASSERT_NE(test.game->physics, nullptr);
    EXPECT_TRUE(test.game->physics->IsReady());
    EXPECT_EQ(thePhysicsWorld, test.game->physics);
    ASSERT_EQ(test.game->actors.size(), 1u);
    EXPECT_EQ(test.game->playerChain->GetLeader(), test.game->actors.front());
    EXPECT_NE(test.game->playerChain->GetLeader()->controller, nullptr);
}

} // namespace
