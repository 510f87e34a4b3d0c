/*
 * Loads an actor's clips, plays them through the interpolator of its model's hierarchy and blends
 * from one to the next. LoadAnimations comes first: if it fails, ReleaseAnimations sets animated
 * to 0, and SetAnimState and UpdateAnimation then return at once. SetAnimState only sets a blend
 * up; the following updates carry it out and then advance the clip by the frame time. The arm
 * setters store degrees in nodeRotations, which UpdateAnimation lays over the clip's pose before
 * it builds the matrices.
 */
#include "actors/Actor.h"

#include "actors/ArmNodes.h"

#include "shell/ShellServices.h"

#include <string>

namespace
{

// Depth-first below the root: a frame with a hierarchy hides what lies below it and its later
// siblings; with several such frames the last one found wins.
Frame* FindHierarchyInFrame(Frame* frame, void* data)
{
    AnimHierarchy* found = FrameGetHierarchy(frame);
    if (found != nullptr)
    {
        *static_cast<AnimHierarchy**>(data) = found;
        // Null ends the walk over this frame's siblings only: the call one level up still returns
        // its own frame, so the search goes on there and a later find overwrites this one.
        return nullptr;
    }
    FrameForAllChildren(frame, FindHierarchyInFrame, data);
    return frame;
}

Atomic* SetAtomicSkinHierarchy(Atomic* atomic, void* data)
{
    SkinAtomicSetHierarchy(atomic, static_cast<AnimHierarchy*>(data));
    return atomic;
}

Atomic* GetAtomicSkinHierarchy(Atomic* atomic, void* data)
{
    *static_cast<AnimHierarchy**>(data) = SkinAtomicGetHierarchy(atomic);
    // Null stops the walk, so the hierarchy comes from the first atomic of the clump alone.
    return nullptr;
}

// A clip file of the kind's folder, through the shell's path copy; null when it cannot be read.
Animation* ReadClip(const std::string& folder, const char* file)
{
    const std::string path = folder + file;
    char* copy = ShellCreatePath(path.c_str());
    if (copy == nullptr)
    {
        return nullptr;
    }
    Animation* clip = AnimationRead(copy);
    // The copy goes back whether or not the read worked; the clip belongs to the caller.
    ShellDestroyPath(copy);
    return clip;
}

const V3d X_AXIS{1.0f, 0.0f, 0.0f};
const V3d Y_AXIS{0.0f, 1.0f, 0.0f};
const V3d Z_AXIS{0.0f, 0.0f, 1.0f};

// Walking pace for a standing actor, so its clip never freezes.
constexpr float IDLE_RATE = 0.01f;
constexpr float FALL_RATE = 0.5f;

bool PlaysChainRunBackwards(const int kind)
{
    return kind == 1 || kind == ACTOR_KIND_ARRESTER || kind == 6 || kind == 7;
}

} // namespace

Animation* Actor::ClipOf(const int state) const
{
    switch (state)
    {
        case ANIM_WALK:
            return walkClip;
        case ANIM_CHAIN_WALK:
            return chainWalkClip;
        case ANIM_CHAIN_RUN:
            return chainRunClip;
        case ANIM_FALL:
            return fallClip;
        case ANIM_RUN_OR_DAZED:
            return runOrDazedClip;
        // State 2 and any unknown number give null, and SetAnimState ignores such a request.
        default:
            return nullptr;
    }
}

// Serves both a failed load and ReleaseModel. With animated at 0, later updates do nothing and a
// second ReleaseModel skips this call, so nothing is destroyed twice.
void Actor::ReleaseAnimations()
{
    Animation** clips[] = {&walkClip, &chainWalkClip, &chainRunClip, &fallClip, &runOrDazedClip};
    for (Animation** clip : clips)
    {
        AnimationDestroy(*clip);
        *clip = nullptr;
    }
    InterpolatorDestroy(blendFrom);
    blendFrom = nullptr;
    InterpolatorDestroy(blendTo);
    blendTo = nullptr;
    HierarchyDestroy(hierarchy);
    hierarchy = nullptr;
    blending = 0;
    blendTimer = BLEND_TIME;
    nodeCount = 0;
    animated = 0;
}

