// The projector: its file fields, and the projected rectangle, planes, far corners, texture
// matrix and box it derives from its node and material.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/math/SMath.h"
#include "engine/scene/light/SProject.h"
#include "engine/scene/material/SMaterial.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"

namespace
{
// A loaded material of a given size.
class TSizedMaterial final : public SMaterial
{
public:
    TSizedMaterial(float width, float height) : m_width(width), m_height(height)
    {
        // UpdateProjection derives nothing from a material that is still loading, so the
        // constructor reports the load as complete at once.
        SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    }
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }

private:
    // A private destructor keeps these materials off the stack; the tests hold them in a
    // TObjectPtr.
    ~TSizedMaterial() override = default;
    float m_width;
    float m_height;
};

// Returns the transformed point without dividing by its third component. For an orthographic
// projector x and y are already texture coordinates, while a perspective caller must divide them
// by z first.
SVector3 TextureCoord(const SProject& p, const SVector3& world)
{
    SVector3 out;
    STransformPointsProjected(p.TextureMatrix, &out, &world, 1);
    return out;
}
} // namespace

TEST(SProjectTest, DefaultsAndTheFileFields)
{
    TSceneHost host;
    TObjectPtr<SProject> from = TCreate<SProject>("SProject");
    ASSERT_NE(nullptr, from);
    EXPECT_EQ(1u, from->OptionA);
    EXPECT_EQ(45.0f, from->FieldOfView);
    EXPECT_EQ(2000.0f, from->Depth);
    EXPECT_EQ(1u, from->IsProjectReady());
    EXPECT_EQ(100.0f, from->GetLocalBox().maximum.x);
    EXPECT_EQ(from.get(), from->AsProject());

    // The values set from here on are the ones spelled out in `tail`, so a field written in the
    // wrong place or left at another value shows up in the byte comparison.
    from->OptionB = 0;
    from->RebuildOnUpdate = 1;
    from->Color = 0x80FF0000u;
    from->FieldOfView = 30.0f;
    from->Depth = 750.0f;
    from->Orthographic = 1;
    from->Scale = 2.0f;
    from->DefaultWidth = 64;
    from->DefaultHeight = 32;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    tail.U32(1)
        .U32(0)
        .U32(1)
        .U32(0x80FF0000u)
        .F32(30.0f)
        .F32(750.0f)
        .U32(1)
        .F32(2.0f)
        .U32(64)
        .U32(32);
    // The sizes are unsigned, so without this check a short output would make the subtraction
    // below wrap around. The node's common part precedes the projector's fields, which is why only
    // the end of the bytes is compared.
    ASSERT_GT(bytes.size(), tail.Bytes().size());
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SProject> to = TCreate<SProject>("SProject");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(750.0f, to->Depth);
    EXPECT_EQ(32u, to->DefaultHeight);
    EXPECT_EQ(from->GetMemorySize(), to->GetMemorySize());
}

