#include "engine/base/math/SMath.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector2.h"
#include "engine/base/math/SVector4.h"

namespace
{
// Entry i of the tables, computed as the tables are: single precision.
float SineEntry(int i)
{
    return std::sin(static_cast<float>(i) * 6.2831855f * (1.0f / 65536.0f));
}

TEST(SMathTest, AnglesMapToTableIndices)
{
    struct Case
    {
        float angle;
        int32_t index;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-1e-7f, 65535},                       // one step further on
        {static_cast<float>(M_PI) / 2, 16384}, // the single product rounds up
        {-static_cast<float>(M_PI) / 2, 65535 - 16384},
        {6.2831855f, 0},
        {300000.0f, 31488}, // beyond 200,000: the 64-bit path
        {-300000.0f, 65535 - 31488},
        {1e30f, 0},
        {SMATH_POS_INFINITY, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SFastAngleIndex(c.angle), c.index) << c.angle;
    // A double product would land one step short.
    EXPECT_EQ(static_cast<int>(static_cast<double>(static_cast<float>(M_PI) / 2) * 10430.378f),
              16383);
}

TEST(SMathTest, FastTrigonometryReadsTheTables)
{
    EXPECT_EQ(SFastSin(0.0f), 0.0f);
    EXPECT_EQ(SFastSin(-1e-7f), SineEntry(65535));
    EXPECT_NEAR(SFastSin(-1e-7f), -9.567e-5f, 1e-7f);
    float sine = 0.0f;
    float cosine = 0.0f;
    SFastSinCos(static_cast<float>(M_PI) / 2, &sine, &cosine);
    EXPECT_EQ(sine, SineEntry(16384));
    EXPECT_EQ(cosine, SineEntry(32768));
    EXPECT_NEAR(sine, 1.0f, 1e-6f);
    EXPECT_NEAR(cosine, 0.0f, 1e-6f);
    // The cosine wraps past the end of the table.
    SFastSinCos(-1e-7f, &sine, &cosine);
    EXPECT_EQ(cosine, SineEntry(16383));
    EXPECT_EQ(SFastTan(0.5f),
              std::tan(static_cast<float>(SFastAngleIndex(0.5f)) * 6.2831855f / 65536.0f));
}

TEST(SMathTest, WrapAngleTakesOffWholeTurnsIntoOneTurn)
{
    const float turn = 6.2831855f;
    struct Case
    {
        float angle;
        float wrapped;
    };
    const Case cases[] = {
        {0.0f, 0.0f},         {1.0f, 1.0f},        {turn, 0.0f},         {-turn, 0.0f},
        {-1.0f, turn - 1.0f}, {turn + 1.0f, 1.0f}, {-3.0f * turn, 0.0f}, {3.0f * turn + 0.5f, 0.5f},
        {-1e-7f, turn}, // a rest within rounding of a turn gains a whole turn
    };
    for (const Case& c : cases)
        EXPECT_EQ(SWrapAngle(c.angle), c.wrapped) << c.angle;
}

TEST(SMathTest, ConstantsHoldTheirValues)
{
    EXPECT_EQ(SVector2::ZERO.x, 0.0f);
    EXPECT_EQ(SVector3::UNIT_Y.y, 1.0f);
    EXPECT_EQ(SVector3::UNIT_SCALE.z, 1.0f);
    EXPECT_EQ(SVector4::ZERO.w, 0.0f);
    EXPECT_EQ(SQuaternion::IDENTITY.w, 1.0f);
    EXPECT_EQ(SQuaternion::ZERO.w, 0.0f);
    EXPECT_TRUE(std::isinf(SMATH_POS_INFINITY) && SMATH_POS_INFINITY > 0);
    EXPECT_TRUE(std::isinf(SMATH_NEG_INFINITY) && SMATH_NEG_INFINITY < 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SMatrix4::IDENTITY.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST(SMathTest, NormalFromThreePoints)
{
    SVector3 n = SPlaneNormalFrom3Points({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 1.0f);
    SVector3 collinear = SPlaneNormalFrom3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(collinear.x, 0.0f);
    EXPECT_EQ(collinear.y, 0.0f);
    EXPECT_EQ(collinear.z, 0.0f);
}

TEST(SMathTest, TransformsPointsAsRowVectors)
{
    // Scale x by 2, then translate by (10, 20, 30).
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = 2.0f;
    m.m[12] = 10.0f;
    m.m[13] = 20.0f;
    m.m[14] = 30.0f;

    // Interleaved records: a point, then a tag that must stay untouched.
    struct Vertex
    {
        float position[3];
        int tag;
    };
    Vertex in[2] = {{{1, 2, 3}, 7}, {{-1, 0, 1}, 8}};
    Vertex out[2] = {{{0, 0, 0}, 70}, {{0, 0, 0}, 80}};
    STransformPoints(m, out, sizeof(Vertex), in, sizeof(Vertex), 2);
    EXPECT_EQ(out[0].position[0], 12.0f);
    EXPECT_EQ(out[0].position[1], 22.0f);
    EXPECT_EQ(out[0].position[2], 33.0f);
    EXPECT_EQ(out[1].position[0], 8.0f);
    EXPECT_EQ(out[0].tag, 70);
    EXPECT_EQ(out[1].tag, 80);

    // Projective column: w = z + 1.
    SMatrix4 p = SMatrix4::IDENTITY;
    p.m[11] = 1.0f;
    SVector3 points[1] = {{2, 4, 1}};
    SVector3 projected[1];
    STransformPointsProjected(p, projected, points, 1);
    EXPECT_FLOAT_EQ(projected[0].x, 1.0f);
    EXPECT_FLOAT_EQ(projected[0].y, 2.0f);
    EXPECT_FLOAT_EQ(projected[0].z, 0.5f);
}

TEST(SMathTest, MatrixProductAppliesTheLeftMatrixFirst)
{
    // Scale x by 2, then translate x by 3: (1, 0, 0) goes to 5; the other order gives 8.
    SMatrix4 scale = SMatrix4::IDENTITY;
    scale.m[0] = 2.0f;
    SMatrix4 translate = SMatrix4::IDENTITY;
    translate.m[12] = 3.0f;
    const SVector3 point[1] = {{1.0f, 0.0f, 0.0f}};
    SVector3 out[1];
    STransformPointsProjected(SMatrixMultiply(scale, translate), out, point, 1);
    EXPECT_EQ(out[0].x, 5.0f);
    STransformPointsProjected(SMatrixMultiply(translate, scale), out, point, 1);
    EXPECT_EQ(out[0].x, 8.0f);

    // Every entry: a general product against one worked by hand.
    SMatrix4 a;
    SMatrix4 b;
    for (int i = 0; i < 16; ++i)
    {
        a.m[i] = static_cast<float>(i + 1);
        b.m[i] = static_cast<float>(16 - i);
    }
    const float expected[16] = {80,  70,  60,  50,  240, 214, 188, 162,
                                400, 358, 316, 274, 560, 502, 444, 386};
    const SMatrix4 product = SMatrixMultiply(a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(product.m[i], expected[i]) << "entry " << i;
}

TEST(SMathTest, DirectionsIgnoreTranslationAndLength)
{
    // A quarter turn about z with a translation: x goes to y, the translation is dropped.
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = 0.0f;
    m.m[1] = 1.0f;
    m.m[4] = -1.0f;
    m.m[5] = 0.0f;
    m.m[12] = 100.0f;
    const SVector3 d = STransformDirection(m, {3.0f, 0.0f, 2.0f});
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 3.0f);
    EXPECT_EQ(d.z, 2.0f);
}
TEST(SMathTest, AMatrixTimesItsInverseIsTheIdentity)
{
    // A perspective projection after a turn and a move: the range of values a view-projection
    // matrix has.
    const SMatrix4 matrix{{0.8f, 0.1f, -0.6f, 0.0f, 0.0f, 0.98f, 0.16f, 0.0f, 0.6f, -0.13f, 0.79f,
                           0.0f, 12.0f, -40.0f, 500.0f, 1.0f}};
    SMatrix4 projection{};
    projection.m[0] = 1.81f;
    projection.m[5] = 2.41f;
    projection.m[10] = 100015.0f / 99985.0f;
    projection.m[11] = 1.0f;
    projection.m[14] = -3000000.0f / 99985.0f;
    for (const SMatrix4& m : {matrix, projection})
    {
        SMatrix4 inverse{};
        ASSERT_EQ(1, SMatrixInverse(m, &inverse));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += m.m[i * 4 + k] * inverse.m[k * 4 + j];
                EXPECT_NEAR(i == j ? 1.0f : 0.0f, sum, 1e-4f) << i << "," << j;
            }
    }
    // In place gives the same.
    SMatrix4 inverse{};
    ASSERT_EQ(1, SMatrixInverse(matrix, &inverse));
    SMatrix4 same = matrix;
    ASSERT_EQ(1, SMatrixInverse(same, &same));
    EXPECT_EQ(0, std::memcmp(inverse.m, same.m, sizeof(inverse.m)));
}

TEST(SMathTest, ASingularMatrixHasNoInverse)
{
    SMatrix4 singular = SMatrix4::IDENTITY;
    singular.m[10] = 0.0f; // a flattened axis
    SMatrix4 out = SMatrix4::IDENTITY;
    out.m[1] = 7.0f;
    EXPECT_EQ(0, SMatrixInverse(singular, &out));
    EXPECT_EQ(7.0f, out.m[1]);
    EXPECT_EQ(0, SMatrixInverse(SMatrix4{}, &out));
}
} // namespace
