/*
 * Builds the view matrix, the projection matrix and six clip planes from a pose and lens settings,
 * and tests boxes against the planes. Setters only store a value and raise dirty flags; the work
 * happens when a matrix, a plane or a box test is asked for. The planes depend on both matrices,
 * so either kind of change marks them dirty, and UpdatePlanes refreshes the matrices before it
 * builds the planes.
 */
#include "engine/scene/camera/SFrustum.h"

#include <cmath>

#include "engine/base/math/SMath.h"

namespace
{
constexpr float FRUSTUM_ZERO_LENGTH = 1e-8f;
// How far ahead the forward axis is taken before it is normalised.
constexpr float FRUSTUM_LOOK_DISTANCE = 10000.0f;

// Column j of a row-vector matrix as a plane (a, b, c, d).
void Column(const SMatrix4& matrix, int32_t j, float* out)
{
    // Elements are stored row by row, so column 3 is m[3], m[7], m[11], m[15]: the factors that
    // give a point's clip w.
    for (int32_t row = 0; row < 4; ++row)
        out[row] = matrix.m[row * 4 + j];
}

SPlane MakePlane(const float* a, float sign, const float* b)
{
    SPlane plane{{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]}, a[3] + sign * b[3]};
    const float length = plane.normal.Length();
    // A degenerate plane becomes all zeros. In TestBox its distance and radius are then both 0, so
    // it neither rejects a box nor counts as crossed.
    if (length <= FRUSTUM_ZERO_LENGTH)
        return SPlane{SVector3::ZERO, 0.0f};
    const float k = 1.0f / length;
    return SPlane{plane.normal * k, plane.d * k};
}
} // namespace

SFrustum::SFrustum()
{
    UpdateView();
    UpdateProjection();
    UpdatePlanes();
}

void SFrustum::SetRotation(const SQuaternion& rotation)
{
    m_rotation = rotation;
    MarkViewDirty();
}

void SFrustum::SetPosition(const SVector3& position)
{
    m_position = position;
    MarkViewDirty();
}

void SFrustum::SetProjectionType(int32_t type)
{
    m_projectionType = type;
    MarkDirty();
}

void SFrustum::SetFOV(float fov)
{
    m_fov = fov;
    MarkDirty();
}

void SFrustum::SetFarPlane(float distance)
{
    m_far = distance;
    MarkDirty();
}

void SFrustum::SetNearPlane(float distance)
{
    m_near = distance;
    MarkDirty();
}

void SFrustum::SetAspect(float aspect)
{
    m_aspect = aspect;
    MarkDirty();
}

void SFrustum::SetOrthoHeight(float height)
{
    m_orthoHeight = height;
    MarkDirty();
}

void SFrustum::MarkDirty()
{
    // The view flag stays as it is: a lens change does not alter the view matrix, but the planes
    // need both.
    m_projectionDirty = 1;
    m_planesDirty = 1;
}

void SFrustum::MarkViewDirty()
{
    m_viewDirty = 1;
    m_planesDirty = 1;
}

void SFrustum::SetOffsetTransform(const SQuaternion& rotation, const SVector3& cameraOffset,
                                  const SVector3& worldOffset)
{
    // The dirty flags are left alone, so a subclass that changes the offset must also call
    // MarkViewDirty for the view matrix to follow.
    m_offsetRotation = rotation;
    m_offsetCamera = cameraOffset;
    m_offsetWorld = worldOffset;
}

SQuaternion SFrustum::GetRotation(int32_t raw) const
{
    if (raw != 0 || m_offsetActive == 0)
        return m_rotation;
    return m_rotation * m_offsetRotation;
}

SVector3 SFrustum::GetPosition(int32_t raw) const
{
    if (raw != 0 || m_offsetActive == 0)
        return m_position;
    return m_position + m_offsetWorld + m_rotation.Rotate(m_offsetRotation.Rotate(m_offsetCamera));
}

void SFrustum::UpdateView()
{
    if (m_viewDirty == 0)
        return;
    // Yaw, pitch and roll come from the stored orientation, without the offset transform; the
    // matrix below includes the offset when it is active.
    m_rotation = m_rotation.Normalised();
    m_rotation.GetYawPitchRoll(&m_yaw, &m_pitch, &m_roll);

    const SQuaternion r = GetRotation(0);
    const SVector3 eye = GetPosition(0);
    const SVector3 forward =
        ((eye + r.Rotate(SVector3::UNIT_Z) * FRUSTUM_LOOK_DISTANCE) - eye).Normalised();
    const SVector3 up = r.Rotate(SVector3::UNIT_Y);
    // The cross products make the three axes perpendicular: for the identity rotation, y x z gives
    // right = x and z x x gives trueUp = y.
    const SVector3 right = up.Cross(forward).Normalised();
    const SVector3 trueUp = forward.Cross(right);
    // clang-format off
    m_view = {{right.x, trueUp.x, forward.x, 0.0f,
               right.y, trueUp.y, forward.y, 0.0f,
               right.z, trueUp.z, forward.z, 0.0f,
               -right.Dot(eye), -trueUp.Dot(eye), -forward.Dot(eye), 1.0f}};
    // clang-format on
    m_viewDirty = 0;
    ++m_matrixRevision;
}

