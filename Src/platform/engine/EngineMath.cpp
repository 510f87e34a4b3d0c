#include "platform/engine/EngineMath.h"

#include <cfloat>
#include <cmath>

namespace
{
// Four floats handled together (a GCC and Clang vector type).
using Lane4 = float __attribute__((vector_size(16)));

Lane4 LoadRow(const V3d& row)
{
    const Lane4 lanes = {row.x, row.y, row.z, 0.0f};
    return lanes;
}

void StoreRow(V3d& row, const Lane4 lanes)
{
    row.x = lanes[0];
    row.y = lanes[1];
    row.z = lanes[2];
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

V3d Cross(const V3d& a, const V3d& b)
{
    return V3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const V3d& a, const V3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3d Rotate(const V3d& v, const Matrix& m)
{
    return V3d{v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
               v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

V3d Point(const V3d& v, const Matrix& m)
{
    V3d r = Rotate(v, m);
    r.x += m.pos.x;
    r.y += m.pos.y;
    r.z += m.pos.z;
    return r;
}

Matrix RotationMatrix(const V3d* axis, const float angle)
{
    Matrix r;
    V3d u{0.0f, 0.0f, 0.0f};
    const float len = axis != nullptr ? V3dNormalize(&u, axis) : 0.0f;
    if (len <= 0.0f)
    {
        return r;
    }
    const float rad = angle * kDegToRad;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float t = 1.0f - c;
    r.right = V3d{c + t * u.x * u.x, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y};
    r.up = V3d{t * u.x * u.y - s * u.z, c + t * u.y * u.y, t * u.y * u.z + s * u.x};
    r.at = V3d{t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, c + t * u.z * u.z};
    return r;
}

Matrix* Combine(Matrix* matrix, const Matrix& x, const int combine)
{
    if (matrix == nullptr)
    {
        return nullptr;
    }
    switch (combine)
    {
        case COMBINE_REPLACE:
            *matrix = x;
            break;
        case COMBINE_PRECONCAT:
            MatrixMultiply(matrix, &x, matrix);
            break;
        case COMBINE_POSTCONCAT:
            MatrixMultiply(matrix, matrix, &x);
            break;
        default:
            return nullptr;
    }
    return matrix;
}
} // namespace

V3d V3dMake(const float x, const float y, const float z)
{
    return V3d{x, y, z};
}

V3d* V3dAdd(V3d* out, const V3d* a, const V3d* b)
{
    *out = V3d{a->x + b->x, a->y + b->y, a->z + b->z};
    return out;
}

V3d* V3dSub(V3d* out, const V3d* a, const V3d* b)
{
    *out = V3d{a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}

V3d* V3dScale(V3d* out, const V3d* in, const float scale)
{
    *out = V3d{in->x * scale, in->y * scale, in->z * scale};
    return out;
}

V3d* V3dIncrementScaled(V3d* out, const V3d* b, const float scale)
{
    out->x += b->x * scale;
    out->y += b->y * scale;
    out->z += b->z * scale;
    return out;
}

float V3dDotProduct(const V3d* a, const V3d* b)
{
    return Dot(*a, *b);
}

V3d* V3dCrossProduct(V3d* out, const V3d* a, const V3d* b)
{
    *out = Cross(*a, *b);
    return out;
}

float V3dLength(const V3d* in)
{
    return std::sqrt(Dot(*in, *in));
}

float V3dNormalize(V3d* out, const V3d* in)
{
    const float len = V3dLength(in);
    if (!(len > 0.0f) || !std::isfinite(len))
    {
        *out = V3d{0.0f, 0.0f, 0.0f};
        return 0.0f;
    }
    const float inv = 1.0f / len;
    *out = V3d{in->x * inv, in->y * inv, in->z * inv};
    return len;
}

V3d* V3dTransformVector(V3d* out, const V3d* in, const Matrix* matrix)
{
    *out = Rotate(*in, *matrix);
    return out;
}

V3d* V3dTransformVectors(V3d* out, const V3d* in, const int count, const Matrix* matrix)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = Rotate(in[i], *matrix);
    }
    return out;
}

V3d* V3dTransformPoint(V3d* out, const V3d* in, const Matrix* matrix)
{
    *out = Point(*in, *matrix);
    return out;
}

V3d* V3dTransformPoints(V3d* out, const V3d* in, const int count, const Matrix* matrix)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = Point(in[i], *matrix);
    }
    return out;
}

Matrix* MatrixCreate()
{
    return new Matrix();
}

bool MatrixDestroy(Matrix* matrix)
{
    delete matrix;
    return matrix != nullptr;
}

Matrix* MatrixSetIdentity(Matrix* matrix)
{
    *matrix = Matrix();
    return matrix;
}

bool MatrixIsIdentity(const Matrix* m, const float tolerance)
{
    const float v[12] = {m->right.x - 1.0f, m->right.y, m->right.z,     m->up.x,  m->up.y - 1.0f, m->up.z,
                         m->at.x,           m->at.y,    m->at.z - 1.0f, m->pos.x, m->pos.y,       m->pos.z};
    for (const float e : v)
    {
        if (std::fabs(e) > tolerance)
        {
            return false;
        }
    }
    return true;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b)
{
    // Four-wide rows (the fourth lane zero): skinning multiplies two matrices per node of every
    // character every frame, and this keeps each row to a few vector operations.
    const Lane4 b0 = LoadRow(b->right);
    const Lane4 b1 = LoadRow(b->up);
    const Lane4 b2 = LoadRow(b->at);
    const Lane4 b3 = LoadRow(b->pos);
    const Lane4 right = a->right.x * b0 + a->right.y * b1 + a->right.z * b2;
    const Lane4 up = a->up.x * b0 + a->up.y * b1 + a->up.z * b2;
    const Lane4 at = a->at.x * b0 + a->at.y * b1 + a->at.z * b2;
    const Lane4 pos = a->pos.x * b0 + a->pos.y * b1 + a->pos.z * b2 + b3;
    StoreRow(out->right, right);
    StoreRow(out->up, up);
    StoreRow(out->at, at);
    StoreRow(out->pos, pos);
    out->flags = 0;
    return out;
}

Matrix* MatrixInvert(Matrix* out, const Matrix* in)
{
    // Rows of the rotation part are r0, r1, r2; its inverse has columns (r1 x r2, r2 x r0, r0 x r1) / det.
    const V3d c0 = Cross(in->up, in->at);
    const V3d c1 = Cross(in->at, in->right);
    const V3d c2 = Cross(in->right, in->up);
    const float det = Dot(in->right, c0);
    if (!(std::fabs(det) > 1e-30f) || !std::isfinite(det))
    {
        MatrixSetIdentity(out);
        return nullptr;
    }
    const float inv = 1.0f / det;
    Matrix r;
    r.right = V3d{c0.x * inv, c1.x * inv, c2.x * inv};
    r.up = V3d{c0.y * inv, c1.y * inv, c2.y * inv};
    r.at = V3d{c0.z * inv, c1.z * inv, c2.z * inv};
    const V3d p = Rotate(in->pos, r);
    r.pos = V3d{-p.x, -p.y, -p.z};
    *out = r;
    return out;
}

Matrix* MatrixRotate(Matrix* matrix, const V3d* axis, const float angle, const int combine)
{
    return Combine(matrix, RotationMatrix(axis, angle), combine);
}

Matrix* MatrixTranslate(Matrix* matrix, const V3d* translation, const int combine)
{
    Matrix t;
    t.pos = *translation;
    return Combine(matrix, t, combine);
}

Matrix* MatrixScale(Matrix* matrix, const V3d* scale, const int combine)
{
    Matrix s;
    s.right.x = scale->x;
    s.up.y = scale->y;
    s.at.z = scale->z;
    return Combine(matrix, s, combine);
}

Matrix* MatrixTransform(Matrix* matrix, const Matrix* transform, const int combine)
{
    return Combine(matrix, *transform, combine);
}

const Matrix* MatrixQueryRotate(const Matrix* matrix, V3d* axis, float* angle, V3d* center)
{
    Matrix rot = *matrix;
    rot.pos = V3d{};
    MatrixOrthoNormalize(&rot, &rot);
    Quat q;
    QuatConvertFromMatrix(&q, &rot);
    if (q.real < 0.0f)
    {
        q = Quat{V3d{-q.imag.x, -q.imag.y, -q.imag.z}, -q.real};
    }
    const float s = V3dLength(&q.imag);
    V3d u{0.0f, 1.0f, 0.0f};
    float deg = 0.0f;
    if (s > 1e-7f)
    {
        u = V3d{q.imag.x / s, q.imag.y / s, q.imag.z / s};
        deg = 2.0f * std::atan2(s, q.real) / kDegToRad;
    }
    if (axis != nullptr)
    {
        *axis = u;
    }
    if (angle != nullptr)
    {
        *angle = deg;
    }
    if (center != nullptr)
    {
        // A point c on the axis with c * R + p_perp = c.
        const V3d p = matrix->pos;
        const float along = Dot(p, u);
        const V3d perp{p.x - along * u.x, p.y - along * u.y, p.z - along * u.z};
        if (deg < 1e-3f)
        {
            *center = perp;
        }
        else
        {
            Matrix a;
            const Matrix r = RotationMatrix(&u, deg);
            a.right = V3d{1.0f - r.right.x + u.x * u.x, -r.right.y + u.x * u.y, -r.right.z + u.x * u.z};
            a.up = V3d{-r.up.x + u.y * u.x, 1.0f - r.up.y + u.y * u.y, -r.up.z + u.y * u.z};
            a.at = V3d{-r.at.x + u.z * u.x, -r.at.y + u.z * u.y, 1.0f - r.at.z + u.z * u.z};
            Matrix inv;
            MatrixInvert(&inv, &a);
            *center = Rotate(perp, inv);
        }
    }
    return matrix;
}

Matrix* MatrixOrthoNormalize(Matrix* out, const Matrix* in)
{
    V3d at;
    V3d up;
    V3d right;
    if (V3dNormalize(&at, &in->at) <= 0.0f)
    {
        at = V3d{0.0f, 0.0f, 1.0f};
    }
    V3d r = Cross(in->up, at);
    if (V3dNormalize(&right, &r) <= 0.0f)
    {
        const V3d fallback = std::fabs(at.y) < 0.9f ? V3d{0.0f, 1.0f, 0.0f} : V3d{1.0f, 0.0f, 0.0f};
        r = Cross(fallback, at);
        V3dNormalize(&right, &r);
    }
    up = Cross(at, right);
    const V3d pos = in->pos;
    out->right = right;
    out->up = up;
    out->at = at;
    out->pos = pos;
    return out;
}

Quat QuatMake(const float x, const float y, const float z, const float w)
{
    return Quat{V3d{x, y, z}, w};
}

Quat* QuatSetIdentity(Quat* q)
{
    *q = Quat{};
    return q;
}

Quat* QuatMultiply(Quat* out, const Quat* a, const Quat* b)
{
    const V3d& av = a->imag;
    const V3d& bv = b->imag;
    const V3d c = Cross(av, bv);
    Quat r;
    r.real = a->real * b->real - Dot(av, bv);
    r.imag = V3d{a->real * bv.x + b->real * av.x + c.x, a->real * bv.y + b->real * av.y + c.y,
                 a->real * bv.z + b->real * av.z + c.z};
    *out = r;
    return out;
}

Quat* QuatNormalize(Quat* out, const Quat* in)
{
    const float n = std::sqrt(Dot(in->imag, in->imag) + in->real * in->real);
    if (!(n > 0.0f) || !std::isfinite(n))
    {
        *out = Quat{};
        return out;
    }
    const float inv = 1.0f / n;
    *out = Quat{V3d{in->imag.x * inv, in->imag.y * inv, in->imag.z * inv}, in->real * inv};
    return out;
}

Quat* QuatRotate(Quat* q, const V3d* axis, const float angle, const int combine)
{
    V3d u;
    Quat r;
    if (axis != nullptr && V3dNormalize(&u, axis) > 0.0f)
    {
        const float half = 0.5f * angle * kDegToRad;
        const float s = std::sin(half);
        r = Quat{V3d{u.x * s, u.y * s, u.z * s}, std::cos(half)};
    }
    switch (combine)
    {
        case COMBINE_REPLACE:
            *q = r;
            break;
        case COMBINE_PRECONCAT:
            QuatMultiply(q, q, &r);
            break;
        case COMBINE_POSTCONCAT:
            QuatMultiply(q, &r, q);
            break;
        default:
            return nullptr;
    }
    return q;
}

Matrix* QuatConvertToMatrix(const Quat* q, Matrix* m)
{
    const float x = q->imag.x;
    const float y = q->imag.y;
    const float z = q->imag.z;
    const float w = q->real;
    m->right = V3d{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)};
    m->up = V3d{2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)};
    m->at = V3d{2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)};
    m->pos = V3d{};
    m->flags = 0;
    return m;
}

