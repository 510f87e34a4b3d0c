#include "SceneTestHelpers.h"

#include <cmath>
#include <vector>

using scene_test::ExpectNear;
using scene_test::Ref;

namespace
{

// A 2-node clip of 1 s: node 0 moves along x from 0 to 10, node 1 turns about z from 0 to 90 degrees.
Animation* MakeClip(const float endX)
{
    Animation* clip = AnimationCreate(2, 1.0f);
    Quat turned;
    QuatRotate(&turned, Ref({0, 0, 1}), 90.0f, COMBINE_REPLACE);
    clip->tracks[0] = {KeyFrame{0.0f, Quat{}, V3d{0, 0, 0}}, KeyFrame{1.0f, Quat{}, V3d{endX, 0, 0}}};
    clip->tracks[1] = {KeyFrame{0.0f, Quat{}, V3d{0, 5, 0}}, KeyFrame{1.0f, turned, V3d{0, 5, 0}}};
    return clip;
}

TEST(Interpolator, AddAndSubTimeWrapAroundTheClip)
{
    Animation* clip = MakeClip(10.0f);
    Interpolator* player = InterpolatorCreate(2, KEYFRAME_STANDARD_SIZE);
    InterpolatorSetAnimation(player, clip);
    // Valid at time 0 at once.
    EXPECT_FLOAT_EQ(InterpolatorGetInterpFrame(player, 0)->t.x, 0.0f);
    struct Step
    {
        bool forward;
        float seconds;
        float time;
    };
    const std::vector<Step> steps = {{true, 0.25f, 0.25f}, {true, 0.5f, 0.75f},  {true, 0.5f, 0.25f},
                                     {false, 0.5f, 0.75f}, {false, 0.25f, 0.5f}, {true, 3.25f, 0.75f},
                                     {false, 2.0f, 0.75f}, {true, 0.0f, 0.75f}};
    for (const Step& step : steps)
    {
        if (step.forward)
        {
            InterpolatorAddTime(player, step.seconds);
        }
        else
        {
            InterpolatorSubTime(player, step.seconds);
        }
        EXPECT_NEAR(InterpolatorGetCurrentTime(player), step.time, 1e-5f);
        EXPECT_NEAR(InterpolatorGetInterpFrame(player, 0)->t.x, 10.0f * step.time, 1e-4f);
    }
    EXPECT_EQ(InterpolatorGetInterpFrame(player, 2), nullptr);
    EXPECT_EQ(InterpolatorCreate(0, KEYFRAME_STANDARD_SIZE), nullptr);
    EXPECT_EQ(InterpolatorCreate(HIERARCHY_MAX_NODES + 1, KEYFRAME_STANDARD_SIZE), nullptr);
    InterpolatorDestroy(player);
    AnimationDestroy(clip);
}

TEST(Interpolator, BlendWeightsTheSecondInputAndLeavesClipAndTime)
{
    Animation* walk = MakeClip(10.0f);
    Animation* run = MakeClip(30.0f);
    Interpolator* current = InterpolatorCreate(2, KEYFRAME_STANDARD_SIZE);
    Interpolator* from = InterpolatorCreate(2, KEYFRAME_STANDARD_SIZE);
    Interpolator* to = InterpolatorCreate(2, KEYFRAME_STANDARD_SIZE);
    InterpolatorSetAnimation(current, walk);
    InterpolatorAddTime(current, 0.5f); // node 0 at x 5, node 1 turned 45 degrees
    InterpolatorSetAnimation(to, run);  // x 0, not turned, never advanced
    InterpolatorCopy(from, current);    // frozen at 0.5
    EXPECT_EQ(InterpolatorGetAnimation(from), walk);
    EXPECT_FLOAT_EQ(InterpolatorGetCurrentTime(from), 0.5f);
    InterpolatorSetAnimation(current, run);

    for (const float alpha : {0.75f, 0.9f, 1.0f})
    {
        InterpolatorBlend(current, from, to, alpha);
        EXPECT_NEAR(InterpolatorGetInterpFrame(current, 0)->t.x, 5.0f * (1.0f - alpha), 1e-4f);
        V3d turnedX;
        QuatTransformVector(&turnedX, Ref({1, 0, 0}), &InterpolatorGetInterpFrame(current, 1)->q);
        const float degrees = std::atan2(turnedX.y, turnedX.x) * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, 45.0f * (1.0f - alpha), 1e-2f);
        EXPECT_EQ(InterpolatorGetAnimation(current), run);
        EXPECT_FLOAT_EQ(InterpolatorGetCurrentTime(current), 0.0f);
        EXPECT_FLOAT_EQ(InterpolatorGetCurrentTime(from), 0.5f);
    }
    // After the blend, the interpolator carries on from time 0 of its new clip.
    InterpolatorAddTime(current, 0.1f);
    EXPECT_NEAR(InterpolatorGetInterpFrame(current, 0)->t.x, 3.0f, 1e-4f);
    InterpolatorDestroy(current);
    InterpolatorDestroy(from);
    InterpolatorDestroy(to);
    AnimationDestroy(walk);
    AnimationDestroy(run);
}

