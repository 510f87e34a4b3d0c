/*
 * Checks how an actor gets its values and how it turns and moves. Some tests feed short property
 * texts to the reader, or to Init through a file in a temporary directory, and look at what is
 * read, replaced by a default or reported. The others place an actor through the fixtures, without
 * a property file, and check turning on the frame's matrix and moving through a physics
 * controller. A move goes to the controller first and reaches the frame at SyncToController, so a
 * test that reads the frame has to sync before it. Worlds and clumps are raw pointers that the
 * tests destroy themselves.
 */
#include "ActorFixtures.h"

#include "actors/Actor.h"
#include "actors/ActorProperties.h"
#include "physics/PhysicsWorld.h"
#include "platform/physics/Physics.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The match is on the whole word and its case, so "speed" and "SPEEDY" both fall back to NEUTRAL.
// An unknown word gives the same result as the word NEUTRAL, and a caller cannot tell the two
// apart.
TEST(AttributeFromName, TakesOnlyTheExactWords)
{
    const struct
    {
        const char* word;
        ActorAttribute expected;
    } cases[] = {{"ATTRACTION", ATTRACTION},
                 {"INVINCIBILITY", INVINCIBILITY},
                 {"MANOEUVRABILITY", MANOEUVRABILITY},
                 {"SPEED", SPEED},
                 {"STABILITY", STABILITY},
                 {"STRENGTH", STRENGTH},
                 {"NEUTRAL", NEUTRAL},
                 {"speed", NEUTRAL},
                 {"SPEEDY", NEUTRAL},
                 {"", NEUTRAL}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(AttributeFromName(c.word), c.expected) << c.word;
    }
}

// A record is a kind number, then name, spawn height, hand height, arm length, animated flag,
// strong attribute, weak attribute and radius, always in that order, because nothing but the
// position tells one number from another.
TEST(ActorPropertiesReader, TheFirstRecordOfTheKindWinsInAnyLayout)
{
    // Blanks, tabs and line ends, single or repeated, separate the fields alike, so the record of
    // kind 3 may run over several lines. The second record of kind 3 carries other values
    // throughout: a radius of 16 instead of 14 would show that a later record had replaced the
    // first.
    const std::string text = "1 MODELS/A/ 10 50 20 1 SPEED STRENGTH 12\n"
                             "3 MODELS/C/\n 5\t60\n 30 0\nSTABILITY\n\n ATTRACTION 14\n"
                             "3 MODELS/D/ 7 70 40 1 SPEED SPEED 16\n";
    ActorProperties found;
    ASSERT_TRUE(ActorPropertiesReader::FindKind(text, 3, found));
    EXPECT_EQ(found.name, "MODELS/C/");
    EXPECT_FLOAT_EQ(found.spawnHeight, 5.0f);
    EXPECT_FLOAT_EQ(found.handHeight, 60.0f);
    EXPECT_FLOAT_EQ(found.armLength, 30.0f);
    EXPECT_EQ(found.animated, 0);
    EXPECT_EQ(found.strongAttribute, STABILITY);
    EXPECT_EQ(found.weakAttribute, ATTRACTION);
    EXPECT_FLOAT_EQ(found.radius, 14.0f);
}

