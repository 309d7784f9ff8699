/*
 * Checks that SViewport turns world points into screen points and back, and builds a ray from a
 * screen point, by comparing it with matrices worked out by hand. The fixture installs the fake
 * scene creators before each test body, so a view constructed there gets a TFakeCamera. The tests
 * write matrix, position and projection type straight into that fake, then call the view's
 * conversions. The last test takes the creators away again to see a view without a camera. The
 * count of living fake cameras must be back at zero after each test.
 */
#include "engine/graphic/device/SViewport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/graphic/TGraphicFakes.h"

namespace
{
SVector3 Sub(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SVector3 Cross(const SVector3& a, const SVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SVector3 Unit(const SVector3& v)
{
    // There is no check for a zero vector, which would divide by zero, so callers must pass two
    // distinct points or directions that are not parallel.
    const float length = std::sqrt(Dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

SMatrix4 Multiply(const SMatrix4& a, const SMatrix4& b)
{
    SMatrix4 r{};
    // The sum below accumulates into r, so it has to start at zero. With row vectors the left
    // factor is applied first, hence view before projection.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i * 4 + j] += a.m[i * 4 + k] * b.m[k * 4 + j];
    return r;
}

// The camera's view x perspective projection: looking from `eye` at `target`, y up, for row
// vectors (columns A, B, F of the view, near 15, far 100000, a quarter turn of view).
SMatrix4 LookAtProjection(const SVector3& eye, const SVector3& target, float aspect)
{
    const SVector3 f = Unit(Sub(target, eye));
    // This cross product vanishes when the camera looks straight up or down, so eye and target
    // must differ in x or z.
    const SVector3 a = Unit(Cross(SVector3::UNIT_Y, f));
    const SVector3 b = Cross(f, a);
    SMatrix4 view = SMatrix4::IDENTITY;
    const SVector3 columns[3] = {a, b, f};
    for (int c = 0; c < 3; ++c)
    {
        view.m[0 * 4 + c] = columns[c].x;
        view.m[1 * 4 + c] = columns[c].y;
        view.m[2 * 4 + c] = columns[c].z;
        // The last row moves the eye to the origin: a point equal to `eye` gives zero on all three
        // axes.
        view.m[3 * 4 + c] = -Dot(columns[c], eye);
    }
    const float n = 15.0f;
    const float fa = 100000.0f;
    const float t = std::tan(0.7853982f / 2.0f);
    SMatrix4 projection{};
    projection.m[0] = 1.0f / (aspect * t);
    projection.m[5] = 1.0f / t;
    // With m[14] this maps depth to -1..1 after the divide by w, which m[11] sets to the view
    // depth: at z = n the sum is -n, giving -1, and at z = fa it is fa, giving 1.
    projection.m[10] = (fa + n) / (fa - n);
    projection.m[11] = 1.0f;
    projection.m[14] = -2.0f * fa * n / (fa - n);
    return Multiply(view, projection);
}

class SViewportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const SSceneCreators creators = TFakeSceneCreators();
        // This must come before a view is constructed, since the view gets its camera while it is
        // being built.
        SSetSceneCreators(&creators);
    }
    void TearDown() override
    {
        SSetSceneCreators(nullptr);
        TGraphicEvents::Clear();
        // Views local to the test body are already destroyed here, so a camera still counted was
        // not released by its view.
        EXPECT_EQ(0, TFakeCamera::s_alive);
    }

    // Gives null when the view has no camera, so tests that need one must run with the creators
    // installed.
    static TFakeCamera* CameraOf(const SViewport& view)
    {
        return dynamic_cast<TFakeCamera*>(view.GetCamera());
    }
};

TEST_F(SViewportTest, ANewViewHasTheDefaultWordsAndItsOwnCamera)
{
    SViewport view;
    EXPECT_EQ(0u, view.X);
    EXPECT_EQ(0u, view.Width);
    EXPECT_EQ(0.0f, view.MinZ);
    EXPECT_EQ(1.0f, view.MaxZ);
    EXPECT_EQ(0u, view.Reserved);
    EXPECT_EQ(0xFFFFFFFFu, view.PassMask);
    EXPECT_EQ(541990u, view.Flags);
    EXPECT_EQ(1u, view.Enabled);
    ASSERT_NE(nullptr, CameraOf(view));
    EXPECT_EQ(1, TFakeCamera::s_alive);

    SViewport sized(nullptr, 1136, 640, SViewport::SCENE_FLAGS, 1.775f);
    EXPECT_EQ(1136u, sized.Width);
    EXPECT_EQ(640u, sized.Height);
    EXPECT_EQ(0x111117Fu, sized.Flags);
    EXPECT_FLOAT_EQ(1.775f, CameraOf(sized)->m_aspect);
}

TEST_F(SViewportTest, AspectIsWidthOverHeightAndSquareWithoutHeight)
{
    EXPECT_FLOAT_EQ(1136.0f / 640.0f, SViewport::AspectOf(1136, 640));
    EXPECT_FLOAT_EQ(0.5f, SViewport::AspectOf(240, 480));
    // A zero height yields 1 instead of a division by zero, while a zero width is an ordinary 0.
    EXPECT_FLOAT_EQ(1.0f, SViewport::AspectOf(800, 0));
    EXPECT_FLOAT_EQ(0.0f, SViewport::AspectOf(0, 480));
}

TEST_F(SViewportTest, TheLookAtPointProjectsToTheCentrePlusTheOffset)
{
    SViewport view(nullptr, 640, 480, SViewport::SCENE_FLAGS, 640.0f / 480.0f);
    view.X = 10;
    view.Y = 20;
    const SVector3 eye{30.0f, 200.0f, -500.0f};
    const SVector3 target{-40.0f, 60.0f, 900.0f};
    CameraOf(view)->m_viewProj = LookAtProjection(eye, target, 640.0f / 480.0f);

    const SVector3 screen = view.Project(target);
    // The target lies on the view axis, so its normalized x and y are 0 and it lands at half the
    // size plus the offset: 320 + 10 = 330 and 240 + 20 = 260.
    EXPECT_NEAR(10.0f + 320.0f, screen.x, 1e-2f);
    EXPECT_NEAR(20.0f + 240.0f, screen.y, 1e-2f);
    // A point to the camera's right lands right of the centre, one above it higher up.
    const SVector3 right = Unit(Cross(SVector3::UNIT_Y, Sub(target, eye)));
    EXPECT_GT(view.Project({target.x + right.x * 50, target.y, target.z + right.z * 50}).x, 330.0f);
    // Screen y grows downwards, so a higher world point must give a smaller y.
    EXPECT_LT(view.Project({target.x, target.y + 50.0f, target.z}).y, 260.0f);
}

TEST_F(SViewportTest, UnprojectAndTheRayOfAPerspectiveCamera)
{
    SViewport view(nullptr, 640, 480, SViewport::SCENE_FLAGS, 640.0f / 480.0f);
    view.X = 10;
    view.Y = 20;
    const SVector3 eye{30.0f, 200.0f, -500.0f};
    const SVector3 target{-40.0f, 60.0f, 900.0f};
    TFakeCamera* camera = CameraOf(view);
    camera->m_viewProj = LookAtProjection(eye, target, 640.0f / 480.0f);
    camera->m_position = eye;

    // The screen point the world point projects to (less the view's offset, which Unproject
    // does not subtract) unprojects onto the line from the eye through the world point.
    const SVector3 point{100.0f, -20.0f, 300.0f};
    const SVector3 screen = view.Project(point);
    const SVector3 back = view.Unproject(screen.x - 10.0f, screen.y - 20.0f);
    const SVector3 toPoint = Unit(Sub(point, eye));
    const SVector3 toBack = Unit(Sub(back, eye));
    // Unproject takes no depth and cannot give back the point itself, so only the directions from
    // the eye are compared; their dot product is 1 when they agree.
    EXPECT_NEAR(1.0f, Dot(toPoint, toBack), 1e-4f);

    SVector3 origin{};
    SVector3 direction{};
    // The centre is passed as 320, 240 without the view's 10, 20, because the ray does not
    // subtract the offset either.
    view.ScreenToWorldRay(320.0f, 240.0f, &origin, &direction);
    EXPECT_FLOAT_EQ(eye.x, origin.x);
    EXPECT_FLOAT_EQ(eye.z, origin.z);
    const SVector3 forward = Unit(Sub(target, eye));
    EXPECT_NEAR(forward.x, direction.x, 1e-4f);
    EXPECT_NEAR(forward.y, direction.y, 1e-4f);
    EXPECT_NEAR(forward.z, direction.z, 1e-4f);
    EXPECT_NEAR(1.0f, Dot(direction, direction), 1e-5f);
}

TEST_F(SViewportTest, ASingularMatrixUnprojectsToTheNdcPoint)
{
    SViewport view(nullptr, 640, 480, SViewport::SCENE_FLAGS, 1.0f);
    view.X = 10;
    view.Y = 20;
    CameraOf(view)->m_viewProj = SMatrix4{}; // all zero
    const SVector3 point = view.Unproject(480.0f, 120.0f);
    // The input maps to 2 * 480 / 640 - 1 = 0.5 and 1 - 2 * 120 / 480 = 0.5; the offset plays no
    // part.
    EXPECT_FLOAT_EQ(0.5f, point.x);
    EXPECT_FLOAT_EQ(0.5f, point.y);
    EXPECT_FLOAT_EQ(0.0f, point.z);
}

TEST_F(SViewportTest, AnOrthographicRayRunsFromThePointAlongTheCamera)
{
    SViewport view(nullptr, 640, 480, SViewport::SCENE_FLAGS, 1.0f);
    TFakeCamera* camera = CameraOf(view);
    camera->m_projectionType = 1;
    // The length of 2 shows that the ray's direction is normalized, and the position of 7, 7, 7
    // must not appear in the origin, which is the unprojected corner -1, 1, 0.
    camera->m_direction = {0.0f, 0.0f, 2.0f};
    camera->m_position = {7.0f, 7.0f, 7.0f};
    SVector3 origin{};
    SVector3 direction{};
    view.ScreenToWorldRay(0.0f, 0.0f, &origin, &direction);
    EXPECT_FLOAT_EQ(-1.0f, origin.x);
    EXPECT_FLOAT_EQ(1.0f, origin.y);
    EXPECT_FLOAT_EQ(0.0f, origin.z);
    EXPECT_FLOAT_EQ(1.0f, direction.z);

    // A ray of no length has no direction.
    camera->m_projectionType = 0;
    // With type 0 the ray runs from the camera to the unprojected point; putting both at one place
    // leaves a zero difference, which must stay zero and not become NaN.
    camera->m_position = view.Unproject(100.0f, 100.0f);
    view.ScreenToWorldRay(100.0f, 100.0f, &origin, &direction);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);
    EXPECT_EQ(0.0f, direction.z);
}

TEST_F(SViewportTest, WithoutACameraTheConversionsUseTheIdentity)
{
    SSetSceneCreators(nullptr);
    SViewport view(nullptr, 640, 480, SViewport::SCENE_FLAGS, 1.0f);
    EXPECT_EQ(nullptr, view.GetCamera());
    const SVector3 screen = view.Project({0.0f, 0.0f, 0.5f});
    EXPECT_FLOAT_EQ(320.0f, screen.x);
    EXPECT_FLOAT_EQ(240.0f, screen.y);
    SVector3 origin{};
    // Starting from ones shows that the ray call overwrites the direction with zeros.
    SVector3 direction{1.0f, 1.0f, 1.0f};
    view.ScreenToWorldRay(480.0f, 120.0f, &origin, &direction);
    EXPECT_FLOAT_EQ(0.5f, origin.x);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.z);
}
} // namespace
