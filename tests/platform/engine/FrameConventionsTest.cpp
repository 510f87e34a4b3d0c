#include "SceneTestHelpers.h"

#include <cmath>
#include <string>
#include <vector>

using scene_test::ExpectNear;
using scene_test::Rows;

namespace
{

const V3d kX{1.0f, 0.0f, 0.0f};
const V3d kY{0.0f, 1.0f, 0.0f};
const V3d kZ{0.0f, 0.0f, 1.0f};

TEST(FrameConventions, RotationIsRightHandedInDegrees)
{
    struct Case
    {
        V3d axis;
        float angle;
        V3d in;
        V3d out;
    };
    // +90 about +y takes at (0, 0, 1) to right (1, 0, 0): a positive turn swings at towards right.
    const std::vector<Case> cases = {
        {kY, 90.0f, kZ, kX},
        {kY, 90.0f, kX, {0.0f, 0.0f, -1.0f}},
        {kX, 90.0f, kY, kZ},
        {kZ, 90.0f, kX, kY},
        {{0.0f, 3.0f, 0.0f}, 90.0f, kZ, kX}, // the axis is normalised
        {kY, -90.0f, kZ, {-1.0f, 0.0f, 0.0f}},
        {kY, 180.0f, kZ, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        Matrix m;
        MatrixRotate(&m, &c.axis, c.angle, COMBINE_REPLACE);
        V3d out;
        V3dTransformVector(&out, &c.in, &m);
        ExpectNear(out, c.out);

        Frame* frame = FrameCreate();
        FrameRotate(frame, &c.axis, c.angle, COMBINE_REPLACE);
        V3dTransformVector(&out, &c.in, FrameGetMatrix(frame));
        ExpectNear(out, c.out);
        FrameDestroy(frame);

        // The quaternion of the same rotation agrees.
        Quat q;
        QuatRotate(&q, &c.axis, c.angle, COMBINE_REPLACE);
        QuatTransformVector(&out, &c.in, &q);
        ExpectNear(out, c.out);
    }

    // The physics pose (0, 0.7071068, 0, 0.7071068) is 90 degrees about +y.
    const Quat physics = QuatMake(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    Matrix fromQuat;
    QuatConvertToMatrix(&physics, &fromQuat);
    Matrix fromRotate;
    MatrixRotate(&fromRotate, &kY, 90.0f, COMBINE_REPLACE);
    ExpectNear(fromQuat, fromRotate);
}

TEST(FrameConventions, CombineReplaceAndPostConcatenate)
{
    Frame* frame = FrameCreate();
    const V3d p{10.0f, 0.0f, 0.0f};
    FrameRotate(frame, &kY, 45.0f, COMBINE_REPLACE);
    // Replace makes a pure translation: the orientation becomes the identity.
    FrameTranslate(frame, &p, COMBINE_REPLACE);
    ExpectNear(*FrameGetMatrix(frame), Rows(kX, kY, kZ, p));

    // Post-concatenate acts after, in the parent's space: rotating about the world origin moves the
    // position too.
    FrameRotate(frame, &kY, 90.0f, COMBINE_POSTCONCAT);
    ExpectNear(FrameGetMatrix(frame)->pos, {0.0f, 0.0f, -10.0f});
    ExpectNear(FrameGetMatrix(frame)->at, kX);

    // Translate by minus the position, rotate about up, translate back: a turn on the spot.
    const V3d position = FrameGetMatrix(frame)->pos;
    const V3d minus{-position.x, -position.y, -position.z};
    const V3d up = FrameGetMatrix(frame)->up;
    FrameTranslate(frame, &minus, COMBINE_POSTCONCAT);
    FrameRotate(frame, &up, 90.0f, COMBINE_POSTCONCAT);
    FrameTranslate(frame, &position, COMBINE_POSTCONCAT);
    ExpectNear(FrameGetMatrix(frame)->pos, position);
    ExpectNear(FrameGetMatrix(frame)->at, {0.0f, 0.0f, -1.0f});

    // Pre-concatenate acts first, in the frame's own space: the position stays.
    FrameRotate(frame, &kY, 90.0f, COMBINE_PRECONCAT);
    ExpectNear(FrameGetMatrix(frame)->pos, position);
    FrameDestroy(frame);
}

TEST(FrameConventions, MatrixMultiplyIsAFollowedByB)
{
    Matrix a;
    MatrixRotate(&a, &kY, 90.0f, COMBINE_REPLACE);
    Matrix b;
    const V3d t{0.0f, 0.0f, 5.0f};
    MatrixTranslate(&b, &t, COMBINE_REPLACE);
    Matrix ab;
    MatrixMultiply(&ab, &a, &b);
    V3d out;
    V3dTransformPoint(&out, &kZ, &ab);
    ExpectNear(out, {1.0f, 0.0f, 5.0f});

    Matrix inverse;
    ASSERT_NE(MatrixInvert(&inverse, &ab), nullptr);
    Matrix identity;
    MatrixMultiply(&identity, &ab, &inverse);
    EXPECT_TRUE(MatrixIsIdentity(&identity, 1e-5f));

    // A singular matrix has no inverse.
    Matrix flat;
    const V3d squash{1.0f, 0.0f, 1.0f};
    MatrixScale(&flat, &squash, COMBINE_REPLACE);
    EXPECT_EQ(MatrixInvert(&inverse, &flat), nullptr);
}

TEST(FrameConventions, LtmFollowsTheHierarchyAndDirectWrites)
{
    Frame* parent = FrameCreate();
    Frame* child = FrameCreate();
    ASSERT_NE(FrameAddChild(parent, child), nullptr);
    const V3d up10{0.0f, 10.0f, 0.0f};
    FrameTranslate(child, &up10, COMBINE_POSTCONCAT);
    const V3d far{100.0f, 0.0f, 0.0f};
    FrameTranslate(parent, &far, COMBINE_REPLACE);
    FrameRotate(parent, &kY, 90.0f, COMBINE_PRECONCAT);
    ExpectNear(FrameGetLTM(child)->pos, {100.0f, 10.0f, 0.0f});
    ExpectNear(FrameGetLTM(child)->at, kX);

    // Rows written straight into the matrix count at the next LTM, with no notification.
    Matrix* m = FrameGetMatrix(parent);
    V3d* position = &m->pos;
    m->right = V3d{-1.0f, 0.0f, 0.0f};
    m->up = kY;
    m->at = V3d{0.0f, 0.0f, -1.0f};
    position->z = 7.0f;
    ExpectNear(FrameGetLTM(child)->at, {0.0f, 0.0f, -1.0f});
    ExpectNear(FrameGetLTM(child)->pos, {100.0f, 10.0f, 7.0f});
    // The matrix never moves.
    FrameRotate(parent, &kX, 10.0f, COMBINE_POSTCONCAT);
    EXPECT_EQ(FrameGetMatrix(parent), m);

    // A frame cannot become its own ancestor.
    EXPECT_EQ(FrameAddChild(child, parent), nullptr);
    // Destroying the child unlinks it and leaves the parent alone.
    EXPECT_TRUE(FrameDestroy(child));
    EXPECT_EQ(parent->firstChild, nullptr);
    EXPECT_EQ(FrameCount(parent), 1);
    FrameDestroy(parent);
}

TEST(FrameConventions, QueryRotateRoundTrips)
{
    struct Case
    {
        V3d axis;
        float angle;
    };
    const std::vector<Case> cases = {
        {kY, 0.0f},  {kY, 180.0f}, {kX, 180.0f},     {{1.0f, 1.0f, 0.0f}, 180.0f},
        {kY, 30.0f}, {kZ, -75.0f}, {{1, 2, 3}, 120}, {{-1, 0.5f, 0.2f}, 179.9f},
        {kX, 0.01f}, {kY, 359.0f}};
    for (const Case& c : cases)
    {
        Matrix m;
        MatrixRotate(&m, &c.axis, c.angle, COMBINE_REPLACE);
        m.pos = V3d{5.0f, 6.0f, 7.0f};
        V3d axis;
        float angle = -1.0f;
        MatrixQueryRotate(&m, &axis, &angle, nullptr);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, 180.0f);
        Matrix rebuilt;
        MatrixRotate(&rebuilt, &axis, angle, COMBINE_REPLACE);
        const V3d v{0.3f, -0.4f, 0.5f};
        V3d expected;
        V3d actual;
        V3dTransformVector(&expected, &v, &m);
        V3dTransformVector(&actual, &v, &rebuilt);
        ExpectNear(actual, expected, 2e-4f);
    }
}

TEST(FrameConventions, QuatRotatePreMultipliedActsFirstInTheLocalFrame)
{
    // A node already turned 90 degrees about y; a pre-multiplied turn about its own z swings its local x
    // axis as X * M would.
    Quat q;
    QuatRotate(&q, &kY, 90.0f, COMBINE_REPLACE);
    Matrix base;
    QuatConvertToMatrix(&q, &base);
    QuatRotate(&q, &kZ, 30.0f, COMBINE_PRECONCAT);
    Matrix turned;
    QuatConvertToMatrix(&q, &turned);
    Matrix x;
    MatrixRotate(&x, &kZ, 30.0f, COMBINE_REPLACE);
    Matrix expected;
    MatrixMultiply(&expected, &x, &base);
    ExpectNear(turned, expected);

    // Post-multiplied acts after.
    QuatRotate(&q, &kY, 90.0f, COMBINE_REPLACE);
    QuatRotate(&q, &kZ, 30.0f, COMBINE_POSTCONCAT);
    QuatConvertToMatrix(&q, &turned);
    MatrixMultiply(&expected, &base, &x);
    ExpectNear(turned, expected);
}

TEST(FrameConventions, VectorsAndBoxes)
{
    V3d out{9.0f, 9.0f, 9.0f};
    const V3d zero{};
    EXPECT_EQ(V3dNormalize(&out, &zero), 0.0f);
    ExpectNear(out, zero);
    const V3d v{3.0f, 0.0f, 4.0f};
    EXPECT_FLOAT_EQ(V3dLength(&v), 5.0f);
    V3dNormalize(&out, &v);
    ExpectNear(out, {0.6f, 0.0f, 0.8f});

    BBox box{{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}};
    const std::vector<V3d> points = {{1, 2, 3}, {-4, 5, 0}, {2, -1, 8}};
    for (const V3d& p : points)
    {
        BBoxAddPoint(&box, &p);
    }
    ExpectNear(box.sup, {2, 5, 8});
    ExpectNear(box.inf, {-4, -1, 0});
}

Frame* DestroyAndGoOn(Frame* frame, void* data)
{
    ++*static_cast<int*>(data);
    FrameDestroy(frame);
    return frame; // dangling, but not null: the walk must go on
}

Frame* StopAtFirst(Frame* /*frame*/, void* data)
{
    ++*static_cast<int*>(data);
    return nullptr;
}

TEST(FrameConventions, ChildWalkSurvivesDestroyAndStopsOnNull)
{
    Frame* root = FrameCreate();
    for (int i = 0; i < 3; ++i)
    {
        FrameAddChild(root, FrameCreate());
    }
    int calls = 0;
    FrameForAllChildren(root, StopAtFirst, &calls);
    EXPECT_EQ(calls, 1);
    calls = 0;
    FrameForAllChildren(root, DestroyAndGoOn, &calls);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(root->firstChild, nullptr);
    FrameDestroy(root);
}

// The names of a frame's children, in order.
std::string ChildNames(const Frame* frame)
{
    std::string names;
    for (const Frame* child = frame->firstChild; child != nullptr; child = child->nextSibling)
    {
        names += child->name;
    }
    return names;
}

TEST(FrameConventions, ChildrenKeepTheirOrderAsTheyComeAndGo)
{
    Frame* root = FrameSetName(FrameCreate(), "r");
    Frame* other = FrameCreate();
    Frame* children[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        children[i] = FrameSetName(FrameCreate(), std::string(1, static_cast<char>('a' + i)));
    }
    FrameAddChild(root, children[0]);
    FrameAddChild(root, children[1]);
    FrameAddChild(root, children[2]);
    FrameRemoveChild(children[2]); // the last one goes: the next one added follows b
    FrameAddChild(root, children[3]);
    EXPECT_EQ(ChildNames(root), "abd");
    FrameAddChild(other, children[0]); // moved away from the front
    FrameAddChild(root, children[2]);
    EXPECT_EQ(ChildNames(root), "bdc");
    EXPECT_EQ(ChildNames(other), "a");

    // A frame with children of its own cannot go below its grandchild.
    FrameAddChild(children[1], children[0]);
    FrameAddChild(children[0], other);
    EXPECT_EQ(FrameAddChild(other, children[1]), nullptr);
    EXPECT_EQ(FrameCount(root), 6);
    EXPECT_EQ(FrameFindByName(root, "a"), children[0]);
    EXPECT_EQ(FrameFindByName(children[3], "a"), nullptr);
    EXPECT_TRUE(FrameDestroyHierarchy(root));
}

} // namespace
