/*
 * Turns, prepares and draws one band of the sky, a strip of quads centred on the camera.
 * PrepareStreams must run after the settings are loaded or changed, because Draw takes its
 * geometry from the streams and not from the settings. Breath advances the angle that Draw uses
 * while the band turns.
 */
#include "engine/scene/env/SSkyMeshOBject.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"

namespace
{
constexpr float BAND_PI = 3.14159265358979f;
constexpr float BAND_TWO_PI = 2.0f * BAND_PI;
constexpr uint32_t BAND_TRIANGLE_LIST = 3;
constexpr int32_t BAND_LOAD_PRIORITY = 2;

} // namespace

float SSkyAdvanceAngle(float angle, float rate, float seconds)
{
    float a = angle + rate * seconds;
    // The result is fed back in the next frame, so an infinity or NaN would never go away; it
    // restarts at 0. As a normal case, angle 6, rate 0.5 and 1 second give 6.5, which wraps to
    // about 0.217.
    if (!std::isfinite(a))
        return 0.0f;
    a = SWrapAngle(a);
    // Rounding can land exactly on a full turn.
    if (a >= BAND_TWO_PI)
        a = 0.0f;
    return a;
}

SSkyMeshOBject::~SSkyMeshOBject()
{
    SSkyMaterials::Release(Material);
    SMaterialReleaseResource(m_vertices.GetResourceKey());
    SMaterialReleaseResource(m_indices.GetResourceKey());
}

void SSkyMeshOBject::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    SSkyMaterials::Field(archive, Pitch);
    SSkyMaterials::Field(archive, Yaw);
    SSkyMaterials::Field(archive, Columns);
    SSkyMaterials::Field(archive, Height);
    SSkyMaterials::Field(archive, Arc);
    SSkyMaterials::Field(archive, Lift);
    // A failed reference ends the read, and the remaining settings keep their values.
    if (SSkyMaterials::SerializeRef(archive, Material) == 0)
        return;
    SSkyMaterials::Field(archive, Turning);
    SSkyMaterials::Field(archive, Rate);
    SSkyMaterials::Field(archive, Fogged);
    SSkyMaterials::Field(archive, FogAmount);
}

void SSkyMeshOBject::PrepareStreams()
{
    m_vertices.Columns = Columns;
    m_indices.Quads = Columns;
    // Arc is in degrees and the stream takes radians, so 180 becomes pi.
    m_vertices.Arc = Arc * BAND_PI / 180.0f;
    m_vertices.Height = Height;
    m_vertices.IncrementRevision();
    m_indices.IncrementRevision();
}

void SSkyMeshOBject::Breath(float seconds)
{
    if (Turning != 0)
        Angle = SSkyAdvanceAngle(Angle, Rate, seconds);
}

void SSkyMeshOBject::Draw(IRenderInterface* renderInterface, const SVector3& eye,
                          const SMatrix4& viewMatrix, const SMatrix4& projection)
{
    if (renderInterface == nullptr || m_vertices.GetVertexCount() <= 0 ||
        m_indices.GetIndexCount() <= 0)
        return;
    // A band without a material is still drawn; one whose material is not ready asks for it and
    // skips the frame.
    if (Material != nullptr && SSkyMaterials::IsReady(Material) == 0)
    {
        SSkyMaterials::RequestLoad(Material, BAND_LOAD_PRIORITY);
        return;
    }
    // A turning band ignores Yaw; Angle is already in radians.
    const float yaw = Turning != 0 ? Angle : Yaw * BAND_PI / 180.0f;
    SMatrix4 world =
        SMatrix4::FromRotation(SQuaternion::FromYawPitchRoll(yaw, Pitch * BAND_PI / 180.0f, 0.0f));
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 3)
            world.m[i] *= BAND_SCALE;
    world.m[12] = eye.x;
    world.m[13] = eye.y + Lift;
    world.m[14] = eye.z;
    renderInterface->SetTransform(0, &world);
    renderInterface->SetTransform(1, &viewMatrix);
    renderInterface->SetTransform(2, &projection);
    SVertexStream* streams[1] = {&m_vertices};
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0 ||
        renderInterface->SetIndexStream(&m_indices) == 0)
        return;
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    // Six indices make one quad: 60 indices give 10 columns and 20 triangles.
    const uint32_t columns = static_cast<uint32_t>(m_indices.GetIndexCount()) / 6;
    renderInterface->DrawPrimitive(BAND_TRIANGLE_LIST, 0, columns * 2, 0,
                                   static_cast<uint32_t>(m_vertices.GetVertexCount()), 0);
}
