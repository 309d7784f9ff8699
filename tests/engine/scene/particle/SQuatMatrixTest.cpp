/*
 * Pins, element by element, the sixteen floats that SQuatMatrix builds from a quaternion,
 * including one whose length is not 1. The inputs are small sums of powers of two, so the expected
 * values are exact in float and are compared without a tolerance.
 */
#include "engine/scene/particle/SQuatMatrix.h"

#include <gtest/gtest.h>

TEST(SQuatMatrixTest, AQuaternionOfLengthTwoGivesTheRowsUnnormalised)
{
    // The first diagonal element is 1 - 2 - 2 = -3, and off the diagonal the doubled products add
    // to 4 or cancel to 0. Dividing by the length first would turn each part into 0.5 and that
    // diagonal into 0.
    const SQuatMatrix matrix(SQuaternion{1.0f, 1.0f, 1.0f, 1.0f});
    // clang-format off
    const float expected[16] = {-3.0f,  4.0f,  0.0f, 0.0f,
                                 0.0f, -3.0f,  4.0f, 0.0f,
                                 4.0f,  0.0f, -3.0f, 0.0f,
                                 0.0f,  0.0f,  0.0f, 1.0f};
    // clang-format on
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], matrix.m[i]) << i;
}

TEST(SQuatMatrixTest, EachRowTakesItsOwnSignsOfTheProducts)
{
    // x, y, z, w all different, so every product is told apart.
    const float x = 0.5f;
    const float y = 0.25f;
    const float z = 2.0f;
    const float w = 3.0f;
    const SQuatMatrix matrix(SQuaternion{x, y, z, w});
    // clang-format off
    const float expected[16] = {
        1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w,     2 * x * z - 2 * y * w,     0,
        2 * x * y - 2 * z * w,     1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w,     0,
        2 * x * z + 2 * y * w,     2 * y * z - 2 * x * w,     1 - 2 * x * x - 2 * y * y, 0,
        0,                         0,                         0,                         1};
    // clang-format on
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], matrix.m[i]) << i;
    const SQuatMatrix identity(SQuaternion{0.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SMatrix4::IDENTITY.m[i], identity.m[i]) << i;
}
