#pragma once

#include "platform/engine/EngineScene.h"

#include <gtest/gtest.h>

// Shared checks for the scene tests.
namespace scene_test
{

inline void ExpectNear(const V3d& actual, const V3d& expected, const float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const Matrix& actual, const Matrix& expected, const float tolerance = 1e-5f)
{
    ExpectNear(actual.right, expected.right, tolerance);
    ExpectNear(actual.up, expected.up, tolerance);
    ExpectNear(actual.at, expected.at, tolerance);
    ExpectNear(actual.pos, expected.pos, tolerance);
}

// The engine takes vectors by pointer; this lets a test hand it a literal.
inline const V3d* Ref(const V3d& v)
{
    return &v;
}

inline Matrix Rows(const V3d& right, const V3d& up, const V3d& at, const V3d& pos)
{
    Matrix m;
    m.right = right;
    m.up = up;
    m.at = at;
    m.pos = pos;
    return m;
}

} // namespace scene_test