void SFrustum::UpdateProjection()
{
    if (m_projectionDirty == 0)
        return;
    m_projectionDirty = 0;
    ++m_matrixRevision;
    const float n = m_near;
    const float f = m_far;
    if (m_projectionType == PERSPECTIVE)
    {
        // A field of view of 0.785 gives t = 0.414 and m[5] = 2.414. Depth is mapped so that z = n
        // yields -w and z = f yields +w.
        const float t = SFastTan(m_fov * 0.5f);
        m_projection = {};
        m_projection.m[0] = 1.0f / (m_aspect * t);
        m_projection.m[5] = 1.0f / t;
        m_projection.m[10] = (f + n) / (f - n);
        m_projection.m[11] = 1.0f;
        m_projection.m[14] = -2.0f * f * n / (f - n);
        return;
    }
    // Another type keeps the previous matrix. The dirty flag is already cleared, so nothing is
    // tried again until a setter raises it.
    if (m_projectionType < 1 || m_projectionType > ORTHOGRAPHIC_LAST)
        return;
    m_projection = {};
    // A height of 1000 maps y = 500 to 1. Depth runs from 0 at the near distance to 1 at the far
    // one.
    m_projection.m[0] = 2.0f / (m_orthoHeight * m_aspect);
    m_projection.m[5] = 2.0f / m_orthoHeight;
    m_projection.m[10] = 1.0f / (f - n);
    m_projection.m[14] = -n / (f - n);
    m_projection.m[15] = 1.0f;
}

void SFrustum::UpdatePlanes()
{
    UpdateView();
    UpdateProjection();
    if (m_planesDirty == 0)
        return;
    BuildPlanes();
    m_planesDirty = 0;
}

void SFrustum::BuildPlanes()
{
    const SMatrix4 viewProjection = m_view * m_projection;
    float c[4][4];
    for (int32_t j = 0; j < 4; ++j)
        Column(viewProjection, j, c[j]);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The perspective projection clips depth from -w at the near distance, so its near plane
    // is w + z; a plane of z alone would lie at 2 n f / (n + f), about twice the near
    // distance, and cull what is visible in front of it. The orthographic depth runs from 0.
    m_planes[0] =
        m_projectionType == PERSPECTIVE ? MakePlane(c[3], 1.0f, c[2]) : MakePlane(c[2], 1.0f, zero);
    // A visible point has x, y and z within -w to w, so w - z, w + x, w - x, w - y and w + y are
    // all at least 0. That makes planes 1 to 5 far, left, right, top and bottom.
    m_planes[1] = MakePlane(c[3], -1.0f, c[2]);
    m_planes[2] = MakePlane(c[3], 1.0f, c[0]);
    m_planes[3] = MakePlane(c[3], -1.0f, c[0]);
    m_planes[4] = MakePlane(c[3], -1.0f, c[1]);
    m_planes[5] = MakePlane(c[3], 1.0f, c[1]);
}

int32_t SFrustum::TestBox(const SBox* box)
{
    if (box == nullptr || box->state == SBox::EMPTY)
        return 0;
    if (box->state == SBox::INFINITE)
        return 1;
    UpdatePlanes();
    const SVector3 centre = (box->minimum + box->maximum) * 0.5f;
    const SVector3 half = (box->maximum - box->minimum) * 0.5f;
    int32_t crossing = 0;
    for (const SPlane& plane : m_planes)
    {
        const float d = plane.normal.Dot(centre) + plane.d;
        // r is how far the box reaches from its centre along the plane's normal. With half size
        // (1, 2, 3) and normal (0, 0, 1), r is 3: d = -4 is outside, d = 2 crosses and d = 5 is
        // inside.
        const float r = std::fabs(plane.normal.x * half.x) + std::fabs(plane.normal.y * half.y) +
                        std::fabs(plane.normal.z * half.z);
        // One plane with the whole box behind it settles the test. A box just outside an edge,
        // where two planes meet, can still be reported as crossing.
        if (d < -r)
            return 0;
        if (d < r)
            crossing = 1;
    }
    return crossing != 0 ? 1 : 2;
}

const SMatrix4& SFrustum::GetViewMatrix()
{
    UpdateView();
    return m_view;
}

const SMatrix4& SFrustum::GetProjMatrix()
{
    UpdateProjection();
    return m_projection;
}

const SPlane& SFrustum::GetPlane(int32_t index)
{
    UpdatePlanes();
    // The unsigned remainder keeps the index within the array: 6 reads plane 0 and -1 reads plane
    // 3.
    return m_planes[static_cast<uint32_t>(index) % PLANE_COUNT];
}
