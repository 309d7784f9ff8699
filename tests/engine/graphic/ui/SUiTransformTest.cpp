/*
 * Checks TransformUiVertices by pushing single vertices through it with known scales, rotations,
 * pivots and translations, and comparing the positions with values worked out by hand.
 * TransformOne wraps the call and ExpectNear compares the results. The matrix builders behind the
 * transform are tested apart, for the order of the Euler angles and for an inverse that leads a
 * moved point back to its start. The last test leaves the helpers aside, since it needs an array,
 * a shared buffer and bad arguments.
 */
#include "engine/graphic/ui/SUiTransform.h"

#include <gtest/gtest.h>

#include "engine/base/math/SMath.h"
#include "engine/graphic/ui/SUiVertex.h"

namespace
{

// Absolute, in position units: wide enough for the float rounding of sines and of coordinates in
// the hundreds, and far below a wrong turn or pivot.
constexpr float UI_TRANSFORM_EPS = 1e-3f;

// Every test that goes through here also proves that colour and texture coordinates pass
// unchanged. They are compared exactly, because no arithmetic may touch them.
SVector3 TransformOne(const SUiTransform& transform, SVector3 p)
{
    _SUiVertex v{p.x, p.y, p.z, 0xCAFEBABEu, 0.125f, 0.75f};
    _SUiVertex out{};
    TransformUiVertices(&out, &v, 1, transform);
    EXPECT_EQ(out.colour, 0xCAFEBABEu);
    EXPECT_EQ(out.u, 0.125f);
    EXPECT_EQ(out.v, 0.75f);
    return {out.x, out.y, out.z};
}

void ExpectNear(const SVector3& actual, const SVector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, UI_TRANSFORM_EPS);
    EXPECT_NEAR(actual.y, expected.y, UI_TRANSFORM_EPS);
    EXPECT_NEAR(actual.z, expected.z, UI_TRANSFORM_EPS);
}

TEST(SUiTransformTest, IdentityCopiesVerticesUnchanged)
{
    const SUiTransform identity;
    EXPECT_EQ(identity.HasSecondRotation(), 0);
    ExpectNear(TransformOne(identity, {12.5f, -3.0f, 0.0f}), {12.5f, -3.0f, 0.0f});
}

TEST(SUiTransformTest, ScaleAndTranslationActAboutThePivot)
{
    SUiTransform t;
    t.pivot = {100.0f, 50.0f, 0.0f};
    t.scale = {2.0f, 0.5f, 1.0f};
    t.translation = {10.0f, 20.0f, 0.0f};
    // (p - pivot) * scale + translation + pivot.
    ExpectNear(TransformOne(t, {110.0f, 70.0f, 0.0f}), {130.0f, 80.0f, 0.0f});
    // The pivot is the fixed point of the scale, so only the translation moves it: 0 * 2 + 10 +
    // 100 = 110.
    ExpectNear(TransformOne(t, {100.0f, 50.0f, 0.0f}), {110.0f, 70.0f, 0.0f});
}

TEST(SUiTransformTest, SingleAxisRotationsTurnCounterClockwise)
{
    struct Case
    {
        SVector3 degrees;
        SVector3 point;
        SVector3 expected;
    };
    // The quarter turns take x to y, y to z and z to x, which pins the sign of each axis; the half
    // turn has no sign to show.
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 180}, {3, 4, 0}, {-3, -4, 0}},
    };
    for (const Case& c : cases)
    {
        SUiTransform t;
        t.rotation = c.degrees;
        ExpectNear(TransformOne(t, c.point), c.expected);
    }
}

TEST(SUiTransformTest, EulerAnglesApplyZThenXThenY)
{
    const SVector3 angles{30.0f, 45.0f, 60.0f};
    const SMatrix4 composed =
        SMatrixMultiply(SMatrixMultiply(SUiTransform::EulerRotationMatrix({0, 0, angles.z}),
                                        SUiTransform::EulerRotationMatrix({angles.x, 0, 0})),
                        SUiTransform::EulerRotationMatrix({0, angles.y, 0}));
    const SMatrix4 euler = SUiTransform::EulerRotationMatrix(angles);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(euler.m[i], composed.m[i], 1e-5f) << i;
}

TEST(SUiTransformTest, SecondRotationTurnsAboutItsPivotAfterTheMainPart)
{
    SUiTransform t;
    t.translation = {10.0f, 0.0f, 0.0f};
    t.secondPivot = {10.0f, 0.0f, 0.0f};
    t.secondRotation = {0.0f, 0.0f, 90.0f};
    EXPECT_EQ(t.HasSecondRotation(), 1);
    // (1, 0, 0) moves to (11, 0, 0), then turns about (10, 0, 0).
    ExpectNear(TransformOne(t, {1.0f, 0.0f, 0.0f}), {10.0f, 1.0f, 0.0f});

    // An angle this small counts as no rotation, so only the translation is left: 1 + 10 = 11.
    t.secondRotation = {0.0f, 0.0f, 1e-6f};
    EXPECT_EQ(t.HasSecondRotation(), 0);
    ExpectNear(TransformOne(t, {1.0f, 0.0f, 0.0f}), {11.0f, 0.0f, 0.0f});
}

TEST(SUiTransformTest, InverseOfTheMainMatrixUndoesTheVertexTransform)
{
    SUiTransform t;
    t.translation = {40.0f, -15.0f, 0.0f};
    t.rotation = {10.0f, 20.0f, 35.0f};
    t.pivot = {200.0f, 120.0f, 0.0f};
    t.scale = {1.5f, 0.75f, 1.0f};
    // The touch lies at z = 0, but the x and y rotations lift it off that plane, so the way back
    // needs the moved z too.
    const SVector3 touch{230.0f, 90.0f, 0.0f};
    const SVector3 moved = TransformOne(t, touch);

    SMatrix4 inverse;
    ASSERT_EQ(SMatrixInverse(SUiTransform::MainMatrix(t.translation, t.rotation, t.pivot, t.scale),
                             &inverse),
              1);
    SVector3 back{};
    STransformPointsProjected(inverse, &back, &moved, 1);
    ExpectNear(back, touch);
}

TEST(SUiTransformTest, TransformsInPlaceAndIgnoresBadArguments)
{
    SUiTransform t;
    t.translation = {1.0f, 2.0f, 3.0f};
    _SUiVertex vertices[3] = {{0, 0, 0, 1, 0, 0}, {1, 1, 1, 2, 0, 0}, {5, 5, 5, 3, 0, 0}};
    TransformUiVertices(vertices, vertices, 2, t);
    EXPECT_EQ(vertices[0].x, 1.0f);
    EXPECT_EQ(vertices[1].z, 4.0f);
    EXPECT_EQ(vertices[2].x, 5.0f); // beyond the count: untouched
    // A count of 0 and a null destination must both do nothing; a second pass over the first
    // vertex would make its x 2.
    TransformUiVertices(vertices, vertices, 0, t);
    TransformUiVertices(nullptr, vertices, 1, t);
    EXPECT_EQ(vertices[0].x, 1.0f);
}

} // namespace
