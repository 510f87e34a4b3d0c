/*
 * Plays keyframe clips on a tree of nodes. Setting a clip or a time on an interpolator samples
 * each track into one local keyframe per node, and HierarchyUpdateMatrices later turns those
 * keyframes into matrices, parents first. Between the two steps a caller may edit, copy or blend
 * the keyframes; the next time change samples them afresh and drops such edits. Interpolators only
 * point at their clip, while a hierarchy owns its interpolator. Most functions accept null and
 * answer with null, zero or false.
 */
#include "platform/engine/Animation.h"

#include "platform/engine/Atomic.h"
#include "platform/engine/Frame.h"
#include "platform/engine/Skin.h"

#include <algorithm>
#include <cmath>

namespace
{
float Wrap(const float time, const float duration)
{
    // The negated comparison also catches a NaN duration, which duration <= 0 would let through.
    if (!(duration > 0.0f) || !std::isfinite(time))
    {
        return 0.0f;
    }
    float t = std::fmod(time, duration);
    if (t < 0.0f)
    {
        t += duration;
    }
    // A tiny negative remainder plus duration can round to duration itself, which lies outside the
    // range, so it becomes 0.
    if (t >= duration)
    {
        t = 0.0f;
    }
    return t;
}

// Overwrites the keyframe of every node from the clip at currentTime. Nodes without a track, or
// all of them when there is no clip, get the default keyframe, so nothing of an earlier clip
// remains.
void Recompute(Interpolator* interpolator)
{
    const Animation* animation = interpolator->animation;
    const int tracks = animation != nullptr ? static_cast<int>(animation->tracks.size()) : 0;
    for (int i = 0; i < interpolator->nodeCount; ++i)
    {
        interpolator->frames[static_cast<std::size_t>(i)] =
            i < tracks ? AnimationSample(animation, i, interpolator->currentTime) : InterpFrame{};
    }
}
} // namespace

void KeyFrameToMatrix(Matrix* out, const InterpFrame* frame)
{
    QuatConvertToMatrix(&frame->q, out);
    // The position goes in after the rotation conversion, so it stands whatever the conversion
    // leaves there.
    out->pos = frame->t;
}

void KeyFrameAdd(InterpFrame* out, const InterpFrame* a, const InterpFrame* b)
{
    // The result is built in a local, so out may be the same keyframe as a or b.
    InterpFrame r;
    QuatMultiply(&r.q, &a->q, &b->q);
    V3dAdd(&r.t, &a->t, &b->t);
    *out = r;
}

Animation* AnimationCreate(const int nodeCount, const float duration)
{
    // Zero is a valid duration, for a still pose; the negated test refuses NaN along with negative
    // values.
    if (nodeCount < 1 || nodeCount > HIERARCHY_MAX_NODES || !(duration >= 0.0f) || !std::isfinite(duration))
    {
        return nullptr;
    }
    Animation* animation = new Animation();
    animation->duration = duration;
    // Starting every track with one key gives AnimationSample something to return before real keys
    // are filled in.
    animation->tracks.assign(static_cast<std::size_t>(nodeCount), std::vector<KeyFrame>(1));
    return animation;
}

bool AnimationDestroy(Animation* animation)
{
    delete animation;
    return animation != nullptr;
}

float AnimationGetDuration(const Animation* animation)
{
    return animation != nullptr ? animation->duration : 0.0f;
}

int AnimationGetNumNodes(const Animation* animation)
{
    return animation != nullptr ? static_cast<int>(animation->tracks.size()) : 0;
}

