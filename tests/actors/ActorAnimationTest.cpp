/*
 * Checks an actor's animation by stepping it with fixed time steps and reading the clip time, node
 * rotations and state back from the actor and its interpolator. Clips are written to a temporary
 * folder first, then a skinned clump is built and placed on the actor, and LoadAnimations joins
 * the two. From there SetAnimState starts a blend, and UpdateAnimation runs it down before clip
 * time advances. Tests that are not about blending either assign animState directly, which starts
 * no blend, or run the blend out first.
 */
#include "ActorFixtures.h"

#include "actors/Actor.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr int NODES = 30; // enough for every arm node
constexpr float FRAME = 1.0f / 60.0f;

class ActorAnimation : public ::testing::Test
{
protected:
    void SetUp() override { folder.Enter(); }
    void TearDown() override
    {
        // Both slots go through here, including one that no test loaded or that a loop has already
        // emptied, whose clump is null. The model is released before its clump is destroyed
        // because the actor holds pointers into the clump's frame.
        for (int i = 0; i < 2; ++i)
        {
            actors[i].ReleaseModel();
            ClumpDestroy(clumps[i]);
        }
    }

    // Fills one of the two slots and overwrites the clump pointer there, so a test that loads the
    // same slot again must first release and destroy what it holds. The animated flag is raised
    // before LoadAnimations, which clears it when the model or its clips cannot be used.
    Actor& Load(const int index, const int kind, const float fallDuration = 1.0f)
    {
        const std::string clipFolder = "MODELS/KIND" + std::to_string(kind) + "/";
        fixtures::WriteClips(clipFolder, NODES, kind, fallDuration);
        clumps[index] = fixtures::MakeAnimatedClump(NODES);
        Actor& actor = actors[index];
        fixtures::PlaceActor(actor, clumps[index], kind, V3d{});
        actor.animated = 1;
        actor.LoadAnimations(clipFolder);
        return actor;
    }

    // Needs a successful load, since a failed one leaves the actor's hierarchy null.
    static Interpolator* Playing(const Actor& actor) { return HierarchyGetInterpolator(actor.hierarchy); }

    // Runs updates until the running blend is over.
    static void FinishBlend(Actor& actor)
    {
        // The cap of 100 frames, about 1.67 s, is far beyond a quarter-second blend and keeps a
        // blend that never ends from hanging the test.
        for (int i = 0; i < 100 && actor.blending != 0; ++i)
        {
            actor.UpdateAnimation(FRAME);
        }
    }

    TempDirectory folder;
    Clump* clumps[2] = {nullptr, nullptr};
    Actor actors[2]{};
};

// A negative rate means the clip runs backwards. The rows also pin a pace of 0 still creeping at
// 0.01 in the chain run, and a fall staying at 0.5 whatever the pace.
TEST_F(ActorAnimation, ClipRatePerStateKindAndPace)
{
    const struct
    {
        int state;
        int kind;
        float speedFactor;
        float perSecond; // clip seconds per real second
    } cases[] = {
        {ANIM_CHAIN_RUN, 5, 1.0f, 2.0f},  {ANIM_CHAIN_RUN, 1, 1.0f, -1.0f},
        {ANIM_CHAIN_RUN, 4, 1.0f, -1.0f}, {ANIM_CHAIN_RUN, 6, 1.0f, -1.0f},
        {ANIM_CHAIN_RUN, 7, 1.0f, -1.0f}, {ANIM_CHAIN_RUN, 0, 0.0f, 0.01f},
        {ANIM_CHAIN_RUN, 3, 0.5f, 0.5f},  {ANIM_WALK, 4, 0.3f, 0.3f},
        {ANIM_FALL, 0, 0.7f, 0.5f},       {ANIM_RUN_OR_DAZED, 2, 0.8f, 0.8f},
    };
    for (const auto& c : cases)
    {
        Actor& actor = Load(0, c.kind);
        ASSERT_EQ(actor.animated, 1);
        Interpolator* interpolator = Playing(actor);
        actor.animState = c.state;
        actor.speedFactor = c.speedFactor;
        // Starting in the middle of the one-second clip leaves room both ways: a step of 0.1 s at
        // rate 2 ends at 0.7 and at rate -1 ends at 0.4, so neither meets an end of the clip.
        InterpolatorSetTime(interpolator, 0.5f);
        actor.UpdateAnimation(0.1f);
        EXPECT_NEAR(InterpolatorGetCurrentTime(interpolator) - 0.5f, c.perSecond * 0.1f, 1e-5f)
            << "state " << c.state << " kind " << c.kind;
        actor.ReleaseModel();
        ClumpDestroy(clumps[0]);
        // Cleared so that TearDown does not destroy the same clump again.
        clumps[0] = nullptr;
    }
}

