/*
 * Maintains a tree of frames, each holding a matrix relative to its parent, and derives world
 * matrices from it on request. Children form a singly linked list with a tail pointer, and the
 * linking and unlinking code keeps parent, sibling, first and last pointers in step. Transform
 * calls change only the modelling matrix; FrameGetLTM later combines it with those of the
 * ancestors. Frames own their animation hierarchy but merely refer to the objects they position,
 * so destroying a frame detaches those objects and leaves them alive.
 */
#include "platform/engine/Frame.h"

#include "platform/engine/Animation.h"

#include <algorithm>

namespace
{
// Takes a frame out of its parent's child list and leaves it a root with its own children intact.
// The list has no backward links, so the predecessor is found by walking from the first child,
// which costs time in proportion to the child's position.
void Unlink(Frame* child)
{
    Frame* parent = child->parent;
    if (parent == nullptr)
    {
        return;
    }
    Frame* previous = nullptr;
    Frame* link = parent->firstChild;
    while (link != nullptr && link != child)
    {
        previous = link;
        link = link->nextSibling;
    }
    if (link == child)
    {
        if (previous != nullptr)
        {
            previous->nextSibling = child->nextSibling;
        }
        else
        {
            parent->firstChild = child->nextSibling;
        }
        // When the tail is removed its predecessor becomes the tail; for an only child that is
        // null, matching the firstChild just set to null.
        if (parent->lastChild == child)
        {
            parent->lastChild = previous;
        }
    }
    child->parent = nullptr;
    child->nextSibling = nullptr;
}

// Clears both directions of the link, since an object left pointing at a destroyed frame would
// dangle. The objects themselves are not deleted.
void DetachObjects(Frame* frame)
{
    for (FrameObject* object : frame->objects)
    {
        object->frame = nullptr;
    }
    frame->objects.clear();
}
} // namespace

Frame* FrameCreate()
{
    return new Frame();
}

bool FrameDestroy(Frame* frame)
{
    if (frame == nullptr)
    {
        return false;
    }
    Unlink(frame);
    Frame* child = frame->firstChild;
    while (child != nullptr)
    {
        // The sibling link is read before it is cleared, or the walk would end after the first
        // child.
        Frame* next = child->nextSibling;
        child->parent = nullptr;
        child->nextSibling = nullptr;
        child = next;
    }
    frame->firstChild = nullptr;
    frame->lastChild = nullptr;
    DetachObjects(frame);
    if (frame->hierarchy != nullptr)
    {
        AnimHierarchy* hierarchy = frame->hierarchy;
        // Both pointers between frame and hierarchy are cut before HierarchyDestroy runs, so
        // neither side can reach the other during the teardown.
        frame->hierarchy = nullptr;
        hierarchy->parentFrame = nullptr;
        HierarchyDestroy(hierarchy);
    }
    delete frame;
    return true;
}

bool FrameDestroyHierarchy(Frame* frame)
{
    if (frame == nullptr)
    {
        return false;
    }
    // Always the first leaf below: it comes off the front of its parent's list at once.
    Frame* next = frame;
    // Each round descends to a leaf, destroys it and resumes from its parent. For a root A with
    // children B and C the order is B, C, A. No recursion is used, so depth does not consume
    // stack.
    while (true)
    {
        while (next->firstChild != nullptr)
        {
            next = next->firstChild;
        }
        // The parent and the end test are taken before FrameDestroy, because next is freed by it.
        // Ending at the starting frame keeps the loop from climbing into that frame's own parent.
        Frame* parent = next->parent;
        const bool last = next == frame;
        FrameDestroy(next);
        if (last)
        {
            return true;
        }
        next = parent;
    }
}

