/*
 * Checks the view frustum alone, without a camera or a scene host: projection matrices, box tests,
 * the view matrix and the planes. The tests change a setting and read a derived value, since the
 * getters rebuild what a change has made stale. The expected numbers follow from the defaults, a
 * near distance of 15, a far distance of 100000, an aspect of 4:3 and a view angle of 45 degrees.
 * Perspective depth runs from -1 to 1 and orthographic depth from 0 to 1, which matters for where
 * the near plane lies.
 */
#include "engine/scene/camera/SFrustum.h"

#include <gtest/gtest.h>

#include "engine/base/math/SMath.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
TObjectPtr<SFrustum> MakeFrustum()
{
    return TObjectPtr<SFrustum>(new SFrustum());
}

SBox Box(SVector3 minimum, SVector3 maximum)
{
    return {minimum, maximum, SBox::FINITE};
}

struct TBoxCase
{
    const char* name;
    SBox box;
    // 0 means outside, 1 means crossing a plane or infinite, and 2 means wholly inside.
    int32_t expected;
};

// The default perspective: the eye at the origin looking along +z, near 15, far 100000.
const TBoxCase PERSPECTIVE_CASES[] = {
    {"infinite", {SVector3::ZERO, SVector3::ZERO, SBox::INFINITE}, 1},
    {"empty", {SVector3::ZERO, SVector3::ZERO, SBox::EMPTY}, 0},
    // Wholly between view depths 15 and 29: in front of the near plane, so visible.
    {"between near and twice near", Box({-1, -1, 16}, {1, 1, 28}), 2},
    {"behind the eye", Box({-1, -1, -20}, {1, 1, -10}), 0},
    {"before the near plane", Box({-1, -1, 1}, {1, 1, 14}), 0},
    {"across the near plane", Box({-1, -1, 10}, {1, 1, 20}), 1},
    {"wholly inside", Box({-5, -5, 100}, {5, 5, 200}), 2},
    {"beyond far", Box({-5, -5, 100001}, {5, 5, 100100}), 0},
    {"left of the view", Box({-900, -1, 100}, {-800, 1, 110}), 0},
};
} // namespace

TEST(SFrustumTest, DefaultPerspectiveProjection)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    const SMatrix4& m = frustum->GetProjMatrix();
    // The tangent of half of 45 degrees is about 0.4142, so the scales are about 1.811 across and
    // 2.414 up.
    const float t = SFastTan(0.7853982f * 0.5f);
    EXPECT_FLOAT_EQ(1.0f / (1.3333334f * t), m.m[0]);
    EXPECT_FLOAT_EQ(1.0f / t, m.m[5]);
    // These are (far + near) / (far - near) and, in element 14, -2 * far * near / (far - near). At
    // depth 15 they give about 15.0045 - 30.0045 = -15, which divided by w = 15 is -1, the near
    // end of the range.
    EXPECT_FLOAT_EQ(100015.0f / 99985.0f, m.m[10]);
    EXPECT_EQ(1.0f, m.m[11]);
    EXPECT_FLOAT_EQ(-3000000.0f / 99985.0f, m.m[14]);
    EXPECT_EQ(0.0f, m.m[15]);
    EXPECT_EQ(0.0f, m.m[1]);
}

TEST(SFrustumTest, OrthographicProjectionAndUnknownTypes)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    for (int32_t type = 1; type <= 4; ++type)
    {
        frustum->SetProjectionType(type);
        const SMatrix4& m = frustum->GetProjMatrix();
        // A height of 1000 gives 2 / 1000 = 0.002 up, and 0.002 / 1.3333 = 0.0015 across. Types 1
        // to 4 share this matrix.
        EXPECT_FLOAT_EQ(0.0015f, m.m[0]) << type;
        EXPECT_FLOAT_EQ(0.002f, m.m[5]) << type;
        EXPECT_FLOAT_EQ(1.0f / 99985.0f, m.m[10]);
        EXPECT_FLOAT_EQ(-15.0f / 99985.0f, m.m[14]);
        EXPECT_EQ(1.0f, m.m[15]);
    }
    // Type 7 leaves the matrix as it was, even after a change of height.
    frustum->SetProjectionType(7);
    // Halving the height would double the element to 0.003 if type 7 rebuilt the matrix.
    frustum->SetOrthoHeight(500.0f);
    EXPECT_FLOAT_EQ(0.0015f, frustum->GetProjMatrix().m[0]);
}