// Finds the two keys around time and interpolates between them. It does not wrap: a time outside
// the keys gets the first or last key, and wrapping is left to InterpolatorSetTime.
InterpFrame AnimationSample(const Animation* animation, const int node, const float time)
{
    InterpFrame result;
    if (animation == nullptr || node < 0 || node >= static_cast<int>(animation->tracks.size()))
    {
        return result;
    }
    const std::vector<KeyFrame>& keys = animation->tracks[static_cast<std::size_t>(node)];
    if (keys.empty())
    {
        return result;
    }
    // Finds the first key strictly later than time, which relies on the keys being sorted. With
    // keys at 0, 1 and 3, a time of 1 finds the key at 3, so the pair is 1 and 3 with f = 0; a
    // time of 2 gives f = 0.5.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](const float t, const KeyFrame& key) { return t < key.time; });
    if (next == keys.begin())
    {
        result.q = keys.front().q;
        result.t = keys.front().t;
        return result;
    }
    if (next == keys.end())
    {
        result.q = keys.back().q;
        result.t = keys.back().t;
        return result;
    }
    const KeyFrame& a = *(next - 1);
    const KeyFrame& b = *next;
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 0.0f;
    QuatSlerp(&result.q, &a.q, &b.q, f);
    result.t = V3d{a.t.x + (b.t.x - a.t.x) * f, a.t.y + (b.t.y - a.t.y) * f, a.t.z + (b.t.z - a.t.z) * f};
    return result;
}

Interpolator* InterpolatorCreate(const int nodeCount, const int maxKeyFrameSize)
{
    if (nodeCount < 1 || nodeCount > HIERARCHY_MAX_NODES || maxKeyFrameSize <= 0)
    {
        return nullptr;
    }
    Interpolator* interpolator = new Interpolator();
    interpolator->nodeCount = nodeCount;
    interpolator->maxKeyFrameSize = maxKeyFrameSize;
    interpolator->frames.assign(static_cast<std::size_t>(nodeCount), InterpFrame{});
    return interpolator;
}

bool InterpolatorDestroy(Interpolator* interpolator)
{
    delete interpolator;
    return interpolator != nullptr;
}

// The clip is borrowed, not owned: it must outlive its use here, and InterpolatorDestroy leaves it
// alone.
Interpolator* InterpolatorSetAnimation(Interpolator* interpolator, const Animation* animation)
{
    if (interpolator == nullptr)
    {
        return nullptr;
    }
    interpolator->animation = animation;
    interpolator->currentTime = 0.0f;
    Recompute(interpolator);
    return interpolator;
}

const Animation* InterpolatorGetAnimation(const Interpolator* interpolator)
{
    return interpolator != nullptr ? interpolator->animation : nullptr;
}

Interpolator* InterpolatorSetTime(Interpolator* interpolator, const float time)
{
    if (interpolator == nullptr)
    {
        return nullptr;
    }
    // Without a clip the duration is 0, so the time becomes 0 as well.
    interpolator->currentTime = Wrap(time, AnimationGetDuration(interpolator->animation));
    Recompute(interpolator);
    return interpolator;
}

Interpolator* InterpolatorAddTime(Interpolator* interpolator, const float seconds)
{
    if (interpolator == nullptr)
    {
        return nullptr;
    }
    // Goes through InterpolatorSetTime, so even a step of 0 seconds samples the clip again and
    // replaces keyframes edited in place.
    return InterpolatorSetTime(interpolator, interpolator->currentTime + seconds);
}

Interpolator* InterpolatorSubTime(Interpolator* interpolator, const float seconds)
{
    if (interpolator == nullptr)
    {
        return nullptr;
    }
    return InterpolatorSetTime(interpolator, interpolator->currentTime - seconds);
}

float InterpolatorGetCurrentTime(const Interpolator* interpolator)
{
    return interpolator != nullptr ? interpolator->currentTime : 0.0f;
}

Interpolator* InterpolatorCopy(Interpolator* out, const Interpolator* in)
{
    if (out == nullptr || in == nullptr)
    {
        return nullptr;
    }
    // Copying a range onto itself is not allowed for std::copy, so this case must leave early.
    if (out == in)
    {
        return out;
    }
    out->animation = in->animation;
    out->currentTime = in->currentTime;
    // Keyframes of out beyond the smaller count keep their values; out also keeps its own node
    // count and callbacks.
    const int n = std::min(out->nodeCount, in->nodeCount);
    std::copy(in->frames.begin(), in->frames.begin() + n, out->frames.begin());
    return out;
}