TEST_F(ActorAnimation, ArmNodesByKind)
{
    const struct
    {
        int kind;
        int nodeA;
        int nodeB;
    } cases[] = {{1, 16, 22}, {3, 16, 22}, {2, 27, 19}, {5, 17, 25}, {0, 21, 26}, {4, 21, 26}, {9, 21, 26}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Actor::ArmNodeA(c.kind), c.nodeA) << c.kind;
        EXPECT_EQ(Actor::ArmNodeB(c.kind), c.nodeB) << c.kind;
    }
}

TEST_F(ActorAnimation, ArmAnglesTurnNodesOnlyHandInHand)
{
    Actor& actor = Load(0, 0);
    actor.animState = ANIM_CHAIN_RUN;
    // Node 21 is arm node A for kind 0. The angle reaches the node in the next UpdateAnimation,
    // and a turn of 90 degrees gives a quaternion z of sin(45°), the square root of 0.5.
    actor.SetArmAngleA(90.0f);
    actor.UpdateAnimation(FRAME);
    // A quarter turn about z on node 21, and nothing on its neighbour.
    EXPECT_NEAR(InterpolatorGetInterpFrame(Playing(actor), 21)->q.imag.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(InterpolatorGetInterpFrame(Playing(actor), 20)->q.imag.z, 0.0f, 1e-6f);

    // The arm angle is still set, so the zero rotation comes from the change of state alone.
    actor.animState = ANIM_WALK;
    actor.UpdateAnimation(FRAME);
    EXPECT_EQ(actor.nodeRotations[21].z, 0.0f);
}

TEST_F(ActorAnimation, ARequestDuringABlendIsDroppedAndEachActorBlendsAQuarterSecond)
{
    Actor& first = Load(0, 0);
    Actor& second = Load(1, 3);
    first.SetAnimState(ANIM_CHAIN_RUN);
    EXPECT_EQ(first.blending, 1);
    EXPECT_EQ(first.animState, ANIM_CHAIN_RUN);
    for (int i = 0; i < 6; ++i)
    {
        first.UpdateAnimation(FRAME);
    }
    // The second starts while the first is half way through.
    second.SetAnimState(ANIM_CHAIN_RUN);
    first.SetAnimState(ANIM_FALL);
    EXPECT_EQ(first.animState, ANIM_CHAIN_RUN);
    // The clip time stands still while the blend runs.
    EXPECT_EQ(InterpolatorGetCurrentTime(Playing(first)), 0.0f);

    // The six updates already made count towards the first actor's blend. A quarter second at 60
    // frames a second is 15 frames for each actor, although the two blends overlap, so progress
    // shared between actors would upset the counts.
    int firstFrames = 6;
    int secondFrames = 0;
    while (first.blending != 0 || second.blending != 0)
    {
        if (first.blending != 0)
        {
            first.UpdateAnimation(FRAME);
            ++firstFrames;
        }
        if (second.blending != 0)
        {
            second.UpdateAnimation(FRAME);
            ++secondFrames;
        }
        ASSERT_LT(firstFrames + secondFrames, 100);
    }
    EXPECT_NEAR(firstFrames, 15, 1);
    EXPECT_NEAR(secondFrames, 15, 1);
}

TEST_F(ActorAnimation, AFallPlaysAtHalfRateThenBlendsIntoGettingUp)
{
    for (const int kind : {0, 3})
    {
        Actor& actor = Load(0, kind, 1.0f);
        actor.SetAnimState(ANIM_FALL);
        FinishBlend(actor);
        int fallFrames = 0;
        while (actor.animState == ANIM_FALL && fallFrames < 1000)
        {
            const float before = InterpolatorGetCurrentTime(Playing(actor));
            actor.UpdateAnimation(FRAME);
            // The update that ends the fall also switches to another clip, so its time difference
            // says nothing about the fall's rate and it is not counted.
            if (actor.animState == ANIM_FALL)
            {
                ++fallFrames;
                EXPECT_NEAR(InterpolatorGetCurrentTime(Playing(actor)) - before, 0.5f * FRAME, 1e-5f);
            }
        }
        // At half rate the clip stands at n/120 after n frames, and the fall ends once that plus a
        // full dt of 2/120 reaches 1.0, which gives n = 118. The tolerance of one frame absorbs
        // float rounding.
        EXPECT_NEAR(fallFrames, 118, 1) << kind;
        EXPECT_EQ(actor.animState, ANIM_RUN_OR_DAZED);
        EXPECT_EQ(actor.blending, 1);
        EXPECT_EQ(InterpolatorGetAnimation(Playing(actor)), actor.runOrDazedClip);
        // No time is added in the frame the fall ends.
        EXPECT_EQ(InterpolatorGetCurrentTime(Playing(actor)), 0.0f);
        actor.ReleaseModel();
        ClumpDestroy(clumps[0]);
        clumps[0] = nullptr;
    }
}

// With frames of 1/64 s every time is exact: after n frames the clip stands at n/128, and the frame
// whose time plus dt reaches the clip's 1.0 s exactly (n = 126) is the one that ends the fall.
TEST_F(ActorAnimation, TheFallEndsOnTheFrameWhoseTimePlusDtReachesItsLength)
{
    constexpr float EXACT_FRAME = 1.0f / 64.0f;
    Actor& actor = Load(0, 0, 1.0f);
    actor.SetAnimState(ANIM_FALL);
    FinishBlend(actor);
    // The count below relies on the fall starting from exactly 0 once the blend is over.
    ASSERT_EQ(InterpolatorGetCurrentTime(Playing(actor)), 0.0f);
    int fallFrames = 0;
    while (actor.animState == ANIM_FALL && fallFrames < 1000)
    {
        actor.UpdateAnimation(EXACT_FRAME);
        fallFrames += actor.animState == ANIM_FALL ? 1 : 0;
    }
    EXPECT_EQ(fallFrames, 126);
}

// A character model whose hierarchy has one node more than an actor can turn; the engine makes no
// such hierarchy itself, so the last node is added by hand as a bad file could give it.
Clump* MakeOversizedClump()
{
    Clump* clump = fixtures::MakeAnimatedClump(HIERARCHY_MAX_NODES);
    // MakeAnimatedClump hangs the hierarchy on the root frame's child, not on the root. The skin
    // keeps its original node count; only the hierarchy grows.
    AnimHierarchy* hierarchy = FrameGetHierarchy(ClumpGetFrame(clump)->firstChild);
    HierarchyNode extra;
    extra.nodeId = HIERARCHY_MAX_NODES;
    hierarchy->nodes.push_back(extra);
    return clump;
}

// One unusable part is enough to give up the whole animation: with just the fall clip missing,
// walkClip ends up null too, although its file was written. State requests and updates must then
// leave the actor in ANIM_WALK.
TEST_F(ActorAnimation, AModelThatCannotAnimateIsTreatedAsNotAnimated)
{
    enum Model
    {
        SKINNED,
        PLAIN,
        OVERSIZED
    };
    const struct
    {
        const char* why;
        Model model;
        bool fallClip;
    } cases[] = {{"a missing clip", SKINNED, false},
                 {"a model without a hierarchy", PLAIN, true},
                 {"a hierarchy of 65 nodes", OVERSIZED, true}};
    for (const auto& c : cases)
    {
        fixtures::WriteClips("BROKEN/", NODES, 2, 1.0f, c.fallClip);
        Clump* clump = c.model == SKINNED ? fixtures::MakeAnimatedClump(NODES)
                       : c.model == PLAIN ? fixtures::MakeBoxClump(10.0f, 180.0f)
                                          : MakeOversizedClump();
        // A local actor that the fixture's TearDown does not know, so each case releases its own
        // model and clump.
        Actor actor{};
        fixtures::PlaceActor(actor, clump, 2, V3d{});
        actor.animated = 1;
        actor.LoadAnimations("BROKEN/");
        EXPECT_EQ(actor.animated, 0) << c.why;
        EXPECT_EQ(actor.hierarchy, nullptr) << c.why;
        EXPECT_EQ(actor.walkClip, nullptr) << c.why;
        EXPECT_EQ(actor.blendFrom, nullptr) << c.why;
        actor.SetAnimState(ANIM_FALL);
        actor.UpdateAnimation(FRAME);
        EXPECT_EQ(actor.animState, ANIM_WALK) << c.why;
        actor.ReleaseModel();
        ClumpDestroy(clump);
        // WriteClips skips the fall clip when told to but does not delete an old one, so removing
        // it here keeps the missing-clip case valid wherever it stands in the table.
        std::remove("BROKEN/fall.anm");
    }
}

} // namespace