void Actor::LoadAnimations(const std::string& clipFolder)
{
    const auto fail = [this](const char* why)
    {
        const std::string message = "Actor of kind " + std::to_string(kind) + " walks without clips: " + why;
        ShellPrintError(message.c_str());
        // What was loaded goes; the model keeps its own hierarchy.
        hierarchy = nullptr;
        ReleaseAnimations();
    };

    AnimHierarchy* found = nullptr;
    if (frame != nullptr)
    {
        FrameForAllChildren(frame, FindHierarchyInFrame, &found);
    }
    Interpolator* interpolator = HierarchyGetInterpolator(found);
    if (interpolator == nullptr)
    {
        fail("its model has no animation hierarchy");
        return;
    }
    InterpolatorSetKeyFrameCallBacks(interpolator, KeyFrameToMatrix, KeyFrameAdd);
    ClumpForAllAtomics(clump, SetAtomicSkinHierarchy, found);

    nodeCount = HierarchyGetNumNodes(found);
    // nodeRotations has HIERARCHY_MAX_NODES entries, so this test has to come before the loops
    // that index it by nodeCount.
    if (nodeCount <= 0 || nodeCount > HIERARCHY_MAX_NODES)
    {
        fail("its hierarchy has more nodes than an actor can turn");
        return;
    }
    for (int node = 0; node < nodeCount; ++node)
    {
        nodeRotations[node] = V3d{};
    }

    walkClip = ReadClip(clipFolder, "walk.anm");
    chainRunClip = ReadClip(clipFolder, "chainRun.anm");
    chainWalkClip = ReadClip(clipFolder, "chainwalk.anm");
    fallClip = ReadClip(clipFolder, "fall.anm");
    runOrDazedClip = ReadClip(clipFolder, kind == ACTOR_KIND_PLAYER ? "run.anm" : "dazed.anm");
    // One missing clip costs the actor all five, so an actor that stays animated has a clip for
    // each state.
    if (walkClip == nullptr || chainRunClip == nullptr || chainWalkClip == nullptr || fallClip == nullptr ||
        runOrDazedClip == nullptr)
    {
        fail(("a clip of " + clipFolder + " cannot be read").c_str());
        return;
    }

    InterpolatorSetAnimation(interpolator, walkClip);
    InterpolatorSetTime(interpolator, 0.0f);
    const int keyFrameSize = InterpolatorGetMaxKeyFrameSize(interpolator);
    blendFrom = InterpolatorCreate(nodeCount, keyFrameSize);
    blendTo = InterpolatorCreate(nodeCount, keyFrameSize);
    if (blendFrom == nullptr || blendTo == nullptr)
    {
        fail("its blend interpolators cannot be made");
        return;
    }

    AnimHierarchy* skinned = nullptr;
    ClumpForAllAtomics(clump, GetAtomicSkinHierarchy, &skinned);
    if (skinned == nullptr || HierarchyGetInterpolator(skinned) == nullptr)
    {
        fail("its model has no skin");
        return;
    }
    // Set last, after every check: from here on ReleaseAnimations destroys the hierarchy, while
    // the failures above leave it to the model.
    hierarchy = skinned;
    // Held as a number: no clip is read after its actor is gone.
    fallDuration = AnimationGetDuration(fallClip);
    blending = 0;
    blendTimer = BLEND_TIME;
}

void Actor::SetAnimState(const int state)
{
    if (animated <= 0)
    {
        return;
    }
    Interpolator* interpolator = HierarchyGetInterpolator(hierarchy);
    Animation* next = ClipOf(state);
    if (interpolator == nullptr || next == nullptr)
    {
        return;
    }
    // A request made while a blend runs is dropped; only the current clip restarts.
    if (blending == 0)
    {
        blending = 1;
        blendTimer = BLEND_TIME;
        InterpolatorSetAnimation(blendFrom, ClipOf(animState));
        InterpolatorSetAnimation(blendTo, next);
        // blendFrom takes over the pose reached so far, so the copy must come before the
        // interpolator gets its new clip below.
        InterpolatorCopy(blendFrom, interpolator);
        animState = state;
    }
    InterpolatorSetAnimation(interpolator, ClipOf(animState));
}

