#pragma once

#include <gtest/gtest.h>

#include "engine/base/math/SVector3.h"

// Expects two vectors equal within 1e-4 per component, naming `what` on a mismatch.
inline void TExpectNear(const SVector3& expected, const SVector3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