Quat* QuatConvertFromMatrix(Quat* q, const Matrix* m)
{
    const float trace = m->right.x + m->up.y + m->at.z;
    Quat r;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        r.real = 0.25f * s;
        r.imag = V3d{(m->up.z - m->at.y) / s, (m->at.x - m->right.z) / s, (m->right.y - m->up.x) / s};
    }
    else if (m->right.x > m->up.y && m->right.x > m->at.z)
    {
        const float s = std::sqrt(std::fmax(0.0f, 1.0f + m->right.x - m->up.y - m->at.z)) * 2.0f;
        r.real = (m->up.z - m->at.y) / s;
        r.imag = V3d{0.25f * s, (m->up.x + m->right.y) / s, (m->at.x + m->right.z) / s};
    }
    else if (m->up.y > m->at.z)
    {
        const float s = std::sqrt(std::fmax(0.0f, 1.0f + m->up.y - m->right.x - m->at.z)) * 2.0f;
        r.real = (m->at.x - m->right.z) / s;
        r.imag = V3d{(m->up.x + m->right.y) / s, 0.25f * s, (m->at.y + m->up.z) / s};
    }
    else
    {
        const float s = std::sqrt(std::fmax(0.0f, 1.0f + m->at.z - m->right.x - m->up.y)) * 2.0f;
        r.real = (m->right.y - m->up.x) / s;
        r.imag = V3d{(m->at.x + m->right.z) / s, (m->at.y + m->up.z) / s, 0.25f * s};
    }
    return QuatNormalize(q, &r);
}

