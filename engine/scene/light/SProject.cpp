/*
 * Computes the volume a projected material covers and the matrix that maps world points to its
 * texture. UpdateProjection takes the node's orientation and position, lays out four near corners,
 * and lets BuildOrthographic or BuildPerspective add side planes, far points and matrix.
 * UpdateBounds comes last, as it needs all eight points to close the volume and set the box. The
 * plane normals point outward, so a point inside gives no positive value against the six planes.
 */
#include "engine/scene/light/SProject.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterial.h"

S_IMPLEMENT_CLASS(SProject, SSceneNode);

namespace
{
constexpr float MIN_LENGTH = 1e-8f;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

SVector3 Unit(const SVector3& v)
{
    const float length = std::sqrt(v.Dot(v));
    return length < MIN_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

// The world-to-projector matrix on `at` with the axes R, U, D (row vectors).
SMatrix4 ViewMatrix(const SVector3& r, const SVector3& u, const SVector3& d, const SVector3& at)
{
    // The axes fill the columns, so a point becomes its offsets from `at` along r, u and d; the
    // last row subtracts `at`.
    SMatrix4 m = SMatrix4::IDENTITY;
    const float rows[16] = {r.x, u.x, d.x, 0.0f, r.y,        u.y,        d.y,        0.0f,
                            r.z, u.z, d.z, 0.0f, -at.Dot(r), -at.Dot(u), -at.Dot(d), 1.0f};
    for (int i = 0; i < 16; ++i)
        m.m[i] = rows[i];
    return m;
}

SMatrix4 Rows(const float (&rows)[16])
{
    SMatrix4 m = SMatrix4::IDENTITY;
    for (int i = 0; i < 16; ++i)
        m.m[i] = rows[i];
    return m;
}
} // namespace

SProject::SProject()
{
    SetLocalBox(SBox{{-100.0f, -100.0f, -100.0f}, {100.0f, 100.0f, 100.0f}, SBox::FINITE});
}

SProject::~SProject()
{
    SetProjectMaterial(nullptr);
}

void SProject::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(OptionA);
        archive.WriteUInt32(OptionB);
        archive.WriteUInt32(RebuildOnUpdate);
        archive.WriteUInt32(Color);
        archive.WriteFloat(FieldOfView);
        archive.WriteFloat(Depth);
        archive.WriteUInt32(Orthographic);
        archive.WriteFloat(Scale);
        archive.WriteUInt32(DefaultWidth);
        archive.WriteUInt32(DefaultHeight);
        return;
    }
    archive.ReadUInt32(OptionA);
    archive.ReadUInt32(OptionB);
    archive.ReadUInt32(RebuildOnUpdate);
    archive.ReadUInt32(Color);
    archive.ReadFloat(FieldOfView);
    archive.ReadFloat(Depth);
    archive.ReadUInt32(Orthographic);
    archive.ReadFloat(Scale);
    archive.ReadUInt32(DefaultWidth);
    archive.ReadUInt32(DefaultHeight);
}

uint32_t SProject::GetMemorySize()
{
    return SSceneNode::GetMemorySize() + OWN_BYTES + static_cast<uint32_t>(VertexBuffer.capacity());
}

void SProject::Update(float seconds)
{
    SSceneNode::Update(seconds);
    if (RebuildOnUpdate != 0 && IsShadowProject() == 0)
        UpdateProjection();
}

void SProject::SetProjectMaterial(SMaterial* material)
{
    // AddRef comes before Release, so setting the material already held cannot drop its last
    // reference.
    if (material != nullptr)
        material->AddRef();
    if (Material != nullptr)
        Material->Release();
    Material = material;
}

SPlane SProject::PlaneFromPoints(const SVector3& a, const SVector3& b, const SVector3& c)
{
    const SVector3 normal = Unit((b - a).Cross(c - a));
    return SPlane{normal, -normal.Dot(a)};
}

