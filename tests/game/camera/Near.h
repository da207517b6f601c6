#pragma once
// Vector comparisons for the camera tests: rotations are built from sines and cosines, so
// positions and axes are compared to a small tolerance.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace sk::test {

inline ::testing::AssertionResult near(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    if (glm::length(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

}  // namespace sk::test