Frame* FrameAddChild(Frame* parent, Frame* child)
{
    if (parent == nullptr || child == nullptr)
    {
        return nullptr;
    }
    if (child == parent)
    {
        return nullptr;
    }
    // Only a frame with children of its own can be one of parent's ancestors.
    if (child->firstChild != nullptr)
    {
        // The walk starts at the grandparent because child == parent was already refused. Making
        // an ancestor a child would close a loop, and walks up the parents would never end.
        for (const Frame* f = parent->parent; f != nullptr; f = f->parent)
        {
            if (f == child)
            {
                return nullptr;
            }
        }
    }
    // Unlinking comes after the refusals, so a refused call leaves the tree as it was. It also
    // nulls nextSibling, which the new tail needs. A child already under this parent simply moves
    // to the end.
    Unlink(child);
    child->parent = parent;
    if (parent->lastChild != nullptr)
    {
        parent->lastChild->nextSibling = child;
    }
    else
    {
        parent->firstChild = child;
    }
    parent->lastChild = child;
    return parent;
}

Frame* FrameRemoveChild(Frame* child)
{
    if (child == nullptr)
    {
        return nullptr;
    }
    Unlink(child);
    return child;
}

Frame* FrameGetParent(const Frame* frame)
{
    return frame != nullptr ? frame->parent : nullptr;
}

Frame* FrameGetRoot(Frame* frame)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    while (frame->parent != nullptr)
    {
        frame = frame->parent;
    }
    return frame;
}

Frame* FrameForAllChildren(Frame* frame, const FrameCallBack callback, void* data)
{
    if (frame == nullptr || callback == nullptr)
    {
        return frame;
    }
    Frame* child = frame->firstChild;
    while (child != nullptr)
    {
        Frame* next = child->nextSibling;
        if (callback(child, data) == nullptr)
        {
            break;
        }
        child = next;
    }
    return frame;
}

Frame* FrameForAllObjects(Frame* frame, const FrameObjectCallBack callback, void* data)
{
    if (frame == nullptr || callback == nullptr)
    {
        return frame;
    }
    // A copy: the callback may detach or destroy the object it was handed.
    const std::vector<FrameObject*> objects = frame->objects;
    // Objects attached during the walk are not visited, while ones detached during it still are. A
    // callback must therefore not destroy a different object that is still to come.
    for (FrameObject* object : objects)
    {
        if (callback(object, data) == nullptr)
        {
            break;
        }
    }
    return frame;
}

int FrameCount(const Frame* frame)
{
    int count = 0;
    // A null frame never enters the loop and counts as 0.
    for (const Frame* f = frame; f != nullptr; f = FrameNextInTree(f, frame))
    {
        ++count;
    }
    return count;
}

Frame* FrameNextInTree(const Frame* frame, const Frame* top)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    if (frame->firstChild != nullptr)
    {
        return frame->firstChild;
    }
    // With no children left to enter, climbs until some ancestor has a next sibling. For A with
    // children B and C, and D under B, the walk is A, B, D, C: from D it climbs to B and finds C.
    // Stopping at top keeps top's own siblings out of the walk.
    while (frame != top && frame != nullptr)
    {
        if (frame->nextSibling != nullptr)
        {
            return frame->nextSibling;
        }
        frame = frame->parent;
    }
    return nullptr;
}

Matrix* FrameGetMatrix(Frame* frame)
{
    return frame != nullptr ? &frame->modelling : nullptr;
}

Matrix* FrameGetLTM(Frame* frame)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    if (frame->parent == nullptr)
    {
        frame->ltm = frame->modelling;
        return &frame->ltm;
    }
    const Matrix* parentLtm = FrameGetLTM(frame->parent);
    // The order means local transform first, then the parent's. With no rotation, a child at (1,
    // 0, 0) under a parent at (10, 0, 0) lands at (11, 0, 0). The recursion also refreshes the ltm
    // of each ancestor, but not of siblings or descendants, so reading an ltm field directly may
    // give an old value.
    MatrixMultiply(&frame->ltm, &frame->modelling, parentLtm);
    return &frame->ltm;
}