// The reader does not skip ahead to the next record after a field it cannot read. In the first
// case the record of kind 3 is sound, yet the search fails because the spawn height of the kind 1
// record before it is a word.
TEST(ActorPropertiesReader, AnUnreadableFieldEndsTheSearchAndLeavesTheDefaults)
{
    // One character beyond the limit: 243 is refused here, and the 242 at the end of the test is
    // accepted, which pins the limit from both sides.
    const std::string longName(243, 'n');
    const std::string longWord(30, 'W');
    const struct
    {
        const char* why;
        std::string text;
    } cases[] = {
        {"a word where the spawn height is due",
         "1 A/ high 50 20 1 SPEED STRENGTH 12 3 C/ 5 60 30 0 SPEED SPEED 14"},
        {"a name of 243 characters", "3 " + longName + " 5 60 30 0 SPEED SPEED 14"},
        {"an attribute of 30 characters", "3 C/ 5 60 30 0 " + longWord + " SPEED 14"},
        {"the kind is missing", "1 A/ 10 50 25 1 SPEED STRENGTH 12 2 B/ 11 51 26 1 SPEED STRENGTH 13"},
        {"a record cut short", "3 C/ 5 60 30 0 SPEED"},
    };
    for (const auto& c : cases)
    {
        // Made anew for each case, so that values left by one case cannot pass for the defaults of
        // the next.
        ActorProperties found;
        EXPECT_FALSE(ActorPropertiesReader::FindKind(c.text, 3, found)) << c.why;
        // The fields are compared with a freshly constructed object instead of literal numbers, so
        // the test holds if the defaults change. In the record cut short, the name, heights and
        // arm length are readable before the text ends; none of them may reach the result.
        const ActorProperties defaults;
        EXPECT_EQ(found.name, defaults.name) << c.why;
        EXPECT_EQ(found.animated, 0) << c.why;
        EXPECT_EQ(found.strongAttribute, NEUTRAL) << c.why;
        EXPECT_EQ(found.weakAttribute, NEUTRAL) << c.why;
        EXPECT_FLOAT_EQ(found.armLength, defaults.armLength) << c.why;
        EXPECT_FLOAT_EQ(found.radius, defaults.radius) << c.why;
    }
    // The longest name that fits is still read.
    ActorProperties found;
    const std::string longestName(242, 'n');
    EXPECT_TRUE(ActorPropertiesReader::FindKind("3 " + longestName + " 5 60 30 0 SPEED SPEED 14", 3, found));
    EXPECT_EQ(found.name, longestName);
}

// The world and the clump are made by the member initialisers, thus before SetUp enters the
// temporary directory. The property file has to be written after that and before Init, which is
// handed no path or text of its own.
class ActorInit : public ::testing::Test
{
protected:
    void SetUp() override { folder.Enter(); }
    void TearDown() override
    {
        // The actor lets go of its model first, while the world and the clump still exist; the
        // clump itself is destroyed last.
        actor.ReleaseModel();
        WorldDestroy(world);
        ClumpDestroy(clump);
    }

    TempDirectory folder;
    World* world = WorldCreate();
    Clump* clump = fixtures::MakeBoxClump(10.0f, 180.0f);
    Actor actor{};
};

TEST_F(ActorInit, ReadsItsKindAndSetsTheStartingValues)
{
    // The record wanted is the second one, so Init has to pass over kind 0. Had it taken the first
    // record, the radius would be 11 and the strong attribute SPEED.
    folder.Write("DATA/ACTOR_PROPERTIES.txt", "0 P/ 3 55 22 0 SPEED STRENGTH 11\n"
                                              "4 COP/ 7 60 25 0 STRENGTH SPEED 12\n");
    actor.Init(world, ACTOR_KIND_ARRESTER, clump, V3d{10.0f, 99.0f, -5.0f}, V3d{0.0f, 0.0f, 1.0f}, 2);
    EXPECT_EQ(actor.isFree, 1);
    EXPECT_EQ(actor.botState, 11);
    EXPECT_FLOAT_EQ(actor.releaseTimer, -1.0f);
    EXPECT_EQ(actor.arrestedChain, nullptr);
    EXPECT_FLOAT_EQ(actor.sightLength, 100.0f);
    EXPECT_FLOAT_EQ(actor.maxSpeed, 50.0f);
    EXPECT_FLOAT_EQ(actor.turnRate, 5.0f);
    EXPECT_EQ(actor.routeIndex, 2);
    EXPECT_EQ(actor.controller, nullptr);
    EXPECT_EQ(actor.strongAttribute, STRENGTH);
    EXPECT_FLOAT_EQ(actor.radius, 12.0f);
    // The frame stands at the kind's spawn height whatever y it was given.
    EXPECT_FLOAT_EQ(actor.GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().z, -5.0f);
    // Init itself puts the clump into the world, so a caller must not add it again.
    EXPECT_EQ(WorldGetNumClumps(world), 1);
}