V3d* QuatTransformVector(V3d* out, const V3d* in, const Quat* q)
{
    const V3d& u = q->imag;
    const V3d t = Cross(u, *in);
    const V3d t2{2.0f * t.x, 2.0f * t.y, 2.0f * t.z};
    const V3d c = Cross(u, t2);
    *out = V3d{in->x + q->real * t2.x + c.x, in->y + q->real * t2.y + c.y, in->z + q->real * t2.z + c.z};
    return out;
}

Quat* QuatSlerp(Quat* out, const Quat* a, const Quat* b, const float t)
{
    float cosom = Dot(a->imag, b->imag) + a->real * b->real;
    float sign = 1.0f;
    if (cosom < 0.0f)
    {
        cosom = -cosom;
        sign = -1.0f;
    }
    float k0 = 1.0f - t;
    float k1 = t;
    if (cosom < 0.9995f)
    {
        const float omega = std::acos(cosom);
        const float sinom = std::sqrt(1.0f - cosom * cosom);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    k1 *= sign;
    const Quat r{V3d{k0 * a->imag.x + k1 * b->imag.x, k0 * a->imag.y + k1 * b->imag.y,
                     k0 * a->imag.z + k1 * b->imag.z},
                 k0 * a->real + k1 * b->real};
    if (cosom < 0.9995f)
    {
        // Spherical interpolation of unit quaternions stays on the unit sphere.
        *out = r;
        return out;
    }
    return QuatNormalize(out, &r);
}

BBox* BBoxAddPoint(BBox* box, const V3d* p)
{
    // Plain comparisons: this runs once per vertex of every model's bounds.
    box->sup.x = p->x > box->sup.x ? p->x : box->sup.x;
    box->sup.y = p->y > box->sup.y ? p->y : box->sup.y;
    box->sup.z = p->z > box->sup.z ? p->z : box->sup.z;
    box->inf.x = p->x < box->inf.x ? p->x : box->inf.x;
    box->inf.y = p->y < box->inf.y ? p->y : box->inf.y;
    box->inf.z = p->z < box->inf.z ? p->z : box->inf.z;
    return box;
}

BBox* BBoxCalculate(BBox* box, const V3d* points, const int count)
{
    box->sup = V3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    box->inf = V3d{FLT_MAX, FLT_MAX, FLT_MAX};
    for (int i = 0; i < count; ++i)
    {
        BBoxAddPoint(box, &points[i]);
    }
    return box;
}

bool BBoxContainsPoint(const BBox* box, const V3d* p)
{
    return p->x >= box->inf.x && p->x <= box->sup.x && p->y >= box->inf.y && p->y <= box->sup.y &&
           p->z >= box->inf.z && p->z <= box->sup.z;
}

Sphere* SphereCalculate(Sphere* sphere, const V3d* points, const int count)
{
    if (count <= 0)
    {
        *sphere = Sphere{};
        return sphere;
    }
    BBox box;
    BBoxCalculate(&box, points, count);
    const V3d c{0.5f * (box.sup.x + box.inf.x), 0.5f * (box.sup.y + box.inf.y),
                0.5f * (box.sup.z + box.inf.z)};
    float r2 = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const V3d d{points[i].x - c.x, points[i].y - c.y, points[i].z - c.z};
        r2 = std::fmax(r2, Dot(d, d));
    }
    sphere->center = c;
    sphere->radius = std::sqrt(r2);
    return sphere;
}
