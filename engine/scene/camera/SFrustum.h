#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SPlane.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"

/// A view: a position and an orientation (looking along its local +z, +y up), a perspective
/// or orthographic projection, the view and projection matrices built from them and the six
/// clip planes (a x + b y + c z + d >= 0 inside). Setters mark what they change dirty; the
/// updates rebuild only what is dirty, and every read of a matrix or a plane brings it up to
/// date first. The offset transform (the camera shakes') turns and moves the view while it is
/// active. Not registered by class name. Render thread only.
class SFrustum : public SGraphicObject
{
public:
    /// Projection types: 0 perspective; 1 to 4 orthographic (the same matrix); any other type
    /// leaves the projection matrix as it is.
    static constexpr int32_t PERSPECTIVE = 0;
    static constexpr int32_t ORTHOGRAPHIC_LAST = 4;
    static constexpr int32_t PLANE_COUNT = 6;

    SFrustum();

    /// Store the orientation or the position; mark the view and the planes dirty.
    virtual void SetRotation(const SQuaternion& rotation);
    virtual void SetPosition(const SVector3& position);

    void SetProjectionType(int32_t type);
    int32_t GetProjectionType() const { return m_projectionType; }
    void SetFOV(float fov);
    void SetFarPlane(float distance);
    void SetNearPlane(float distance);
    void SetAspect(float aspect);
    void SetOrthoHeight(float height);
    float GetFOV() const { return m_fov; }
    float GetFarPlane() const { return m_far; }
    float GetNearPlane() const { return m_near; }
    float GetAspect() const { return m_aspect; }
    /// Marks the projection and the planes dirty.
    void MarkDirty();

    /// The stored orientation (`raw` 1, or the offset transform inactive), else the one the
    /// offset transform turns: orientation * offset rotation.
    SQuaternion GetRotation(int32_t raw) const;
    /// The stored position (`raw` 1, or the offset transform inactive), else position + world
    /// offset + the camera-space offset turned by the offset rotation and the orientation.
    SVector3 GetPosition(int32_t raw) const;

    /// Rebuild the view or the projection matrix when it is dirty.
    void UpdateView();
    void UpdateProjection();
    /// Both updates, then the planes when they are dirty.
    void UpdatePlanes();

    /// 0 when the box lies outside (an empty box), 1 when it crosses a plane (an infinite box),
    /// 2 when it lies wholly inside; null counts as empty.
    int32_t TestBox(const SBox* box);

    const SMatrix4& GetViewMatrix();
    const SMatrix4& GetProjMatrix();
    /// The clip plane of `index` (0 to 5).
    const SPlane& GetPlane(int32_t index);
    /// Yaw, pitch and roll of the orientation as the last view update found them.
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }

protected:
    ~SFrustum() override = default;

    void MarkViewDirty();
    /// The offset transform of the camera shakes.
    void SetOffsetTransform(const SQuaternion& rotation, const SVector3& cameraOffset,
                            const SVector3& worldOffset);
    void SetOffsetActive(int32_t active) { m_offsetActive = active; }

    int32_t m_projectionType = PERSPECTIVE;
    float m_fov = 0.7853982f;
    float m_far = 100000.0f;
    float m_near = 15.0f;
    float m_aspect = 1.3333334f;
    float m_orthoHeight = 1000.0f;
    SPlane m_planes[PLANE_COUNT] = {};
    SMatrix4 m_projection = SMatrix4::IDENTITY;
    SMatrix4 m_view = SMatrix4::IDENTITY;
    SQuaternion m_rotation = SQuaternion::IDENTITY;
    SVector3 m_position = SVector3::ZERO;
    SQuaternion m_offsetRotation = SQuaternion::IDENTITY;
    SVector3 m_offsetCamera = SVector3::ZERO;
    SVector3 m_offsetWorld = SVector3::ZERO;
    int32_t m_offsetActive = 0;
    int32_t m_viewDirty = 1;
    int32_t m_projectionDirty = 1;
    int32_t m_planesDirty = 1;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    /// Counts the rebuilds of the view and projection matrices, for caches of their products.
    uint32_t m_matrixRevision = 0;

private:
    void BuildPlanes();
};