TEST(SProjectTest, AnOrthographicProjectorMapsItsMaterialOverItsRectangle)
{
    TSceneHost host;
    TObjectPtr<SProject> p = TCreate<SProject>("SProject");
    TObjectPtr<SMaterial> material{new TSizedMaterial(512.0f, 256.0f)};
    p->Orthographic = 1;
    p->Depth = 100.0f;
    p->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    p->SetProjectMaterial(material.get());
    // Position, depth and material must be set before this call, because the corners, planes,
    // matrix and boxes checked below are derived here.
    p->UpdateProjection();

    // h is half the material's diagonal, sqrt(256^2 + 128^2) = 286.2, and d = 202.4 is its share
    // along each axis. The projected area is therefore a square whose corners lie h from the
    // centre, larger than the 512 x 256 material.
    const float h = std::sqrt(512.0f * 512.0f / 4.0f + 256.0f * 256.0f / 4.0f);
    const float d = h / std::sqrt(2.0f);
    // Identity orientation: R = +x, U = +y, D = +z.
    TExpectNear({10.0f - d, 20.0f + d, 30.0f}, p->Corners[0], "corner 1 along U - R");
    TExpectNear({10.0f + d, 20.0f - d, 30.0f}, p->Corners[2], "corner 3 along R - U");
    // The far corners are the near ones moved by the depth along D, so z is 30 + 100 = 130.
    TExpectNear({10.0f - d, 20.0f - d, 130.0f}, p->FarPoints[3], "far corner 4");
    // u runs 0..1 over 512 units along R; v falls along U; the third is the depth.
    TExpectNear({0.5f, 0.5f, 0.0f}, TextureCoord(*p, {10.0f, 20.0f, 30.0f}), "centre");
    // 266 is 10 + 256, half the width to the right of the centre, so u = 0.5 + 256 / 512 = 1.
    TExpectNear({1.0f, 0.5f, 0.0f}, TextureCoord(*p, {266.0f, 20.0f, 30.0f}), "right edge");
    // 148 is half the height above the centre, so v = 0.5 - 128 / 256 = 0, and the depth is 80 -
    // 30 = 50.
    TExpectNear({0.5f, 0.0f, 50.0f}, TextureCoord(*p, {10.0f, 148.0f, 80.0f}), "top, 50 in");
    // The near plane faces back, the far plane forward through the far end.
    EXPECT_NEAR(-1.0f, p->Planes[0].normal.z, 1e-6f);
    // A point on a plane satisfies normal . point + d = 0. At z = 30 with normal -z that makes d =
    // 30, and at z = 130 with normal +z it makes d = -130.
    EXPECT_NEAR(30.0f, p->Planes[0].d, 1e-4f);
    EXPECT_NEAR(1.0f, p->Planes[5].normal.z, 1e-6f);
    EXPECT_NEAR(-130.0f, p->Planes[5].d, 1e-3f);
    EXPECT_EQ(SBox::FINITE, p->ProjectorBox.state);
    EXPECT_NEAR(130.0f, p->ProjectorBox.maximum.z, 1e-3f);
    // The projector box is in world space and includes the node's x of 10; the local box below
    // leaves it out.
    EXPECT_NEAR(10.0f + d, p->ProjectorBox.maximum.x, 1e-3f);
    EXPECT_NEAR(d, p->GetLocalBox().maximum.x, 1e-3f) << "the local box is around the node";
}

TEST(SProjectTest, APerspectiveProjectorHasItsApexBehindThePosition)
{
    TSceneHost host;
    TObjectPtr<SProject> p = TCreate<SProject>("SProject");
    TObjectPtr<SMaterial> material{new TSizedMaterial(0.0f, 0.0f)}; // the defaults: 256 x 256
    p->SetProjectMaterial(material.get());
    p->UpdateProjection();
    // Half the default width is 128 and half the default 45 degree field of view is 22.5, so the
    // apex sits 128 / tan(22.5) = 309 behind the rectangle.
    const float apex = 128.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    EXPECT_NEAR(309.0f, apex, 0.1f);
    TExpectNear({0.0f, 0.0f, -apex}, p->Origin, "apex");
    // The centre projects onto the texture's centre at any depth.
    const SVector3 centre = TextureCoord(*p, {0.0f, 0.0f, 500.0f});
    EXPECT_NEAR(0.5f, centre.x / centre.z, 1e-5f);
    EXPECT_NEAR(0.5f, centre.y / centre.z, 1e-5f);
    // A corner lies on its two side planes.
    for (int plane : {1, 3})
        EXPECT_NEAR(0.0f, p->Planes[plane].DistanceToPoint(p->Corners[0]), 1e-3f) << plane;
    const SVector3 toFar = p->FarPoints[0] - p->Corners[0];
    // The depth of 2000 is measured along the slanted edge from near to far corner, not along the
    // projector's axis.
    EXPECT_NEAR(2000.0f, std::sqrt(toFar.Dot(toFar)), 1e-2f);
}

TEST(SProjectTest, WithoutALoadedMaterialNothingChanges)
{
    TSceneHost host;
    TObjectPtr<SProject> p = TCreate<SProject>("SProject");
    p->UpdateProjection();
    EXPECT_EQ(SBox::EMPTY, p->ProjectorBox.state);
    // Unlike TSizedMaterial, this material is never told that its load completed.
    TObjectPtr<SMaterial> loading = TCreate<SMaterial>("SParticleMaterial");
    p->SetProjectMaterial(loading.get());
    // With the flag set, Update takes the rebuild path too, and the unloaded material must stop it
    // there as well.
    p->RebuildOnUpdate = 1;
    p->Update(0.1f);
    EXPECT_EQ(SBox::EMPTY, p->ProjectorBox.state);
    TExpectNear(SVector3::ZERO, p->Corners[0], "no corners");

    // The edges between points on one line have a zero cross product, which cannot be normalised;
    // the result must be a zero normal, not NaN.
    const SPlane flat = SProject::PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    TExpectNear(SVector3::ZERO, flat.normal, "three points on a line make no plane");
}
