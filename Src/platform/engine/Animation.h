#pragma once

#include "platform/engine/EngineMath.h"
#include "platform/engine/EngineTypes.h"

#include <vector>

// Animation clips, hierarchies and interpolators (the standard rotation + translation keyframe
// scheme), and skin binding.
//
// A clip has one track per hierarchy node (node order = track order); each track holds keys sorted by
// time, each a rotation quaternion and a translation, relative to the node's parent. An interpolator
// plays one clip: its current time and one interpolated keyframe per node. HierarchyUpdateMatrices
// builds the node matrices from the interpolator's current interpolated keyframes (it never samples
// the clip), so keyframes changed in place (QuatRotate) or written by InterpolatorBlend take effect.
struct Frame;
struct Atomic;
struct Stream;

constexpr int HIERARCHY_MAX_NODES = 64;

struct KeyFrame
{
    float time = 0.0f;
    Quat q;
    V3d t;
};

struct Animation
{
    float duration = 0.0f;
    // tracks[node] = keys sorted by time (at least one each).
    std::vector<std::vector<KeyFrame>> tracks;
};

// One interpolated keyframe: the node's current rotation and translation (writable).
struct InterpFrame
{
    Quat q;
    V3d t;
};

// The standard keyframe scheme's callbacks: apply builds a node matrix from a keyframe, add composes
// two keyframes (b after a: q = a.q * b.q, t = a.t + b.t).
using KeyFrameApplyCallBack = void (*)(Matrix* out, const InterpFrame* frame);
using KeyFrameAddCallBack = void (*)(InterpFrame* out, const InterpFrame* a, const InterpFrame* b);
void KeyFrameToMatrix(Matrix* out, const InterpFrame* frame);
void KeyFrameAdd(InterpFrame* out, const InterpFrame* a, const InterpFrame* b);

// The standard scheme's keyframe size (the "maximum keyframe size" a hierarchy's interpolator has).
constexpr int KEYFRAME_STANDARD_SIZE = static_cast<int>(sizeof(KeyFrame));

struct Interpolator
{
    const Animation* animation = nullptr;
    float currentTime = 0.0f;
    int nodeCount = 0;
    int maxKeyFrameSize = KEYFRAME_STANDARD_SIZE;
    std::vector<InterpFrame> frames;
    KeyFrameApplyCallBack applyCallBack = KeyFrameToMatrix;
    KeyFrameAddCallBack addCallBack = KeyFrameAdd;
};

// Animation clips.
// nodeCount 1..HIERARCHY_MAX_NODES tracks, each with one identity key at time 0; null otherwise.
Animation* AnimationCreate(int nodeCount, float duration);
bool AnimationDestroy(Animation* animation);
float AnimationGetDuration(const Animation* animation);
int AnimationGetNumNodes(const Animation* animation);
// Reads the clip of a file (through the path resolver); null on any failure.
Animation* AnimationRead(const char* path);
// Reads an animation chunk body: the stream stands just after the header StreamFindChunk found.
// Null on any failure.
Animation* AnimationStreamRead(Stream* stream);
// Writes an animation chunk (header included); false when the clip is not valid.
bool AnimationStreamWrite(const Animation* animation, Stream* stream);
bool AnimationWrite(const Animation* animation, const char* path);
// Samples node's track at time t (clamped to the track's keys).
InterpFrame AnimationSample(const Animation* animation, int node, float time);

// Interpolators.
// nodeCount 1..HIERARCHY_MAX_NODES, maxKeyFrameSize > 0; every keyframe the identity; no clip.
Interpolator* InterpolatorCreate(int nodeCount, int maxKeyFrameSize);
bool InterpolatorDestroy(Interpolator* interpolator);
// Starts the clip at time 0 (its interpolated keyframes are valid at once). Tracks beyond the clip's
// node count stay at the identity. Null clears the clip.
Interpolator* InterpolatorSetAnimation(Interpolator* interpolator, const Animation* animation);
const Animation* InterpolatorGetAnimation(const Interpolator* interpolator);
// Puts the clip at time (wrapped into [0, duration)) and recomputes the keyframes.
Interpolator* InterpolatorSetTime(Interpolator* interpolator, float time);
// Advance / rewind by seconds, wrapping past the end (AddTime) or below 0 (SubTime).
Interpolator* InterpolatorAddTime(Interpolator* interpolator, float seconds);
Interpolator* InterpolatorSubTime(Interpolator* interpolator, float seconds);
float InterpolatorGetCurrentTime(const Interpolator* interpolator);
// out := in: clip, time and interpolated keyframes (over the smaller node count).
Interpolator* InterpolatorCopy(Interpolator* out, const Interpolator* in);
// out's keyframes := blend of in1's and in2's with weight alpha on in2 (slerp, lerp). Neither input
// advances; out's clip and time do not change.
Interpolator* InterpolatorBlend(Interpolator* out, const Interpolator* in1, const Interpolator* in2,
                                float alpha);
// The i-th interpolated keyframe (writable); null out of range.
InterpFrame* InterpolatorGetInterpFrame(Interpolator* interpolator, int node);
int InterpolatorGetNumNodes(const Interpolator* interpolator);
int InterpolatorGetMaxKeyFrameSize(const Interpolator* interpolator);
Interpolator* InterpolatorSetKeyFrameCallBacks(Interpolator* interpolator, KeyFrameApplyCallBack apply,
                                               KeyFrameAddCallBack add);

// Hierarchies.
struct HierarchyNode
{
    int nodeId = 0;
    // Index of the parent node, -1 for a root node (a parent comes before its children).
    int parent = -1;
    // The frame this node stands for in its clump, if any (not owned).
    Frame* frame = nullptr;
};

struct AnimHierarchy
{
    std::vector<HierarchyNode> nodes;
    // The hierarchy's own interpolator (owned), which drives the skins bound to the hierarchy.
    Interpolator* interpolator = nullptr;
    // Node matrices relative to the hierarchy's frame, from HierarchyUpdateMatrices.
    std::vector<Matrix> matrices;
    // The frame carrying this hierarchy (it owns the hierarchy), or null.
    Frame* parentFrame = nullptr;
    // Atomics whose skin this hierarchy drives (cleared when the hierarchy goes).
    std::vector<Atomic*> skinnedAtomics;
};

// parents[i] < i (or -1); nodeIds may be null (ids 0..n-1). Null on a bad count or parent order.
AnimHierarchy* HierarchyCreate(int nodeCount, const int* parents, const int* nodeIds);
// Destroys the interpolator, unbinds the skins and leaves the frame. Safe before or after the clump.
bool HierarchyDestroy(AnimHierarchy* hierarchy);
int HierarchyGetNumNodes(const AnimHierarchy* hierarchy);
Interpolator* HierarchyGetInterpolator(const AnimHierarchy* hierarchy);
int HierarchyGetNodeIndex(const AnimHierarchy* hierarchy, int nodeId);
// The node matrices from the interpolator's current keyframes: local_i followed by parent's matrix.
AnimHierarchy* HierarchyUpdateMatrices(AnimHierarchy* hierarchy);
const Matrix* HierarchyGetMatrixArray(const AnimHierarchy* hierarchy);
// A copy with its own interpolator (same clip, time and keyframes); node frames copied as they are.
AnimHierarchy* HierarchyClone(const AnimHierarchy* hierarchy);
