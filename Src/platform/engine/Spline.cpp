/*
 * Evaluates Catmull-Rom curves through control points and recycles the objects that hold them.
 * SplineCreate copies the points into a spline taken from a small shared pool, or a new one when
 * the pool is empty, and SplineDestroy puts it back or frees it when the pool is full. The pool
 * has no lock, so creating and destroying must not run on two threads at once. SplineFindPosition
 * only reads the spline and writes to the caller's outputs.
 */
#include "platform/engine/Spline.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
V3d Combine(const V3d& p0, const V3d& p1, const V3d& p2, const V3d& p3, const float w0, const float w1,
            const float w2, const float w3)
{
    return V3d{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
               w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z};
}

// Mirrors b through a, which stands in for the neighbour missing beyond an open end: a = (1, 0, 0)
// and b = (3, 0, 0) give (-1, 0, 0).
V3d Reflect(const V3d& a, const V3d& b)
{
    return V3d{2.0f * a.x - b.x, 2.0f * a.y - b.y, 2.0f * a.z - b.z};
}

// The game camera makes a spline for every move to a new stand and destroys the last one: a few
// destroyed splines are kept with their points' storage for the next ones, so that play allocates
// nothing once the first moves are done.
constexpr std::size_t SPARE_SPLINES = 8;

std::vector<std::unique_ptr<Spline>>& SpareSplines()
{
    static std::vector<std::unique_ptr<Spline>> spare = []
    {
        std::vector<std::unique_ptr<Spline>> kept;
        // With the full capacity reserved here, the size check in SplineDestroy keeps the pool
        // from ever reallocating.
        kept.reserve(SPARE_SPLINES);
        return kept;
    }();
    return spare;
}
} // namespace

Spline* SplineCreate(const int numControlPoints, const int type, const V3d* controlPoints)
{
    if (numControlPoints < 1 || controlPoints == nullptr || (type != SPLINE_OPEN && type != SPLINE_CLOSED))
    {
        return nullptr;
    }
    std::vector<std::unique_ptr<Spline>>& spare = SpareSplines();
    std::unique_ptr<Spline> spline;
    if (spare.empty())
    {
        spline = std::make_unique<Spline>();
    }
    else
    {
        spline = std::move(spare.back());
        spare.pop_back();
    }
    spline->type = type;
    spline->controlPoints.assign(controlPoints, controlPoints + numControlPoints);
    return spline.release();
}

bool SplineDestroy(Spline* spline)
{
    if (spline == nullptr)
    {
        return false;
    }
    std::vector<std::unique_ptr<Spline>>& spare = SpareSplines();
    if (spare.size() < SPARE_SPLINES)
    {
        spline->controlPoints.clear();
        // The pool owns the spline from here on. The caller's pointer must not be used or
        // destroyed again, since a later SplineCreate may hand out the same object.
        spare.emplace_back(spline);
    }
    else
    {
        delete spline;
    }
    return true;
}

int SplineGetNumControlPoints(const Spline* spline)
{
    return spline != nullptr ? static_cast<int>(spline->controlPoints.size()) : 0;
}

V3d* SplineFindPosition(const Spline* spline, const int /*pathType*/, const float where, V3d* position,
                        V3d* tangent)
{
    if (spline == nullptr || position == nullptr || spline->controlPoints.empty())
    {
        return nullptr;
    }
    const std::vector<V3d>& points = spline->controlPoints;
    const int n = static_cast<int>(points.size());
    if (n == 1)
    {
        *position = points[0];
        if (tangent != nullptr)
        {
            *tangent = V3d{};
        }
        return position;
    }
    const bool closed = spline->type == SPLINE_CLOSED;
    // A closed spline has an extra segment from the last point back to the first: 4 points make 4
    // segments closed, 3 open.
    const int segments = closed ? n : n - 1;
    float t = std::isfinite(where) ? where : 0.0f;
    if (closed)
    {
        // Taking off the floor wraps negative values too: -0.25 becomes 0.75, and 1 becomes 0, the
        // first point.
        t -= std::floor(t);
    }
    else
    {
        t = std::fmin(1.0f, std::fmax(0.0f, t));
    }
    const float s = t * static_cast<float>(segments);
    int i = static_cast<int>(std::floor(s));
    // At t = 1 an open spline of 4 points has s = 3, one past its last segment. Stepping back to i
    // = 2 makes f = 1, which gives exactly the last point.
    if (i >= segments)
    {
        i = segments - 1;
    }
    const float f = s - static_cast<float>(i);
    // The double remainder also brings a negative index into range: on a closed spline of 4
    // points, k = -1 gives 3.
    const auto at = [&](const int k) { return points[static_cast<std::size_t>(((k % n) + n) % n)]; };
    const V3d p1 = at(i);
    const V3d p2 = at(i + 1);
    V3d p0;
    V3d p3;
    if (closed)
    {
        p0 = at(i - 1);
        p3 = at(i + 2);
    }
    else
    {
        p0 = i > 0 ? at(i - 1) : Reflect(p1, p2);
        p3 = i + 2 < n ? at(i + 2) : Reflect(p2, p1);
    }
    const float f2 = f * f;
    const float f3 = f2 * f;
    // Catmull-Rom weights; they sum to 1, so collinear points give points on their line.
    *position = Combine(p0, p1, p2, p3, 0.5f * (-f3 + 2.0f * f2 - f), 0.5f * (3.0f * f3 - 5.0f * f2 + 2.0f),
                        0.5f * (-3.0f * f3 + 4.0f * f2 + f), 0.5f * (f3 - f2));
    if (tangent != nullptr)
    {
        // f runs segments times as fast as where, so the derivative by f is scaled by k to become
        // the derivative by where.
        const float k = static_cast<float>(segments);
        *tangent = Combine(p0, p1, p2, p3, k * 0.5f * (-3.0f * f2 + 4.0f * f - 1.0f),
                           k * 0.5f * (9.0f * f2 - 10.0f * f), k * 0.5f * (-9.0f * f2 + 8.0f * f + 1.0f),
                           k * 0.5f * (3.0f * f2 - 2.0f * f));
    }
    return position;
}
