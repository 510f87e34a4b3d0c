#pragma once

#include "platform/engine/EngineMath.h"
#include "platform/engine/EngineTypes.h"

#include <string>
#include <vector>

// Frames: a modelling matrix (relative to the parent) in a tree. The modelling matrix lives inside the
// frame, which is never moved in memory, so a pointer to it (or to one of its rows) stays valid for the
// frame's whole life. World matrices (LTMs) are computed fresh from the modelling matrices whenever
// they are asked for, so a direct write into the matrix takes effect without any notification.
struct Frame;
struct AnimHierarchy;

enum FrameObjectType
{
    FRAME_OBJECT_ATOMIC = 1,
    FRAME_OBJECT_LIGHT = 3,
    FRAME_OBJECT_CAMERA = 4
};

// The common head of the objects a frame positions (atomics, lights, cameras).
struct FrameObject
{
    int objectType = 0;
    Frame* frame = nullptr;
};

struct Frame
{
    // The modelling matrix (relative to the parent): stable address.
    Matrix modelling;
    // The last world matrix computed by FrameGetLTM.
    Matrix ltm;
    Frame* parent = nullptr;
    Frame* firstChild = nullptr;
    // The end of the child list, so a child is added in constant time however many siblings it has.
    Frame* lastChild = nullptr;
    Frame* nextSibling = nullptr;
    std::string name;
    // The animation hierarchy this frame carries, if any; the frame owns it (destroyed with it).
    AnimHierarchy* hierarchy = nullptr;
    // The objects positioned by this frame, in the order they were attached.
    std::vector<FrameObject*> objects;
    // Set for frames a clump made (read or cloned); ClumpDestroy destroys only those.
    void* ownerClump = nullptr;
};

using FrameCallBack = Frame* (*)(Frame* frame, void* data);
using FrameObjectCallBack = FrameObject* (*)(FrameObject* object, void* data);

// A root frame with the identity matrix.
Frame* FrameCreate();
// Unlinks the frame from its parent (the parent stays), makes its children roots, detaches the objects
// it positions (their frame becomes null) and destroys its hierarchy. Null answers false.
bool FrameDestroy(Frame* frame);
// Destroys the frame and every frame below it.
bool FrameDestroyHierarchy(Frame* frame);

// Makes child the last child of parent (removing it from its old parent first). Refuses (null) when
// child is parent or one of parent's ancestors. Constant time for a child without children of its own
// (a model being read hangs every frame so).
Frame* FrameAddChild(Frame* parent, Frame* child);
Frame* FrameRemoveChild(Frame* child);
Frame* FrameGetParent(const Frame* frame);
Frame* FrameGetRoot(Frame* frame);
// The callback is called on each direct child in order; a null answer stops the walk. The next child is
// taken before the callback runs, so the callback may destroy the child it was handed.
Frame* FrameForAllChildren(Frame* frame, FrameCallBack callback, void* data);
// Same rules, over the objects the frame positions.
Frame* FrameForAllObjects(Frame* frame, FrameObjectCallBack callback, void* data);
int FrameCount(const Frame* frame); // the frame and all its descendants
// The frame after this one in a depth-first walk of top's tree (a frame, then its children in order),
// or null after the last; no recursion and no allocation, however deep or wide the tree.
Frame* FrameNextInTree(const Frame* frame, const Frame* top);

// The modelling matrix, writable, at a stable address.
Matrix* FrameGetMatrix(Frame* frame);
// The world matrix: modelling matrix followed by the parent's world matrix, computed now. It recurses
// up the parents; the model reader refuses trees deeper than CLUMP_MAX_FRAME_DEPTH.
Matrix* FrameGetLTM(Frame* frame);

// The frame operations: combine 0 replace, 1 pre-concatenate, 2 post-concatenate (issue 3 section 1).
// Replace with a translation leaves a pure translation (orientation identity).
Frame* FrameTranslate(Frame* frame, const V3d* translation, int combine);
// The axis is normalised here; the angle is in degrees, right-handed.
Frame* FrameRotate(Frame* frame, const V3d* axis, float angle, int combine);
Frame* FrameScale(Frame* frame, const V3d* scale, int combine);
Frame* FrameTransform(Frame* frame, const Matrix* matrix, int combine);
Frame* FrameSetIdentity(Frame* frame);
Frame* FrameOrthoNormalize(Frame* frame);

Frame* FrameSetName(Frame* frame, const std::string& name);
const char* FrameGetName(const Frame* frame);
// Depth-first search below (and including) frame for a frame of that name; null when none.
Frame* FrameFindByName(Frame* frame, const std::string& name);

// The animation hierarchy the frame carries, or null.
AnimHierarchy* FrameGetHierarchy(const Frame* frame);
// Hangs a hierarchy on a frame (the frame takes ownership; the previous one is destroyed).
Frame* FrameSetHierarchy(Frame* frame, AnimHierarchy* hierarchy);

// Attaches an atomic, camera or light to a frame (null detaches).
FrameObject* ObjectSetFrame(FrameObject* object, Frame* frame);
Frame* ObjectGetFrame(const FrameObject* object);