Frame* FrameTranslate(Frame* frame, const V3d* translation, const int combine)
{
    if (frame == nullptr || translation == nullptr)
    {
        return nullptr;
    }
    return MatrixTranslate(&frame->modelling, translation, combine) != nullptr ? frame : nullptr;
}

Frame* FrameRotate(Frame* frame, const V3d* axis, const float angle, const int combine)
{
    if (frame == nullptr || axis == nullptr)
    {
        return nullptr;
    }
    return MatrixRotate(&frame->modelling, axis, angle, combine) != nullptr ? frame : nullptr;
}

Frame* FrameScale(Frame* frame, const V3d* scale, const int combine)
{
    if (frame == nullptr || scale == nullptr)
    {
        return nullptr;
    }
    return MatrixScale(&frame->modelling, scale, combine) != nullptr ? frame : nullptr;
}

Frame* FrameTransform(Frame* frame, const Matrix* matrix, const int combine)
{
    if (frame == nullptr || matrix == nullptr)
    {
        return nullptr;
    }
    return MatrixTransform(&frame->modelling, matrix, combine) != nullptr ? frame : nullptr;
}

Frame* FrameSetIdentity(Frame* frame)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    MatrixSetIdentity(&frame->modelling);
    return frame;
}

Frame* FrameOrthoNormalize(Frame* frame)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    MatrixOrthoNormalize(&frame->modelling, &frame->modelling);
    return frame;
}

Frame* FrameSetName(Frame* frame, const std::string& name)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    frame->name = name;
    return frame;
}

const char* FrameGetName(const Frame* frame)
{
    // The pointer refers to the frame's own string, so it must not be kept across a rename or the
    // frame's destruction.
    return frame != nullptr ? frame->name.c_str() : "";
}

Frame* FrameFindByName(Frame* frame, const std::string& name)
{
    // Names need not be unique; the first match in depth-first order wins, so a deep frame under
    // an earlier child comes before a later sibling.
    for (Frame* f = frame; f != nullptr; f = FrameNextInTree(f, frame))
    {
        if (f->name == name)
        {
            return f;
        }
    }
    return nullptr;
}

AnimHierarchy* FrameGetHierarchy(const Frame* frame)
{
    return frame != nullptr ? frame->hierarchy : nullptr;
}

Frame* FrameSetHierarchy(Frame* frame, AnimHierarchy* hierarchy)
{
    if (frame == nullptr)
    {
        return nullptr;
    }
    // Setting the same hierarchy again has to stop here, or the code below would destroy it and
    // then store the dead pointer.
    if (frame->hierarchy == hierarchy)
    {
        return frame;
    }
    if (frame->hierarchy != nullptr)
    {
        AnimHierarchy* old = frame->hierarchy;
        frame->hierarchy = nullptr;
        old->parentFrame = nullptr;
        HierarchyDestroy(old);
    }
    if (hierarchy != nullptr)
    {
        if (hierarchy->parentFrame != nullptr && hierarchy->parentFrame != frame)
        {
            // The former carrier only forgets the hierarchy and does not destroy it, so exactly
            // one frame owns it after the move.
            hierarchy->parentFrame->hierarchy = nullptr;
        }
        hierarchy->parentFrame = frame;
    }
    frame->hierarchy = hierarchy;
    return frame;
}

FrameObject* ObjectSetFrame(FrameObject* object, Frame* frame)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    // Returning early keeps the object's place in the list and prevents a second entry for it.
    if (object->frame == frame)
    {
        return object;
    }
    if (object->frame != nullptr)
    {
        std::vector<FrameObject*>& list = object->frame->objects;
        // Removal keeps the remaining objects in their attachment order, which FrameForAllObjects
        // follows.
        list.erase(std::remove(list.begin(), list.end(), object), list.end());
    }
    object->frame = frame;
    if (frame != nullptr)
    {
        frame->objects.push_back(object);
    }
    return object;
}

Frame* ObjectGetFrame(const FrameObject* object)
{
    return object != nullptr ? object->frame : nullptr;
}