void SProject::UpdateProjection()
{
    // Corners, planes and matrix keep their previous values while the material is not ready.
    if (Material == nullptr || Material->IsLoaded() == 0)
        return;
    const SQuaternion& q = GetOrientation();
    Forward = q.Rotate(SVector3{0.0f, 0.0f, 1.0f});
    Up = q.Rotate(SVector3{0.0f, 1.0f, 0.0f});
    Right = q.Rotate(SVector3{1.0f, 0.0f, 0.0f});
    const float materialWidth = Material->GetWidth();
    const float materialHeight = Material->GetHeight();
    const float width =
        Scale * (materialWidth != 0.0f ? materialWidth : static_cast<float>(DefaultWidth));
    const float height =
        Scale * (materialHeight != 0.0f ? materialHeight : static_cast<float>(DefaultHeight));
    // Half the diagonal: for 100 by 100 it is about 70.7, which along the unit diagonal puts
    // corner 0 at 50 up and 50 left. The others follow as top right, bottom right, bottom left.
    const float h = std::sqrt(width * width / 4.0f + height * height / 4.0f);
    const SVector3 p = GetPosition();
    Corners[0] = p + Unit(Up - Right) * h;
    Corners[1] = p + Unit(Up + Right) * h;
    Corners[2] = p + Unit(Right - Up) * h;
    Corners[3] = p + Unit(-Up - Right) * h;
    const SVector3 back = -Forward;
    Planes[0] = SPlane{back, -back.Dot(p)};
    Origin = p;
    if (Orthographic != 0)
        BuildOrthographic(width, height, p);
    else
        BuildPerspective(width, height, p);
    UpdateBounds();
}

void SProject::BuildOrthographic(float width, float height, const SVector3& p)
{
    const SVector3* c = Corners;
    // In order top, bottom, left, right. Adding Forward gives each plane its third point, one unit
    // along the projection.
    Planes[1] = PlaneFromPoints(c[1], c[0], c[0] + Forward);
    Planes[2] = PlaneFromPoints(c[3], c[2], c[2] + Forward);
    Planes[3] = PlaneFromPoints(c[0], c[3], c[3] + Forward);
    Planes[4] = PlaneFromPoints(c[2], c[1], c[1] + Forward);
    // Offsets from the centre become 0 to 1: with width and height 100, a point 50 to the right
    // has u = 0.5 + 0.5 = 1, and one 50 up has v = -0.5 + 0.5 = 0.
    const float scale[16] = {1.0f / width, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f / height, 0.0f, 0.0f,
                             0.0f,         0.0f, 1.0f, 0.0f, 0.5f, 0.5f,           0.0f, 1.0f};
    TextureMatrix = ViewMatrix(Right, Up, Forward, p) * Rows(scale);
    for (int i = 0; i < 4; ++i)
        FarPoints[i] = c[i] + Forward * Depth;
}

void SProject::BuildPerspective(float /*width*/, float height, const SVector3& /*p*/)
{
    const float t = std::tan(FieldOfView * DEGREES_TO_RADIANS * 0.5f);
    // The apex sits far enough back for the field of view to span the height at the node: 90
    // degrees and height 100 give t = 1 and an apex 50 behind.
    const SVector3 apex = GetPosition() - Forward * (height / 2.0f / t);
    Origin = apex;
    const SVector3* c = Corners;
    Planes[1] = PlaneFromPoints(apex, c[0], c[1]);
    Planes[2] = PlaneFromPoints(apex, c[2], c[3]);
    Planes[3] = PlaneFromPoints(apex, c[3], c[0]);
    Planes[4] = PlaneFromPoints(apex, c[1], c[2]);
    // The third row adds half the depth to x, so after a divide by depth the axis falls on 0.5.
    // With t = 1, a point whose x equals its depth z gives (0.5z + 0.5z) / z = 1.
    const float scale[16] = {0.5f / t, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f / t, 0.0f, 0.0f,
                             0.5f,     0.5f, 1.0f, 0.0f, 0.0f, 0.0f,     0.0f, 1.0f};
    TextureMatrix = ViewMatrix(Right, Up, Forward, apex) * Rows(scale);
    // Depth runs along each slanted edge here, so the far points lie less than Depth ahead of the
    // corners.
    for (int i = 0; i < 4; ++i)
        FarPoints[i] = c[i] + Unit(c[i] - apex) * Depth;
}

void SProject::UpdateBounds()
{
    // The four far points lie equally far along Forward, so one of them fixes the plane.
    Planes[5] = SPlane{Forward, -Forward.Dot(FarPoints[3])};
    SBox box{Corners[0], Corners[0], SBox::FINITE};
    for (const SVector3* set : {Corners, FarPoints})
        for (int i = 0; i < 4; ++i)
            box.Merge(SBox{set[i], set[i], SBox::FINITE});
    ProjectorBox = box;
    SBox local = box;
    // ProjectorBox stays in world space, while the node's own box has to be in its local space.
    local.Transform(GetWorldToLocal());
    SetLocalBox(local);
}