Interpolator* InterpolatorBlend(Interpolator* out, const Interpolator* in1, const Interpolator* in2,
                                const float alpha)
{
    if (out == nullptr || in1 == nullptr || in2 == nullptr)
    {
        return nullptr;
    }
    // Only nodes present in all three are blended; further keyframes of out stay as they were.
    const int n = std::min({out->nodeCount, in1->nodeCount, in2->nodeCount});
    for (int i = 0; i < n; ++i)
    {
        const InterpFrame& a = in1->frames[static_cast<std::size_t>(i)];
        const InterpFrame& b = in2->frames[static_cast<std::size_t>(i)];
        // Blending into a local lets out be in1 or in2. As an example, translations of 2 and 6
        // with alpha 0.25 give 3.
        InterpFrame r;
        QuatSlerp(&r.q, &a.q, &b.q, alpha);
        r.t = V3d{a.t.x + (b.t.x - a.t.x) * alpha, a.t.y + (b.t.y - a.t.y) * alpha,
                  a.t.z + (b.t.z - a.t.z) * alpha};
        out->frames[static_cast<std::size_t>(i)] = r;
    }
    return out;
}

InterpFrame* InterpolatorGetInterpFrame(Interpolator* interpolator, const int node)
{
    if (interpolator == nullptr || node < 0 || node >= interpolator->nodeCount)
    {
        return nullptr;
    }
    // Points into the interpolator's own array, so a change made through it reaches the next
    // HierarchyUpdateMatrices, unless a time or clip change comes first.
    return &interpolator->frames[static_cast<std::size_t>(node)];
}

int InterpolatorGetNumNodes(const Interpolator* interpolator)
{
    return interpolator != nullptr ? interpolator->nodeCount : 0;
}

int InterpolatorGetMaxKeyFrameSize(const Interpolator* interpolator)
{
    return interpolator != nullptr ? interpolator->maxKeyFrameSize : 0;
}

Interpolator* InterpolatorSetKeyFrameCallBacks(Interpolator* interpolator, const KeyFrameApplyCallBack apply,
                                               const KeyFrameAddCallBack add)
{
    if (interpolator == nullptr)
    {
        return nullptr;
    }
    // Null puts the standard callback back, so neither pointer is left null here.
    interpolator->applyCallBack = apply != nullptr ? apply : KeyFrameToMatrix;
    interpolator->addCallBack = add != nullptr ? add : KeyFrameAdd;
    return interpolator;
}

AnimHierarchy* HierarchyCreate(const int nodeCount, const int* parents, const int* nodeIds)
{
    if (nodeCount < 1 || nodeCount > HIERARCHY_MAX_NODES)
    {
        return nullptr;
    }
    for (int i = 0; i < nodeCount; ++i)
    {
        // Without a parents array the nodes form a single chain: node 0 is the root and each later
        // node hangs from the one before it.
        const int parent = parents != nullptr ? parents[i] : i - 1;
        // Parents must come earlier in the array because HierarchyUpdateMatrices makes one forward
        // pass. Checking the whole list before allocating means a refusal has nothing to free.
        if (parent < -1 || parent >= i)
        {
            return nullptr;
        }
    }
    AnimHierarchy* hierarchy = new AnimHierarchy();
    hierarchy->nodes.resize(static_cast<std::size_t>(nodeCount));
    for (int i = 0; i < nodeCount; ++i)
    {
        HierarchyNode& node = hierarchy->nodes[static_cast<std::size_t>(i)];
        node.parent = parents != nullptr ? parents[i] : i - 1;
        node.nodeId = nodeIds != nullptr ? nodeIds[i] : i;
    }
    hierarchy->interpolator = InterpolatorCreate(nodeCount, KEYFRAME_STANDARD_SIZE);
    hierarchy->matrices.assign(static_cast<std::size_t>(nodeCount), Matrix());
    return hierarchy;
}