TEST_F(ActorInit, AKindTheFileLacksGetsTheDefaultsNotAnotherKindsValues)
{
    // The one record present has the animated flag set and a spawn height of 30. If Init kept what
    // it read while searching for kind 7, those values would show up here, and the actor would be
    // taken for an animated one.
    folder.Write("DATA/ACTOR_PROPERTIES.txt", "1 A/ 30 55 22 1 SPEED STRENGTH 11\n");
    actor.Init(world, 7, clump, V3d{}, V3d{0.0f, 0.0f, 1.0f}, 0);
    const ActorProperties defaults;
    EXPECT_EQ(actor.animated, 0);
    EXPECT_FLOAT_EQ(actor.spawnHeight, defaults.spawnHeight);
    EXPECT_FLOAT_EQ(actor.armLength, defaults.armLength);
    EXPECT_FLOAT_EQ(actor.radius, defaults.radius);
    EXPECT_EQ(actor.strongAttribute, NEUTRAL);
    EXPECT_EQ(actor.weakAttribute, NEUTRAL);
}

// Each bad number is replaced on its own and the rest of the record is kept. A radius has to be
// above 0, while an arm length of 0 is valid and only a negative one is replaced.
TEST_F(ActorInit, ABodyThatMakesNoSenseTakesTheDefaultsWithALine)
{
    const ActorProperties defaults;
    // The last text starts with the UTF-8 byte order mark, which must not spoil the kind number
    // after it. Its literal is split in two because a hex escape takes in as many hex digits as
    // follow: joined up, the 2 of the kind would become part of the escape.
    const struct
    {
        const char* text;
        float radius;
        float armLength;
        const char* line; // what the debug output tells; empty: nothing
    } cases[] = {
        {"2 B/ 30 55 22 0 SPEED STRENGTH 11", 11.0f, 22.0f, ""},
        {"2 B/ 30 55 0 0 SPEED STRENGTH 11", 11.0f, 0.0f, ""},
        {"2 B/ 30 55 22 0 SPEED STRENGTH 0", defaults.radius, 22.0f, "radius"},
        {"2 B/ 30 55 22 0 SPEED STRENGTH -4", defaults.radius, 22.0f, "radius"},
        {"2 B/ 30 55 -1 0 SPEED STRENGTH 11", 11.0f, defaults.armLength, "arm length"},
        {"\xEF\xBB\xBF"
         "2 B/ 30 55 22 0 SPEED STRENGTH 11",
         11.0f, 22.0f, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        folder.Write("DATA/ACTOR_PROPERTIES.txt", c.text);
        // The capture has to surround Init alone and be collected in the same pass, so that the
        // output belongs to this case.
        testing::internal::CaptureStderr();
        actor.Init(world, 2, clump, V3d{}, V3d{0.0f, 0.0f, 1.0f}, 0);
        const std::string output = testing::internal::GetCapturedStderr();
        // Init adds the clump to the world on each pass. Taking it out again keeps the next pass
        // from adding a clump that is already there.
        WorldRemoveClump(world, clump);
        EXPECT_FLOAT_EQ(actor.radius, c.radius);
        EXPECT_FLOAT_EQ(actor.armLength, c.armLength);
        EXPECT_FLOAT_EQ(actor.spawnHeight, 30.0f);
        if (std::strlen(c.line) == 0)
        {
            EXPECT_EQ(output, "");
        }
        else
        {
            EXPECT_NE(output.find(c.line), std::string::npos) << output;
            // One newline means one line of output: a single bad field is reported once, not on
            // several lines.
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        }
    }
}

TEST(ActorInitAnimated, LoadsTheClipsOfItsKindsFolder)
{
    TempDirectory folder;
    folder.Enter();
    // The name field serves as the folder of the clips, so it has to match the folder WriteClips
    // fills, including the closing slash. The animated flag of 1 is what makes Init load them.
    folder.Write("DATA/ACTOR_PROPERTIES.txt", "5 MODELS/KIND5/ 0 50 20 1 SPEED STRENGTH 10\n");
    fixtures::WriteClips("MODELS/KIND5/", 30, 5, 0.75f);
    World* world = WorldCreate();
    // Made with 30 nodes, the same number the clips were written for.
    Clump* clump = fixtures::MakeAnimatedClump(30);
    Actor actor{};
    actor.Init(world, 5, clump, V3d{}, V3d{1.0f, 0.0f, 0.0f}, 0);
    EXPECT_EQ(actor.animated, 1);
    EXPECT_NE(actor.hierarchy, nullptr);
    EXPECT_NE(actor.blendTo, nullptr);
    // The 0.75 handed to WriteClips comes back as the fall duration, which shows that the value
    // was taken from the loaded clip.
    EXPECT_FLOAT_EQ(actor.fallDuration, 0.75f);
    EXPECT_EQ(actor.animState, ANIM_WALK);
    // The facing given turns the actor a quarter towards it.
    EXPECT_NEAR(actor.GetForward().x, 1.0f, 1e-5f);
    // Releasing comes before the clump is destroyed and clears the pointers to the hierarchy and
    // the clips, so that none is left dangling on the actor.
    actor.ReleaseModel();
    EXPECT_EQ(actor.hierarchy, nullptr);
    EXPECT_EQ(actor.walkClip, nullptr);
    WorldDestroy(world);
    ClumpDestroy(clump);
}

// An actor facing +z, its right row +x, as the engine's identity frame gives it.
class ActorFacing : public ::testing::Test
{
protected:
    // The position is off the origin on purpose: a turn about the origin instead of about the
    // actor would carry (5, 7) to (7, -5) at 90 degrees, and the position checks would catch it.
    void SetUp() override { fixtures::PlaceActor(actor, clump, 0, V3d{5.0f, 0.0f, 7.0f}); }
    void TearDown() override { ClumpDestroy(clump); }

    // The arguments are x then z, so +z gives 0 degrees, +x gives 90 and -x gives -90. The factor
    // turns radians into degrees.
    float Heading() const { return std::atan2(actor.matrix->at.x, actor.matrix->at.z) * 57.2957763671875f; }

    Clump* clump = fixtures::MakeBoxClump(10.0f, 180.0f);
    Actor actor{};
};

// The turn is the angle to the direction times its sine times the rate. At 45 degrees this gives
// 45 * 0.7071 = 31.8, at 90 degrees the full 90, and at 180 degrees 0, which is why an actor never
// turns towards a point straight behind it.
TEST_F(ActorFacing, TurnsBySineWeightedAngle)
{
    // Serves twice: as both components of the unit vector at 45 degrees, and as the sine of 45
    // degrees in the expected heading.
    const float s45 = std::sqrt(0.5f);
    const struct
    {
        const char* why;
        V3d direction;
        float rate;
        float heading;
    } cases[] = {
        {"straight ahead", {0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
        {"straight behind never turns", {0.0f, 0.0f, -1.0f}, 1.0f, 0.0f},
        {"90 degrees to the right", {1.0f, 0.0f, 0.0f}, 1.0f, 90.0f},
        {"90 degrees to the left", {-1.0f, 0.0f, 0.0f}, 1.0f, -90.0f},
        {"45 degrees, damped", {s45, 0.0f, s45}, 1.0f, 45.0f * s45},
        {"unnormalised", {30.0f, 0.0f, 0.0f}, 1.0f, 90.0f},
        {"half rate", {1.0f, 0.0f, 0.0f}, 0.5f, 45.0f},
    };
    for (const auto& c : cases)
    {
        // Each case has to start from +z, since a turn adds to the heading the last case left. The
        // identity clears the position as well, so the actor is placed again afterwards.
        FrameSetIdentity(actor.frame);
        actor.PlaceAt(5.0f, 0.0f, 7.0f);
        actor.TurnTowards(c.direction.x, c.direction.y, c.direction.z, c.rate);
        EXPECT_NEAR(Heading(), c.heading, 0.01f) << c.why;
        // The actor turns on the spot.
        EXPECT_NEAR(actor.matrix->pos.x, 5.0f, 1e-4f) << c.why;
        EXPECT_NEAR(actor.matrix->pos.z, 7.0f, 1e-4f) << c.why;
    }
}

// The twelve floats of the rotation and position rows, as bits.
std::vector<std::uint32_t> RowBits(const Matrix& m)
{
    // The floats are picked one by one, so that anything else a Matrix holds, such as flags or
    // padding, stays out of the comparison.
    const float values[] = {m.right.x, m.right.y, m.right.z, m.up.x,  m.up.y,  m.up.z,
                            m.at.x,    m.at.y,    m.at.z,    m.pos.x, m.pos.y, m.pos.z};
    std::vector<std::uint32_t> bits;
    for (const float value : values)
    {
        std::uint32_t word = 0;
        // Comparing bits is stricter than comparing floats: 0 and -0 count as different. Copying
        // with memcpy reads the bits without breaking the aliasing rules.
        std::memcpy(&word, &value, sizeof word);
        bits.push_back(word);
    }
    return bits;
}

TEST_F(ActorFacing, AZeroDirectionLeavesTheMatrixBitForBit)
{
    // An uneven angle fills the rows with rounded values. On an identity matrix a needless
    // normalising or rebuilding could give the same bits and go unnoticed.
    actor.Turn(33.0f);
    const std::vector<std::uint32_t> before = RowBits(*actor.matrix);
    actor.FaceDirection(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(RowBits(*actor.matrix), before);
    // A NaN compares false with everything, so a plain test for zero length lets it through. It
    // has to be refused as well, or it would spread into all the rows.
    actor.FaceDirection(NAN, 0.0f, 1.0f);
    EXPECT_EQ(RowBits(*actor.matrix), before);
}

// Moves and syncs through a real controller of the physics world.
class ActorMoves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixtures::PlaceActor(actor, clump, 0, V3d{0.0f, 3.0f, 0.0f});
        world.CreateActorController(&actor);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use the controller without checking it again.
        ASSERT_NE(actor.controller, nullptr);
    }
    void TearDown() override { ClumpDestroy(clump); }

    PhysicsWorld world;
    Clump* clump = fixtures::MakeBoxClump(10.0f, 180.0f);
    Actor actor{};
};

// The count of moves is compared because the position alone cannot tell a skipped move from one of
// zero length.
TEST_F(ActorMoves, MoveToItsOwnPositionMakesNoMoveAndSyncFlattensTheMove)
{
    const PhysicsVec3 start = actor.controller->GetPosition();
    const std::uint32_t moves = actor.controller->GetMoveCount();
    actor.MoveTo(start.x, start.y, start.z);
    EXPECT_EQ(actor.controller->GetMoveCount(), moves) << "no move to where it stands";
    EXPECT_EQ(actor.controller->GetPosition().x, start.x);
    // A step of 0.001 still has to count as a move, so the check for the same position leaves no
    // room for a coarse tolerance.
    actor.MoveTo(start.x, start.y + 0.001f, start.z);
    EXPECT_EQ(actor.controller->GetMoveCount(), moves + 1);
    EXPECT_NE(actor.controller->GetPosition().y, start.y);

    actor.MoveTo(40.0f, 120.0f, -25.0f);
    // The sync takes x and z from the controller and drops the height: the controller goes from
    // 120 back to controllerHeight, and the frame stays at the 3 it was placed at.
    actor.SyncToController();
    EXPECT_FLOAT_EQ(actor.controller->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(actor.controller->GetPosition().y, actor.controllerHeight);
    EXPECT_FLOAT_EQ(actor.controller->GetPosition().z, -25.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().z, -25.0f);

    // Forward is the at row: +z here.
    actor.MoveForward(10.0f);
    // The controller stood at z = -25 after the sync, and 10 forward along +z makes -15.
    EXPECT_NEAR(actor.controller->GetPosition().z, -15.0f, 1e-3f);
}

TEST(ActorWithoutController, MovesAndSyncsDoNothing)
{
    Clump* clump = fixtures::MakeBoxClump(10.0f, 180.0f);
    // The empty braces leave the controller null. MoveForward, MoveTo and SyncToController each
    // have to cope with that, as actors may exist before they get a controller or without one.
    Actor actor{};
    fixtures::PlaceActor(actor, clump, 0, V3d{1.0f, 2.0f, 3.0f});
    actor.MoveForward(50.0f);
    actor.MoveTo(9.0f, 9.0f, 9.0f);
    actor.SyncToController();
    EXPECT_FLOAT_EQ(actor.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(actor.GetPosition().z, 3.0f);
    ClumpDestroy(clump);
}

} // namespace