void Actor::UpdateAnimation(const float dt)
{
    if (animated <= 0)
    {
        return;
    }
    Interpolator* interpolator = HierarchyGetInterpolator(hierarchy);
    if (interpolator == nullptr)
    {
        return;
    }

    if (blending != 0)
    {
        // The new clip's weight runs from 0.75 to 1; neither clip advances meanwhile.
        InterpolatorBlend(interpolator, blendFrom, blendTo, 1.0f - blendTimer);
        // With dt at 0.1 the weights are 0.75, 0.85 and 0.95; the timer then falls to -0.05 and
        // the blend ends after three updates.
        blendTimer -= dt;
        if (blendTimer <= 0.0f)
        {
            blending = 0;
            blendTimer = BLEND_TIME;
        }
        // The early return also leaves out the node rotations: arms are not turned during a blend,
        // and stored angles survive it.
        HierarchyUpdateMatrices(hierarchy);
        return;
    }

    const float rate = speedFactor == 0.0f ? IDLE_RATE : speedFactor;
    if (animState == ANIM_CHAIN_RUN)
    {
        if (kind == 5)
        {
            InterpolatorAddTime(interpolator, 2.0f * rate * dt);
        }
        else if (PlaysChainRunBackwards(kind))
        {
            InterpolatorSubTime(interpolator, rate * dt);
        }
        else
        {
            InterpolatorAddTime(interpolator, rate * dt);
        }
    }
    else if (animState == ANIM_FALL)
    {
        // The test adds the whole dt but the clip gains only half of it, whatever the speedFactor:
        // a fall clip of 1 second lasts about 2. Since the test looks further ahead than the step
        // goes, the clip is not advanced past its end.
        if (dt + InterpolatorGetCurrentTime(interpolator) < fallDuration)
        {
            InterpolatorAddTime(interpolator, FALL_RATE * dt);
        }
        else
        {
            // The fall is over: blend into getting up, adding no time this frame.
            blending = 1;
            blendTimer = BLEND_TIME;
            InterpolatorSetAnimation(blendFrom, fallClip);
            InterpolatorSetAnimation(blendTo, runOrDazedClip);
            InterpolatorCopy(blendFrom, interpolator);
            animState = ANIM_RUN_OR_DAZED;
            InterpolatorSetAnimation(interpolator, runOrDazedClip);
        }
    }
    else
    {
        InterpolatorAddTime(interpolator, rate * dt);
    }

    // Only the hand-in-hand clips take the stored angles; an update in any other state wipes them,
    // so they have to be set again for the next chain.
    if (animState == ANIM_CHAIN_WALK || animState == ANIM_CHAIN_RUN)
    {
        for (int node = 0; node < nodeCount; ++node)
        {
            InterpFrame* keyFrame = InterpolatorGetInterpFrame(interpolator, node);
            if (keyFrame == nullptr)
            {
                break;
            }
            const V3d& rotation = nodeRotations[node];
            // The order z, y, x matters, since turns about different axes do not commute; the
            // keyframes must be changed before HierarchyUpdateMatrices uses them.
            QuatRotate(&keyFrame->q, &Z_AXIS, rotation.z, COMBINE_PRECONCAT);
            QuatRotate(&keyFrame->q, &Y_AXIS, rotation.y, COMBINE_PRECONCAT);
            QuatRotate(&keyFrame->q, &X_AXIS, rotation.x, COMBINE_PRECONCAT);
        }
    }
    else
    {
        for (int node = 0; node < nodeCount; ++node)
        {
            nodeRotations[node] = V3d{};
        }
    }
    HierarchyUpdateMatrices(hierarchy);
}

// Kind 2 gets 27 for A and 19 for B, the one kind whose A is the higher number; kinds without an
// entry in the table get 21 and 26.
int Actor::ArmNodeA(const int kind)
{
    return ArmNodesOfKind(kind).a;
}

int Actor::ArmNodeB(const int kind)
{
    return ArmNodesOfKind(kind).b;
}

// The setters only store: the angles take effect in the next update, and only hand in hand.
void Actor::SetArmAngleA(const float degrees)
{
    nodeRotations[ArmNodeA(kind)].z = degrees;
}

void Actor::SetArmAngleB(const float degrees)
{
    nodeRotations[ArmNodeB(kind)].z = degrees;
}