bool HierarchyDestroy(AnimHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
    {
        return false;
    }
    // The frame is cleared only if it still points at this hierarchy; it may carry another by now.
    if (hierarchy->parentFrame != nullptr && hierarchy->parentFrame->hierarchy == hierarchy)
    {
        hierarchy->parentFrame->hierarchy = nullptr;
    }
    hierarchy->parentFrame = nullptr;
    const std::vector<Atomic*> atomics = hierarchy->skinnedAtomics;
    for (Atomic* atomic : atomics)
    {
        // Each bound atomic drops its pointer before the delete, so none is left pointing at freed
        // memory. The atomics listed must therefore still be alive.
        atomic->skinHierarchy = nullptr;
    }
    InterpolatorDestroy(hierarchy->interpolator);
    delete hierarchy;
    return true;
}

int HierarchyGetNumNodes(const AnimHierarchy* hierarchy)
{
    return hierarchy != nullptr ? static_cast<int>(hierarchy->nodes.size()) : 0;
}

Interpolator* HierarchyGetInterpolator(const AnimHierarchy* hierarchy)
{
    return hierarchy != nullptr ? hierarchy->interpolator : nullptr;
}

int HierarchyGetNodeIndex(const AnimHierarchy* hierarchy, const int nodeId)
{
    if (hierarchy == nullptr)
    {
        return -1;
    }
    // With duplicate ids the lowest index wins.
    for (std::size_t i = 0; i < hierarchy->nodes.size(); ++i)
    {
        if (hierarchy->nodes[i].nodeId == nodeId)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

AnimHierarchy* HierarchyUpdateMatrices(AnimHierarchy* hierarchy)
{
    if (hierarchy == nullptr || hierarchy->interpolator == nullptr)
    {
        return nullptr;
    }
    const Interpolator* interpolator = hierarchy->interpolator;
    const KeyFrameApplyCallBack apply =
        interpolator->applyCallBack != nullptr ? interpolator->applyCallBack : KeyFrameToMatrix;
    const std::size_t n = std::min(hierarchy->nodes.size(), interpolator->frames.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        Matrix local;
        apply(&local, &interpolator->frames[i]);
        const int parent = hierarchy->nodes[i].parent;
        if (parent >= 0)
        {
            // The parent's matrix is already final, since its index is smaller. For unrotated
            // nodes, a local x of 1 under a parent at x = 2 ends at x = 3.
            MatrixMultiply(&hierarchy->matrices[i], &local,
                           &hierarchy->matrices[static_cast<std::size_t>(parent)]);
        }
        else
        {
            hierarchy->matrices[i] = local;
        }
    }
    return hierarchy;
}

const Matrix* HierarchyGetMatrixArray(const AnimHierarchy* hierarchy)
{
    return hierarchy != nullptr ? hierarchy->matrices.data() : nullptr;
}

// The copy starts with no parent frame and no bound skins, because those links belong to the
// original; the caller attaches it where needed.
AnimHierarchy* HierarchyClone(const AnimHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
    {
        return nullptr;
    }
    AnimHierarchy* copy = new AnimHierarchy();
    copy->nodes = hierarchy->nodes;
    copy->matrices = hierarchy->matrices;
    if (hierarchy->interpolator != nullptr)
    {
        // Copies the keyframes, time and callbacks, but both interpolators point at the same clip.
        copy->interpolator = new Interpolator(*hierarchy->interpolator);
    }
    else
    {
        copy->interpolator = InterpolatorCreate(static_cast<int>(copy->nodes.size()), KEYFRAME_STANDARD_SIZE);
    }
    return copy;
}