TEST(SFrustumTest, TestBoxAgainstThePerspectivePlanes)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    // For the box on the left, the view at depth 110 is only about 61 units wide on each side, so
    // x = -800 is far outside.
    for (const TBoxCase& c : PERSPECTIVE_CASES)
        EXPECT_EQ(c.expected, frustum->TestBox(&c.box)) << c.name;
    EXPECT_EQ(0, frustum->TestBox(nullptr));
}

TEST(SFrustumTest, OrthographicDepthStartsAtTheNearDistance)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    frustum->SetProjectionType(1);
    const SBox between = Box({-1, -1, 16}, {1, 1, 28});
    const SBox before = Box({-1, -1, 1}, {1, 1, 14});
    EXPECT_EQ(2, frustum->TestBox(&between));
    // Depth 14 maps to (14 - 15) / 99985, just below 0. A test against -1, the near end of the
    // perspective range, would wrongly let this box in.
    EXPECT_EQ(0, frustum->TestBox(&before));
}

TEST(SFrustumTest, ViewMatrixFollowsPositionAndOrientation)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    frustum->SetPosition({1.0f, 2.0f, 3.0f});
    const SMatrix4& moved = frustum->GetViewMatrix();
    EXPECT_FLOAT_EQ(-1.0f, moved.m[12]);
    EXPECT_FLOAT_EQ(-2.0f, moved.m[13]);
    EXPECT_FLOAT_EQ(-3.0f, moved.m[14]);

    // Turned a quarter to the right: a point on +x lies ahead.
    frustum->SetPosition(SVector3::ZERO);
    frustum->SetRotation(SQuaternion::FromYawPitchRoll(1.5707964f, 0.0f, 0.0f));
    const SMatrix4& turned = frustum->GetViewMatrix();
    // The quarter turn maps world +x to view +z, so the 50 units reappear as depth.
    const SVector3 ahead = STransformDirection(turned, {50.0f, 0.0f, 0.0f});
    EXPECT_NEAR(50.0f, ahead.z, 1e-2f);
    EXPECT_NEAR(0.0f, ahead.x, 1e-2f);
    EXPECT_NEAR(1.5707964f, frustum->GetYaw(), 1e-3f);
    const SBox onTheRight = Box({90, -1, -1}, {110, 1, 1});
    // Without the turn this box would lie beside the eye, at depths of -1 to 1, and be rejected;
    // the planes have to follow the rotation.
    EXPECT_EQ(2, frustum->TestBox(&onTheRight));
}

TEST(SFrustumTest, ZeroOrientationBecomesTheZeroQuaternion)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    // A length of 1e-9 is too short to normalise sensibly. It becomes exactly zero, which keeps
    // huge or NaN values out of the view and the angles.
    frustum->SetRotation({0.0f, 0.0f, 0.0f, 1e-9f});
    frustum->UpdateView();
    const SQuaternion q = frustum->GetRotation(1);
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(0.0f, q.w);
    EXPECT_EQ(0.0f, frustum->GetPitch());
}

TEST(SFrustumTest, PlanesAreUnitAndRebuiltOnlyWhenDirty)
{
    TObjectPtr<SFrustum> frustum = MakeFrustum();
    // With unit normals, d is a true distance: the near plane is z - 15 = 0, so its d is -15.
    for (int32_t i = 0; i < SFrustum::PLANE_COUNT; ++i)
        EXPECT_NEAR(1.0f, frustum->GetPlane(i).normal.Length(), 1e-5f) << i;
    // The near plane faces along +z at depth 15.
    const SPlane& near = frustum->GetPlane(0);
    EXPECT_NEAR(1.0f, near.normal.z, 1e-6f);
    EXPECT_NEAR(-15.0f, near.d, 1e-3f);
    frustum->SetNearPlane(40.0f);
    // The plane is fetched again because GetPlane is where a stale plane is rebuilt, now for a
    // near distance of 40.
    EXPECT_NEAR(-40.0f, frustum->GetPlane(0).d, 1e-2f);
}
