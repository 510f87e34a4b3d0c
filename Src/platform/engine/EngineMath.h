#pragma once

#include "platform/engine/EngineTypes.h"

#include <cstddef>

// Vector, matrix, quaternion and bounding-box operations.
//
// Conventions (issue 3, section 1):
// - Row vectors: a point p maps to p.x * right + p.y * up + p.z * at + pos.
// - MatrixMultiply(out, a, b) is "a followed by b".
// - Combine: COMBINE_REPLACE M := X; COMBINE_PRECONCAT M := X * M (X acts first, in local space);
//   COMBINE_POSTCONCAT M := M * X (X acts after M, in the parent's space).
// - Angles in degrees; rotations are right-handed: +90 degrees about +y takes (0, 0, 1) to (1, 0, 0).

V3d V3dMake(float x, float y, float z);
V3d* V3dAdd(V3d* out, const V3d* a, const V3d* b);
V3d* V3dSub(V3d* out, const V3d* a, const V3d* b);
V3d* V3dScale(V3d* out, const V3d* in, float scale);
// out := a + b * scale
V3d* V3dIncrementScaled(V3d* out, const V3d* b, float scale);
float V3dDotProduct(const V3d* a, const V3d* b);
V3d* V3dCrossProduct(V3d* out, const V3d* a, const V3d* b);
float V3dLength(const V3d* in);
// out := in / |in|; a zero vector gives the zero vector. Answers the length of in.
float V3dNormalize(V3d* out, const V3d* in);
// Rotation and scale only: out := x * right + y * up + z * at. out may be in.
V3d* V3dTransformVector(V3d* out, const V3d* in, const Matrix* matrix);
V3d* V3dTransformVectors(V3d* out, const V3d* in, int count, const Matrix* matrix);
// out := x * right + y * up + z * at + pos. out may be in.
V3d* V3dTransformPoint(V3d* out, const V3d* in, const Matrix* matrix);
V3d* V3dTransformPoints(V3d* out, const V3d* in, int count, const Matrix* matrix);

Matrix* MatrixCreate();
bool MatrixDestroy(Matrix* matrix);
Matrix* MatrixSetIdentity(Matrix* matrix);
bool MatrixIsIdentity(const Matrix* matrix, float tolerance);
// out := a followed by b. out may alias a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
// General affine inverse (a singular matrix gives the identity and answers null).
Matrix* MatrixInvert(Matrix* out, const Matrix* in);
// Combines the matrix with a rotation of angle degrees about axis (normalised here; a zero axis is
// the identity rotation).
Matrix* MatrixRotate(Matrix* matrix, const V3d* axis, float angle, int combine);
Matrix* MatrixTranslate(Matrix* matrix, const V3d* translation, int combine);
Matrix* MatrixScale(Matrix* matrix, const V3d* scale, int combine);
Matrix* MatrixTransform(Matrix* matrix, const Matrix* transform, int combine);
// The rotation part as a unit axis and an angle in degrees in [0, 180]; center (may be null) gets a
// point on the axis for the translation part. MatrixRotate(m', axis, angle, replace) rebuilds the
// rotation. An identity rotation gives the axis (0, 1, 0) and angle 0.
const Matrix* MatrixQueryRotate(const Matrix* matrix, V3d* axis, float* angle, V3d* center);
// Re-orthonormalises the rotation rows (at kept, up nearly kept), position kept.
Matrix* MatrixOrthoNormalize(Matrix* out, const Matrix* in);

// Quaternion (imag, real) of a rotation of angle theta about unit axis u: (u sin(theta/2), cos(theta/2)).
Quat QuatMake(float x, float y, float z, float w);
Quat* QuatSetIdentity(Quat* q);
// out := a * b (Hamilton product): rotating by out is rotating by b first, then by a.
Quat* QuatMultiply(Quat* out, const Quat* a, const Quat* b);
Quat* QuatNormalize(Quat* out, const Quat* in);
// Combines q with a rotation of angle degrees about axis. COMBINE_PRECONCAT: the new rotation acts
// first, in the local frame (q := q * r, like X * M for matrices); COMBINE_POSTCONCAT: it acts after
// (q := r * q); COMBINE_REPLACE: q := r.
Quat* QuatRotate(Quat* q, const V3d* axis, float angle, int combine);
// The rotation rows of m from a unit quaternion, position (0, 0, 0).
Matrix* QuatConvertToMatrix(const Quat* q, Matrix* m);
// The rotation of the rotation rows of m (assumed orthonormal).
Quat* QuatConvertFromMatrix(Quat* q, const Matrix* m);
// Rotates a vector by a unit quaternion.
V3d* QuatTransformVector(V3d* out, const V3d* in, const Quat* q);
// Shortest-path spherical interpolation; t = 0 gives a, 1 gives b.
Quat* QuatSlerp(Quat* out, const Quat* a, const Quat* b, float t);

// Widens the box by a point (sup: largest x, y, z; inf: smallest).
BBox* BBoxAddPoint(BBox* box, const V3d* point);
// The box of count points (count 0 gives the empty box sup = -FLT_MAX, inf = FLT_MAX).
BBox* BBoxCalculate(BBox* box, const V3d* points, int count);
bool BBoxContainsPoint(const BBox* box, const V3d* point);
// A sphere around count points: centre of their box, radius to the farthest point.
Sphere* SphereCalculate(Sphere* sphere, const V3d* points, int count);