TEST(Hierarchy, MatricesComeFromTheCurrentKeyframesIncludingArmTurns)
{
    const int parents[3] = {-1, 0, 1};
    AnimHierarchy* hierarchy = HierarchyCreate(3, parents, nullptr);
    Interpolator* player = HierarchyGetInterpolator(hierarchy);
    InterpolatorSetKeyFrameCallBacks(player, KeyFrameToMatrix, KeyFrameAdd);
    Animation* clip = AnimationCreate(3, 1.0f);
    clip->tracks[1][0].t = V3d{0, 10, 0};
    clip->tracks[2][0].t = V3d{0, 0, 20};
    InterpolatorSetAnimation(player, clip);
    HierarchyUpdateMatrices(hierarchy);
    ExpectNear(HierarchyGetMatrixArray(hierarchy)[2].pos, {0, 10, 20});

    // An arm turn written into node 1's keyframe (pre-multiplied, about its own z) moves node 2, and
    // the update does not sample the clip again.
    QuatRotate(&InterpolatorGetInterpFrame(player, 1)->q, Ref({0, 0, 1}), 90.0f, COMBINE_PRECONCAT);
    QuatRotate(&InterpolatorGetInterpFrame(player, 1)->q, Ref({1, 0, 0}), 90.0f, COMBINE_PRECONCAT);
    HierarchyUpdateMatrices(hierarchy);
    // Node 2's offset (0, 0, 20) turned first about x then about z: (0, 0, 20) -> (0, -20, 0) -> (20, 0, 0).
    ExpectNear(HierarchyGetMatrixArray(hierarchy)[2].pos, {20, 10, 0}, 1e-4f);

    // Skinning: bone 2's inverse bind undoes its bind pose, so a vertex bound at rest stays put.
    Geometry* geometry = GeometryCreate(1, 0, 0, 0);
    geometry->vertices[0] = V3d{0, 10, 25};
    Skin* skin = SkinCreate(1, 3);
    skin->boneIndices[0] = {2, 0, 0, 0};
    MatrixTranslate(&skin->inverseBindMatrices[2], Ref({0, -10, -20}), COMBINE_REPLACE);
    SkinGeometrySetSkin(geometry, skin);
    Atomic* atomic = AtomicCreate();
    AtomicSetGeometry(atomic, geometry);
    GeometryDestroy(geometry);
    SkinAtomicSetHierarchy(atomic, hierarchy);
    InterpolatorSetTime(player, 0.0f); // back to the rest pose
    HierarchyUpdateMatrices(hierarchy);
    V3d skinned;
    ASSERT_TRUE(SkinAtomicTransformVertices(atomic, &skinned));
    ExpectNear(skinned, {0, 10, 25});
    Matrix matrices[3];
    ASSERT_TRUE(SkinAtomicComputeMatrices(atomic, matrices));
    EXPECT_TRUE(MatrixIsIdentity(&matrices[2], 1e-5f));

    // Destroying the hierarchy first unbinds the skin; the atomic goes later safely.
    HierarchyDestroy(hierarchy);
    EXPECT_EQ(SkinAtomicGetHierarchy(atomic), nullptr);
    EXPECT_FALSE(SkinAtomicComputeMatrices(atomic, matrices));
    AtomicDestroy(atomic);
    AnimationDestroy(clip);
    EXPECT_EQ(HierarchyCreate(2, std::vector<int>{-1, 1}.data(), nullptr), nullptr);
}

} // namespace
